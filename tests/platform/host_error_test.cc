/*
 * Pins the fixed message that each kind of host failure yields for the place where it struck, then
 * follows one failure through the ErrorStop it raises. The reason texts checked at the end are
 * worded apart from those messages.
 */
#include "platform/host_error.h"

#include <gtest/gtest.h>

namespace dialsift {
namespace {

TEST(HostErrorTest, MapsHostErrorKindsToMessages) {
  using enum HostErrorPlace;
  using Kind = HostErrorKind;
  const struct {
    HostErrorKind kind;
    // Decides the message too: kNotFound gives "File not found" for kFile but "Path not found" for
    // kDirectory.
    HostErrorPlace place;
    std::string_view message;
  } kCases[] = {
      {Kind::kNotFound, kFile, "File not found"},
      {Kind::kNotFound, kDirectory, "Path not found"},
      {Kind::kNotDirectory, kFile, "Path not found"},
      {Kind::kLinkLoop, kFile, "Path not found"},
      {Kind::kAccessDenied, kFile, "Path/File access error"},
      {Kind::kReadOnly, kFile, "Path/File access error"},
      {Kind::kIsDirectory, kFile, "Path/File access error"},
      {Kind::kNoDevice, kFile, "Path/File access error"},
      {Kind::kInUse, kFile, "Permission denied"},
      {Kind::kTooManyFiles, kFile, "Too many files"},
      {Kind::kDiskFull, kFile, "Disk full"},
      {Kind::kDeviceIo, kFile, "Device I/O error"},
      {Kind::kNameTooLong, kFile, "Bad file name"},
      {Kind::kDriveMissing, kDirectory, "Device unavailable"},
      {Kind::kDiskNotReady, kFile, "Disk not ready"},
      {Kind::kDiskMedia, kFile, "Disk-media error"},
      {Kind::kOther, kFile, "Unprintable error"},
  };
  for (const auto& c : kCases) {
    // Both kNotFound rows print the same number on failure, so the expected message tells them
    // apart.
    EXPECT_EQ(HostErrorMessage({c.kind}, c.place), c.message) << static_cast<int>(c.kind);
  }
}

TEST(HostErrorTest, TheStopNamesTheFileAndKeepsTheHostError) {
  try {
    StopOnHostError({HostErrorKind::kAccessDenied}, HostErrorPlace::kFile,
                    CodeAddress::Named("test"), "LISTS/A.LST");
  } catch (const ErrorStop& stop) {
    EXPECT_EQ(stop.message(), "Path/File access error");
    EXPECT_EQ(stop.file(), "LISTS/A.LST");
    // The message alone can't give the kind back, as kReadOnly, kIsDirectory and kNoDevice share
    // it in the table above.
    EXPECT_TRUE(stop.host_error().Is(HostErrorKind::kAccessDenied));
    EXPECT_EQ(stop.signal_number(), 0);
  }
  // Without a code of the host's own, the kind speaks for itself.
  EXPECT_EQ(HostErrorReason({HostErrorKind::kAccessDenied}), "Permission denied");
  // Shares its message with kAccessDenied, yet keeps a reason of its own.
  EXPECT_EQ(HostErrorReason({HostErrorKind::kIsDirectory}), "Is a directory");
}

}  // namespace
}  // namespace dialsift
