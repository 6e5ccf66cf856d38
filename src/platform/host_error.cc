#include "platform/host_error.h"

#include <cerrno>

namespace dialsift {

std::string_view HostErrorMessage(int error, HostErrorPlace place) {
  switch (error) {
    case ENOENT:
      return place == HostErrorPlace::kDirectory ? msg::kPathNotFound : msg::kFileNotFound;
    case ENOTDIR:  // a file where a directory was expected on the way
      return msg::kPathNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
      return msg::kAccessError;
    case EBUSY:
    case ETXTBSY:
      return msg::kPermissionDenied;
    case EMFILE:
    case ENFILE:
      return msg::kTooManyFiles;
    case ENOSPC:
    case EDQUOT:  // a full quota is a full disk to the user
      return msg::kDiskFull;
    case EIO:
      return msg::kDeviceIoError;
    case ENAMETOOLONG:
      return msg::kBadFileName;
    default:
      return msg::kUnprintable;
  }
}

void StopOnHostError(int error, HostErrorPlace place, CodeAddress at) {
  throw ErrorStop(HostErrorMessage(error, place), at);
}

}  // namespace dialsift
