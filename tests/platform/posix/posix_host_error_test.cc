/*
 * Checks the two texts drawn from one errno value: the program's message, which also depends on
 * whether a file or a directory was being reached, and the host's own reason. Each table row goes
 * through PosixHostError and then HostErrorMessage.
 */
#include "platform/posix/posix_host_error.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "platform/host_error.h"

namespace dialsift {
namespace {

TEST(PosixHostErrorTest, MapsErrnoValuesToMessages) {
  using enum HostErrorPlace;
  // The place decides for ENOENT: "File not found" for a file, "Path not found" for a directory.
  // ELOOP gives "Path not found" in both.
  const struct {
    int error;
    HostErrorPlace place;
    std::string_view message;
  } kCases[] = {
      {ENOENT, kFile, "File not found"},
      {ENOENT, kDirectory, "Path not found"},
      {ENOTDIR, kFile, "Path not found"},
      {EACCES, kFile, "Path/File access error"},
      {EPERM, kFile, "Path/File access error"},
      {EROFS, kFile, "Path/File access error"},
      {EISDIR, kFile, "Path/File access error"},
      {EBUSY, kFile, "Permission denied"},
      {ETXTBSY, kFile, "Permission denied"},
      {EMFILE, kFile, "Too many files"},
      {ENFILE, kFile, "Too many files"},
      {ENOSPC, kFile, "Disk full"},
      {EDQUOT, kFile, "Disk full"},
      {EFBIG, kFile, "Disk full"},
      {EIO, kFile, "Device I/O error"},
      {ENAMETOOLONG, kFile, "Bad file name"},
      {EINVAL, kFile, "Unprintable error"},
      {ELOOP, kFile, "Path not found"},
      {ELOOP, kDirectory, "Path not found"},
      {ENXIO, kFile, "Path/File access error"},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(HostErrorMessage(PosixHostError(c.error), c.place), c.message) << c.error;
  }
  // An errno of zero must convert to an error that tests false, since callers take a true value as
  // failure.
  EXPECT_FALSE(PosixHostError(0));
}

TEST(PosixHostErrorTest, TheReasonIsTheHostsOwnText) {
  // The same words mean different things in the two texts: EACCES has the reason "Permission
  // denied" but the message "Path/File access error", while that message belongs to EBUSY and
  // ETXTBSY.
  EXPECT_EQ(HostErrorReason(PosixHostError(EACCES)), "Permission denied");
  // Both a full disk to the user, each in its own words.
  EXPECT_EQ(HostErrorReason(PosixHostError(EFBIG)), "File too large");
  EXPECT_EQ(HostErrorReason(PosixHostError(ENOSPC)), "No space left on device");
}

}  // namespace
}  // namespace dialsift
