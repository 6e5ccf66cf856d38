#include "platform/host_error.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace dialsift {
namespace {

TEST(HostErrorTest, MapsHostErrorsToMessages) {
  using enum HostErrorPlace;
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
  for (const auto& c : kCases) EXPECT_EQ(HostErrorMessage(c.error, c.place), c.message) << c.error;
}

TEST(HostErrorTest, TheStopNamesTheFileAndKeepsTheHostError) {
  try {
    StopOnHostError(EACCES, HostErrorPlace::kFile, CodeAddress::Named("test"), "LISTS/A.LST");
  } catch (const ErrorStop& stop) {
    EXPECT_EQ(stop.message(), "Path/File access error");
    EXPECT_EQ(stop.file(), "LISTS/A.LST");
    EXPECT_EQ(stop.host_error(), EACCES);
    EXPECT_EQ(stop.signal_number(), 0);
  }
  EXPECT_EQ(HostErrorReason(EACCES), "Permission denied");
}

}  // namespace
}  // namespace dialsift
