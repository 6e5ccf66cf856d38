#include "platform/posix/posix_host.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>

#include "platform/posix/posix_host_error.h"
#include "platform/posix/posix_terminal_restore.h"

namespace dialsift {
namespace {

class PosixFile : public HostFile {
 public:
  explicit PosixFile(int fd) : fd_(fd) {}
  ~PosixFile() override {
    if (fd_ >= 0) ::close(fd_);
  }

  HostError Read(char* buffer, size_t size, size_t& got) override {
    got = 0;
    for (;;) {
      ssize_t n = ::read(fd_, buffer, size);
      if (n >= 0) {
        got = static_cast<size_t>(n);
        return {};
      }
      // A held stop signal ends a read that waits, so the run can end.
      if (errno != EINTR || terminal_restore::PendingStopSignal() != 0) {
        return LastPosixHostError();
      }
    }
  }

  HostError Write(const char* data, size_t size, size_t& written) override {
    written = 0;
    while (size > 0) {
      ssize_t n = ::write(fd_, data, size);
      if (n < 0) {
        if (errno == EINTR) continue;
        return LastPosixHostError();
      }
      data += n;
      size -= static_cast<size_t>(n);
      written += static_cast<size_t>(n);
    }
    return {};
  }

  HostError Seek(uint64_t offset) override {
    return ::lseek(fd_, static_cast<off_t>(offset), SEEK_SET) < 0 ? LastPosixHostError()
                                                                  : HostError{};
  }

  HostError Truncate(uint64_t size) override {
    for (;;) {
      if (::ftruncate(fd_, static_cast<off_t>(size)) == 0) return {};
      if (errno != EINTR) return LastPosixHostError();
    }
  }

  int fd() const { return fd_; }

  HostError Close() override {
    if (fd_ < 0) return {};
    int result = ::close(fd_) < 0 ? errno : 0;
    fd_ = -1;
    // The descriptor is gone either way.
    return result == EINTR ? HostError{} : PosixHostError(result);
  }

 private:
  int fd_;
};

HostError Open(const std::string& path, int flags, std::unique_ptr<HostFile>& out) {
  int fd;
  do {
    fd = ::open(path.c_str(), flags | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return LastPosixHostError();
  out = std::make_unique<PosixFile>(fd);
  return {};
}

}  // namespace

PosixHost::PosixHost(std::string root) : root_(std::move(root)) {}

HostError PosixHost::List(const std::string& directory, std::vector<HostEntry>& entries) {
  entries.clear();
  DIR* dir = ::opendir(directory.c_str());
  if (dir == nullptr) return LastPosixHostError();
  int result = 0;
  for (;;) {
    errno = 0;
    const dirent* entry = ::readdir(dir);
    if (entry == nullptr) {
      result = errno;
      break;
    }
    if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
    // A name that begins with a dot is hidden.
    entries.push_back({entry->d_name, entry->d_name[0] == '.'});
  }
  ::closedir(dir);
  return PosixHostError(result);
}

HostError PosixHost::Stat(const std::string& path, HostStat& out) {
  struct stat st;
  if (::stat(path.c_str(), &st) < 0) return LastPosixHostError();
  out.kind = S_ISREG(st.st_mode)   ? HostKind::kFile
             : S_ISDIR(st.st_mode) ? HostKind::kDirectory
                                   : HostKind::kOther;
  out.size = static_cast<uint64_t>(st.st_size);
  out.device = static_cast<uint64_t>(st.st_dev);
  out.inode = static_cast<uint64_t>(st.st_ino);
  return {};
}

HostError PosixHost::OpenRead(const std::string& path, std::unique_ptr<HostFile>& out) {
  return Open(path, O_RDONLY, out);
}

HostError PosixHost::OpenWrite(const std::string& path, std::unique_ptr<HostFile>& out) {
  // Without blocking, so that a FIFO with no reader fails (ENXIO) instead of
  // waiting for ever; the writes then block as usual.
  std::unique_ptr<HostFile> file;
  if (HostError error = Open(path, O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK, file)) {
    return error;
  }
  int fd = static_cast<PosixFile&>(*file).fd();
  int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) < 0) return LastPosixHostError();
  out = std::move(file);
  return {};
}

size_t PosixHost::MaxPath() const { return PATH_MAX; }

}  // namespace dialsift
