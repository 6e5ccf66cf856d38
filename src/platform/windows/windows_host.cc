#include "platform/windows/windows_host.h"

#include <windows.h>

#include <algorithm>
#include <cwchar>
#include <string_view>
#include <utility>

#include "platform/windows/windows_host_error.h"
#include "platform/windows/windows_text.h"

namespace dialsift {
namespace {

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// The kind and identity of an open handle.
HostError StatHandle(HANDLE handle, HostStat& out) {
  out = HostStat{};
  BY_HANDLE_FILE_INFORMATION info;
  if (GetFileInformationByHandle(handle, &info)) {
    out.device = info.dwVolumeSerialNumber;
    out.inode = (static_cast<uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
      out.kind = HostKind::kDirectory;
      return {};
    }
    out.size = (static_cast<uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
  }
  // A console, the null device or a pipe has no file information: written
  // as a stream.
  switch (GetFileType(handle)) {
    case FILE_TYPE_DISK:
      out.kind = HostKind::kFile;
      break;
    case FILE_TYPE_CHAR:
    case FILE_TYPE_PIPE:
      out.kind = HostKind::kStream;
      break;
    default:
      out.kind = HostKind::kOther;
      break;
  }
  return {};
}

class WindowsFile : public HostFile {
 public:
  explicit WindowsFile(HANDLE handle) : handle_(handle) {}
  ~WindowsFile() override {
    if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
  }

  HostError Read(char* buffer, size_t size, size_t& got) override {
    return ReadSome(buffer, size, got, nullptr);
  }

  // With the offset given in an OVERLAPPED, which a handle opened for
  // synchronous use takes as the place to read from.
  HostError ReadAt(uint64_t offset, char* buffer, size_t size, size_t& got) override {
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(offset);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    return ReadSome(buffer, size, got, &at);
  }

  HostError Write(const char* data, size_t size, size_t& written) override {
    written = 0;
    while (size > 0) {
      DWORD n = 0;
      const DWORD ask = static_cast<DWORD>(std::min<size_t>(size, 1u << 30));
      if (!WriteFile(handle_, data, ask, &n, nullptr)) {
        const HostError error = LastWindowsHostError();
        written += n;
        return error;
      }
      if (n == 0) return {HostErrorKind::kDiskFull};
      data += n;
      size -= n;
      written += n;
    }
    return {};
  }

  HostError Seek(uint64_t offset) override {
    LARGE_INTEGER to;
    to.QuadPart = static_cast<LONGLONG>(offset);
    return SetFilePointerEx(handle_, to, nullptr, FILE_BEGIN) ? HostError{}
                                                              : LastWindowsHostError();
  }

  // The write position stays where it was, as with ftruncate.
  HostError Truncate(uint64_t size) override {
    LARGE_INTEGER zero{}, position, to;
    to.QuadPart = static_cast<LONGLONG>(size);
    if (!SetFilePointerEx(handle_, zero, &position, FILE_CURRENT) ||
        !SetFilePointerEx(handle_, to, nullptr, FILE_BEGIN) || !SetEndOfFile(handle_)) {
      return LastWindowsHostError();
    }
    return SetFilePointerEx(handle_, position, nullptr, FILE_BEGIN) ? HostError{}
                                                                    : LastWindowsHostError();
  }

  HostError Stat(HostStat& out) override { return StatHandle(handle_, out); }

  // The open's share mode is the lock: a file held for writing is shared
  // with readers only, so another program that opens it for writing meets a
  // sharing violation ("Permission denied") and changes nothing.
  HostError Lock() override { return {}; }

  HostError Close() override {
    if (handle_ == INVALID_HANDLE_VALUE) return {};
    const bool closed = CloseHandle(handle_);
    handle_ = INVALID_HANDLE_VALUE;
    return closed ? HostError{} : LastWindowsHostError();
  }

  HANDLE handle() const { return handle_; }

 private:
  HostError ReadSome(char* buffer, size_t size, size_t& got, OVERLAPPED* at) {
    got = 0;
    DWORD n = 0;
    const DWORD ask = static_cast<DWORD>(std::min<size_t>(size, 1u << 30));
    if (!ReadFile(handle_, buffer, ask, &n, at)) {
      const DWORD code = GetLastError();
      // The end of the file, or the writer of a pipe gone: the input has
      // ended.
      if (code == ERROR_HANDLE_EOF || code == ERROR_BROKEN_PIPE) return {};
      return WindowsHostError(code);
    }
    got = n;
    return {};
  }

  HANDLE handle_;
};

// The prefix of a host path in the system's own form (the listed files'):
// the rest is the full path in UTF-8, taken as it stands, past the device
// names and the length limit. No name the program is given can begin so: it
// would be a network name, and '?' is a wildcard.
constexpr std::string_view kOwnForm = "\\\\?\\";

// The host path in Windows' own form: backslashes only (Wine takes a path
// that begins with '/' for a Unix path), as UTF-16.
std::wstring Native(const std::string& path, unsigned code_page) {
  if (path.starts_with(kOwnForm)) return WideFromUtf8(path);
  std::string native = path;
  std::replace(native.begin(), native.end(), '/', '\\');
  return WideFromBytes(native, code_page);
}

// The directory's full path in the system's own form, with the separator
// after it: "\\?\C:\LISTS\" ("\\?\UNC\server\share\" for a network path).
std::wstring OwnFormOf(const std::wstring& directory) {
  std::wstring full(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length =
        GetFullPathNameW(directory.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    if (length == 0) return {};
    if (length < full.size()) {
      full.resize(length);
      break;
    }
    full.resize(length);
  }
  if (full.empty() || full.back() != L'\\') full += L'\\';
  if (full.starts_with(L"\\\\?\\")) return full;
  if (full.starts_with(L"\\\\")) return L"\\\\?\\UNC\\" + full.substr(2);
  return L"\\\\?\\" + full;
}

// One entry as FindFirstFile/FindNextFile found it: its name in the code
// page ("?" for what the code page lacks), opened by its own wide name. What
// the listing tells spares opening every file; a link (a reparse point) is
// left to Stat, which follows it.
void AddEntry(const WIN32_FIND_DATAW& data, const std::wstring& own_directory, unsigned code_page,
              std::vector<HostEntry>& entries) {
  HostEntry& entry = entries.emplace_back();
  entry.name = BytesFromWide(data.cFileName, code_page);
  if (!own_directory.empty()) entry.path = Utf8FromWide(own_directory + data.cFileName);
  if (data.cAlternateFileName[0] != L'\0') {
    entry.short_name = BytesFromWide(data.cAlternateFileName, code_page);
  }
  entry.hidden = (data.dwFileAttributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)) != 0;
  if (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) return;
  if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
    entry.kind = HostKind::kDirectory;
  } else {
    entry.kind = HostKind::kFile;
    entry.size = (static_cast<uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
  }
}

// The upper-case letter of the current directory's drive; 0 when it has none
// (a network directory).
char CurrentDrive() {
  wchar_t directory[MAX_PATH + 1];
  const DWORD length = GetCurrentDirectoryW(MAX_PATH + 1, directory);
  if (length < 2 || length > MAX_PATH || directory[1] != L':') return 0;
  const wchar_t letter = directory[0];
  if (letter >= L'a' && letter <= L'z') return static_cast<char>(letter - L'a' + 'A');
  return letter >= L'A' && letter <= L'Z' ? static_cast<char>(letter) : 0;
}

}  // namespace

WindowsHost::WindowsHost(unsigned code_page, std::string root)
    : code_page_(code_page), root_(std::move(root)) {}

HostError WindowsHost::List(const std::string& directory, std::vector<HostEntry>& entries) {
  entries.clear();
  std::wstring native = Native(directory, code_page_);
  if (native.empty() || native.back() != L'\\') native += L'\\';
  const std::wstring own_directory = OwnFormOf(native);
  const std::wstring pattern = native + L'*';
  WIN32_FIND_DATAW data;
  HANDLE find = FindFirstFileW(pattern.c_str(), &data);
  if (find == INVALID_HANDLE_VALUE) {
    const DWORD code = GetLastError();
    // The root of a drive has no "." or "..": an empty one lists nothing.
    return code == ERROR_FILE_NOT_FOUND || code == ERROR_NO_MORE_FILES ? HostError{}
                                                                       : WindowsHostError(code);
  }
  DWORD code = 0;
  do {
    if (std::wcscmp(data.cFileName, L".") != 0 && std::wcscmp(data.cFileName, L"..") != 0) {
      AddEntry(data, own_directory, code_page_, entries);
    }
    // A failure that says nothing of itself is no end of the listing.
    if (!FindNextFileW(find, &data))
      code = GetLastError() != 0 ? GetLastError() : ERROR_GEN_FAILURE;
  } while (code == 0);
  FindClose(find);
  return code == ERROR_NO_MORE_FILES ? HostError{} : WindowsHostError(code);
}

HostError WindowsHost::Stat(const std::string& path, HostStat& out) {
  // No access asked for: only the attributes are read, whatever the share
  // modes of those who hold the file.
  HANDLE handle = CreateFileW(Native(path, code_page_).c_str(), 0, kShareAll, nullptr,
                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return LastWindowsHostError();
  HostError error = StatHandle(handle, out);
  CloseHandle(handle);
  return error;
}

HostError WindowsHost::OpenRead(const std::string& path, std::unique_ptr<HostFile>& out) {
  HANDLE handle = CreateFileW(Native(path, code_page_).c_str(), GENERIC_READ,
                              FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return LastWindowsHostError();
  out = std::make_unique<WindowsFile>(handle);
  return {};
}

HostError WindowsHost::OpenListed(const std::string& path, std::unique_ptr<HostFile>& out) {
  return OpenRead(path, out);
}

HostError WindowsHost::OpenWrite(const std::string& path, bool stream,
                                 std::unique_ptr<HostFile>& out) {
  // A file is opened for reading too (its first bytes are judged before it
  // is emptied) and shared with readers only. OPEN_ALWAYS rather than
  // CREATE_ALWAYS, which would empty it, refuse a hidden or system file and
  // replace the attributes of any other.
  const DWORD access = stream ? GENERIC_WRITE : GENERIC_READ | GENERIC_WRITE;
  HANDLE handle = CreateFileW(Native(path, code_page_).c_str(), access, FILE_SHARE_READ, nullptr,
                              stream ? OPEN_EXISTING : OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return LastWindowsHostError();
  out = std::make_unique<WindowsFile>(handle);
  return {};
}

size_t WindowsHost::MaxPath() const { return MAX_PATH - 1; }

HostError WindowsHost::CheckDrive(char letter) const {
  if (letter < 'A' || letter > 'Z' || !(GetLogicalDrives() & (1u << (letter - 'A')))) {
    return {HostErrorKind::kDriveMissing};
  }
  const wchar_t root[] = {static_cast<wchar_t>(letter), L':', L'\\', L'\0'};
  const UINT type = GetDriveTypeW(root);
  if (type == DRIVE_NO_ROOT_DIR) return {HostErrorKind::kDriveMissing};
  // A drive of removable media without its medium, or whose medium cannot
  // be read. (Other drives are not asked: a network drive answers slowly.)
  if ((type == DRIVE_REMOVABLE || type == DRIVE_CDROM) &&
      !GetVolumeInformationW(root, nullptr, 0, nullptr, nullptr, nullptr, nullptr, 0)) {
    const HostError error = LastWindowsHostError();
    if (error.Is(HostErrorKind::kDiskNotReady) || error.Is(HostErrorKind::kDiskMedia)) {
      return error;
    }
  }
  return {};
}

std::string WindowsHost::Base(char letter, bool from_root) const {
  if (letter == 0 || letter == CurrentDrive()) return from_root ? root_ : std::string();
  std::string base{letter, ':'};
  base += from_root ? '/' : '.';
  return base;
}

int WindowsHost::CodeOfKind(HostErrorKind kind) const {
  return static_cast<int>(WindowsCodeOfKind(kind));
}

std::string WindowsHost::Shown(const std::string& path) const {
  std::string shown = path;
  std::replace(shown.begin(), shown.end(), '/', '\\');
  return shown;
}

}  // namespace dialsift
