#include "platform/host_error.h"

#include <cerrno>
#include <cstring>

namespace dialsift {

std::string_view HostErrorMessage(int error, HostErrorPlace place) {
  switch (error) {
    case ENOENT:
      return place == HostErrorPlace::kDirectory ? msg::kPathNotFound : msg::kFileNotFound;
    case ENOTDIR:  // a file where a directory was expected on the way
      return msg::kPathNotFound;
    case ELOOP:  // a loop of symbolic links on the way
      return msg::kPathNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ENXIO:  // a FIFO with no reader, a device that is not there
      return msg::kAccessError;
    case EBUSY:
    case ETXTBSY:
    case EWOULDBLOCK:  // locked by another run
      return msg::kPermissionDenied;
    case EMFILE:
    case ENFILE:
      return msg::kTooManyFiles;
    case ENOSPC:
    case EDQUOT:  // a full quota or a file-size limit is a full disk to the user
    case EFBIG:
      return msg::kDiskFull;
    case EIO:
      return msg::kDeviceIoError;
    case ENAMETOOLONG:
      return msg::kBadFileName;
    default:
      return msg::kUnprintable;
  }
}

void StopOnHostError(int error, HostErrorPlace place, CodeAddress at, std::string_view file) {
  throw ErrorStop(HostErrorMessage(error, place), at, file, error);
}

std::string HostErrorReason(int error) {
  // The only call that gives it is a lock taken without waiting.
  if (error == EWOULDBLOCK) return "Locked by another program";
  return std::strerror(error);
}

}  // namespace dialsift
