/*
 * Sorts Windows error codes into the host's error kinds, picks a Windows code for a kind, and
 * words a code as text. A failed call's code enters through WindowsHostError or
 * LastWindowsHostError, which keep the number beside its kind, so that HostCodeReason can still
 * word the exact code. The two mappings are not inverses: several codes may share one kind, and a
 * kind gives back a single code.
 */
#include "platform/windows/windows_host_error.h"

#include <windows.h>

#include <string>

#include "platform/host_error.h"
#include "platform/windows/windows_text.h"

namespace dialsift {
namespace {

// Kinds are coarser than codes. kIsDirectory and kLocked never come out of here:
// ERROR_ACCESS_DENIED is kAccessDenied whatever the path was, and ERROR_LOCK_VIOLATION counts as
// kInUse.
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
    case ERROR_GEN_FAILURE:
    case ERROR_IO_DEVICE:
    case ERROR_DEVICE_NOT_CONNECTED:
      return HostErrorKind::kDeviceIo;
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_BAD_PATHNAME:
      return HostErrorKind::kNameTooLong;
    case ERROR_INVALID_DRIVE:
      return HostErrorKind::kDriveMissing;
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
  // Without this test 0 would reach KindOf's default case and become kOther, an error.
  if (code == 0) return {};
  return {KindOf(code), static_cast<int>(code)};
}

// The last error belongs to the calling thread and later system calls may overwrite it, so this
// must come straight after the failed call, before any cleanup.
HostError LastWindowsHostError() { return WindowsHostError(GetLastError()); }

// No round trip: kReadOnly gives ERROR_ACCESS_DENIED, which KindOf turns into kAccessDenied.
uint32_t WindowsCodeOfKind(HostErrorKind kind) {
  switch (kind) {
    case HostErrorKind::kNotFound:
      return ERROR_FILE_NOT_FOUND;
    case HostErrorKind::kNotDirectory:
      return ERROR_PATH_NOT_FOUND;
    case HostErrorKind::kAccessDenied:
    case HostErrorKind::kIsDirectory:  // what opening a folder as a file gives
    case HostErrorKind::kReadOnly:
      return ERROR_ACCESS_DENIED;
    case HostErrorKind::kInUse:
      return ERROR_SHARING_VIOLATION;
    case HostErrorKind::kLocked:
      return ERROR_LOCK_VIOLATION;
    case HostErrorKind::kTooManyFiles:
      return ERROR_TOO_MANY_OPEN_FILES;
    case HostErrorKind::kDiskFull:
      return ERROR_DISK_FULL;
    case HostErrorKind::kDeviceIo:
      return ERROR_IO_DEVICE;
    case HostErrorKind::kNameTooLong:
      return ERROR_FILENAME_EXCED_RANGE;
    case HostErrorKind::kDriveMissing:
      return ERROR_INVALID_DRIVE;
    case HostErrorKind::kDiskNotReady:
      return ERROR_NOT_READY;
    case HostErrorKind::kDiskMedia:
      return ERROR_CRC;
    case HostErrorKind::kLinkLoop:
      return ERROR_CANT_RESOLVE_FILENAME;
    // kOther ends here. WindowsHostError reads 0 as success, so this result must not be fed back
    // to it as an error.
    default:
      return 0;
  }
}

std::string HostCodeReason(int code) {
  // The system allocates the text and stores its address here, hence the cast of a pointer to a
  // pointer below; LocalFree must release it once the bytes are copied.
  wchar_t* text = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, static_cast<DWORD>(code), MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT),
      reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  // In the code page, as the rest of the line.
  std::string reason;
  if (length > 0 && text != nullptr) reason = BytesFromWide({text, length}, WindowsCodePage());
  if (text != nullptr) LocalFree(text);
  // The system's texts end in a full stop and a line end; the diagnostic
  // line has its own end.
  while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r' ||
                             reason.back() == ' ' || reason.back() == '.')) {
    reason.pop_back();
  }
  // Reached when the system has no text for the code, or when trimming left nothing: such a code
  // 99999 reads "Windows error 99999".
  if (reason.empty()) reason = "Windows error " + std::to_string(code);
  return reason;
}

}  // namespace dialsift
