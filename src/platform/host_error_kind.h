// What went wrong in a host call, in words every host can give: the kind that
// the system's messages and the file system's decisions branch on, and the
// host's own number for it, which only the host's reason text reads.
#pragma once

#include <cstdint>

namespace dialsift {

enum class HostErrorKind : uint8_t {
  kNone,
  kNotFound,      // no entry of that name
  kNotDirectory,  // a file where a directory was expected on the way
  kLinkLoop,      // a loop of symbolic links on the way
  kAccessDenied,  // no right to the entry
  kReadOnly,      // a read-only file system
  kIsDirectory,   // a directory where a file was meant
  kNotAFile,      // a FIFO or device where a listed file was
  kNoDevice,      // a FIFO with no reader, a device that is not there
  kInUse,         // held by another program (busy, a sharing violation)
  kLocked,        // locked by another program (a lock taken without waiting)
  kNoLocks,       // the file system cannot lock the file
  kInterrupted,   // a waiting call ended by a signal
  kTooManyFiles,  // no file handle left
  kDiskFull,      // no space left, a quota or a file-size limit
  kDeviceIo,      // the device failed
  kNameTooLong,   // longer than the host takes
  kDriveMissing,  // a drive letter the system does not have
  kDiskNotReady,  // a drive without its medium
  kDiskMedia,     // the medium cannot be read
  kOther,         // anything else
};

// The result of a host call. A default HostError is success; every failure
// has a kind other than kNone. code is the host's own number for the failure
// (an errno value, a Windows error code), or 0 when the kind alone tells it.
struct HostError {
  HostErrorKind kind = HostErrorKind::kNone;
  int code = 0;

  explicit operator bool() const { return kind != HostErrorKind::kNone; }
  bool Is(HostErrorKind other) const { return kind == other; }
};

}  // namespace dialsift
