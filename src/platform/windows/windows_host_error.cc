/*
 * Turns the number Windows leaves after a failed call into the host's own error kind, and later
 * the same number into readable text. The kind is what callers branch on. The code travels beside
 * it unchanged, so that codes sharing one kind still get their own reason text.
 */
#include "platform/windows/windows_host_error.h"

#include <windows.h>

#include <string>

#include "platform/host_error.h"

namespace dialsift {
namespace {

HostErrorKind KindOf(uint32_t code) {
  switch (code) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
      return HostErrorKind::kNotFound;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_DIRECTORY:  // a file where a directory was expected
    // What a file on the way gives too; the names have passed the PC's checks.
    case ERROR_INVALID_NAME:
      return HostErrorKind::kNotDirectory;
    case ERROR_CANT_RESOLVE_FILENAME:  // a loop of links
      return HostErrorKind::kLinkLoop;
    case ERROR_ACCESS_DENIED:
    case ERROR_PRIVILEGE_NOT_HELD:
      return HostErrorKind::kAccessDenied;
    case ERROR_WRITE_PROTECT:
      return HostErrorKind::kReadOnly;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return HostErrorKind::kInUse;
    case ERROR_TOO_MANY_OPEN_FILES:
      return HostErrorKind::kTooManyFiles;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
    case ERROR_FILE_TOO_LARGE:
      return HostErrorKind::kDiskFull;
    // WindowsHost::List also passes this code when FindNextFileA fails with a last error of 0.
    case ERROR_GEN_FAILURE:
    case ERROR_IO_DEVICE:
    case ERROR_DEVICE_NOT_CONNECTED:
      return HostErrorKind::kDeviceIo;
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_BAD_PATHNAME:
      return HostErrorKind::kNameTooLong;
    case ERROR_INVALID_DRIVE:
      return HostErrorKind::kDriveMissing;
    // WindowsHost::CheckDrive reports a removable drive's failure only for this kind and
    // kDiskMedia, so moving a code into or out of these two groups changes which drives it
    // refuses.
    case ERROR_NOT_READY:
      return HostErrorKind::kDiskNotReady;
    case ERROR_CRC:
    case ERROR_SECTOR_NOT_FOUND:
    case ERROR_READ_FAULT:
    case ERROR_WRITE_FAULT:
    case ERROR_SEEK:
    case ERROR_NOT_DOS_DISK:
      return HostErrorKind::kDiskMedia;
    default:
      return HostErrorKind::kOther;
  }
}

}  // namespace

HostError WindowsHostError(uint32_t code) {
  // Tested first because KindOf would make 0 kOther, an error.
  if (code == 0) return {};
  return {KindOf(code), static_cast<int>(code)};
}

// Call it straight after the failing call: another system call in between, even CloseHandle, may
// replace the thread's last error.
HostError LastWindowsHostError() { return WindowsHostError(GetLastError()); }

std::string HostCodeReason(int code) {
  char* text = nullptr;
  // With ALLOCATE_BUFFER the system allocates the text and stores its address in the pointer,
  // hence the cast; LocalFree must release it. IGNORE_INSERTS leaves marks such as %1 as they are,
  // since no arguments are given for them.
  const DWORD length = FormatMessageA(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, static_cast<DWORD>(code), MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT),
      reinterpret_cast<char*>(&text), 0, nullptr);
  std::string reason;
  if (length > 0 && text != nullptr) reason.assign(text, length);
  if (text != nullptr) LocalFree(text);
  // The system's texts end in a full stop and a line end; the diagnostic
  // line has its own end.
  while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r' ||
                             reason.back() == ' ' || reason.back() == '.')) {
    reason.pop_back();
  }
  // Reached with no text for the code, or nothing left after trimming: 1234 gives "Windows error
  // 1234".
  if (reason.empty()) reason = "Windows error " + std::to_string(code);
  return reason;
}

}  // namespace dialsift
