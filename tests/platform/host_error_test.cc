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
      {EIO, kFile, "Device I/O error"},
      {ENAMETOOLONG, kFile, "Bad file name"},
      {EINVAL, kFile, "Unprintable error"},
      {ELOOP, kDirectory, "Unprintable error"},
  };
  for (const auto& c : kCases) EXPECT_EQ(HostErrorMessage(c.error, c.place), c.message) << c.error;
}

}  // namespace
}  // namespace dialsift
