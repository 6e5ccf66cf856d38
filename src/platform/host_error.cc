/*
 * Turns a HostError into two texts: a short system message chosen by kind and, for one kind, by
 * place, and a finer reason that prefers the host's own code. StopOnHostError puts the message in
 * the ErrorStop it throws and passes the HostError along, so the kind and code are not lost when
 * several kinds share a message. Both switches name each kind and have no default, so a new kind
 * needs a case in both.
 */
#include "platform/host_error.h"

namespace dialsift {

std::string_view HostErrorMessage(HostError error, HostErrorPlace place) {
  switch (error.kind) {
    case HostErrorKind::kNotFound:
      // Place matters for this kind alone; the two kinds below concern the way to the file, so
      // they give the path message even with kFile.
      return place == HostErrorPlace::kDirectory ? msg::kPathNotFound : msg::kFileNotFound;
    case HostErrorKind::kNotDirectory:
    case HostErrorKind::kLinkLoop:
      return msg::kPathNotFound;
    case HostErrorKind::kAccessDenied:
    case HostErrorKind::kReadOnly:
    case HostErrorKind::kIsDirectory:
    case HostErrorKind::kNotAFile:
    case HostErrorKind::kNoDevice:
      return msg::kAccessError;
    // Not to be mixed up with kAccessDenied, whose message is kAccessError although its reason
    // text reads "Permission denied".
    case HostErrorKind::kInUse:
    case HostErrorKind::kLocked:
      return msg::kPermissionDenied;
    case HostErrorKind::kTooManyFiles:
      return msg::kTooManyFiles;
    case HostErrorKind::kDiskFull:
      return msg::kDiskFull;
    case HostErrorKind::kDeviceIo:
      return msg::kDeviceIoError;
    case HostErrorKind::kNameTooLong:
      return msg::kBadFileName;
    case HostErrorKind::kDriveMissing:
      return msg::kDeviceUnavailable;
    case HostErrorKind::kDiskNotReady:
      return msg::kDiskNotReady;
    case HostErrorKind::kDiskMedia:
      return msg::kDiskMediaError;
    // Success lands here too and gets a message, so callers test the error first.
    case HostErrorKind::kNone:
    case HostErrorKind::kNoLocks:
    case HostErrorKind::kInterrupted:
    case HostErrorKind::kOther:
      break;
  }
  return msg::kUnprintable;
}

void StopOnHostError(HostError error, HostErrorPlace place, CodeAddress at, std::string_view file) {
  // Throws whatever the kind, even kNone.
  throw ErrorStop(HostErrorMessage(error, place), at, file, error);
}

std::string HostErrorReason(HostError error) {
  // A nonzero code wins over the kind: {kNotFound, 2} gives the host's text for 2, {kNotFound, 0}
  // the text below.
  if (error.code != 0) return HostCodeReason(error.code);
  // The kinds in the words a POSIX host uses for them.
  switch (error.kind) {
    case HostErrorKind::kNone:
      return {};
    case HostErrorKind::kNotFound:
      return "No such file or directory";
    case HostErrorKind::kNotDirectory:
      return "Not a directory";
    case HostErrorKind::kLinkLoop:
      return "Too many levels of symbolic links";
    case HostErrorKind::kAccessDenied:
      return "Permission denied";
    case HostErrorKind::kReadOnly:
      return "Read-only file system";
    case HostErrorKind::kIsDirectory:
      return "Is a directory";
    case HostErrorKind::kNotAFile:
      return "No longer a regular file";
    case HostErrorKind::kNoDevice:
      return "No such device or address";
    case HostErrorKind::kInUse:
      return "Device or resource busy";
    case HostErrorKind::kLocked:
      return "Locked by another program";
    case HostErrorKind::kNoLocks:
      return "No locks available";
    case HostErrorKind::kInterrupted:
      return "Interrupted system call";
    case HostErrorKind::kTooManyFiles:
      return "Too many open files";
    case HostErrorKind::kDiskFull:
      return "No space left on device";
    case HostErrorKind::kDeviceIo:
      return "Input/output error";
    case HostErrorKind::kNameTooLong:
      return "File name too long";
    case HostErrorKind::kDriveMissing:
      return "No such drive";
    case HostErrorKind::kDiskNotReady:
      return "The device is not ready";
    case HostErrorKind::kDiskMedia:
      return "The medium cannot be read";
    case HostErrorKind::kOther:
      break;
  }
  return "Unknown error";
}

}  // namespace dialsift
