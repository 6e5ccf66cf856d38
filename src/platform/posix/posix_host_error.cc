/*
 * Turns errno values into HostError pairs of a kind and the raw number. Several errno values can
 * share one kind, so the number is kept for HostCodeReason to turn into text.
 */
#include "platform/posix/posix_host_error.h"

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/host_error.h"

namespace dialsift {
namespace {

HostErrorKind KindOf(int errno_value) {
  switch (errno_value) {
    case ENOENT:
      return HostErrorKind::kNotFound;
    case ENOTDIR:
      return HostErrorKind::kNotDirectory;
    case ELOOP:
      return HostErrorKind::kLinkLoop;
    case EACCES:
    case EPERM:
      return HostErrorKind::kAccessDenied;
    case EROFS:
      return HostErrorKind::kReadOnly;
    case EISDIR:
      return HostErrorKind::kIsDirectory;
    case ENXIO:
      return HostErrorKind::kNoDevice;
    case EBUSY:
    case ETXTBSY:
      return HostErrorKind::kInUse;
    case EINTR:
      return HostErrorKind::kInterrupted;
    case EMFILE:
    case ENFILE:
      return HostErrorKind::kTooManyFiles;
    case ENOSPC:
    case EDQUOT:  // a full quota or a file-size limit is a full disk to the user
    case EFBIG:
      return HostErrorKind::kDiskFull;
    case EIO:
      return HostErrorKind::kDeviceIo;
    case ENAMETOOLONG:
      return HostErrorKind::kNameTooLong;
    default:
      return HostErrorKind::kOther;
  }
}

}  // namespace

HostError PosixHostError(int errno_value) {
  // Lets a caller pass a saved result without testing it first, as PosixHost::List does after
  // reading a directory.
  if (errno_value == 0) return {};
  return {KindOf(errno_value), errno_value};
}

// Must run before any other call that can change errno, such as a close during cleanup.
HostError LastPosixHostError() { return PosixHostError(errno); }

// Copied into a string at once, as a later strerror call may overwrite the library's text.
std::string HostCodeReason(int code) { return std::strerror(code); }

}  // namespace dialsift
