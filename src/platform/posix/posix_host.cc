#include "platform/posix/posix_host.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>

#include "platform/posix/posix_host_error.h"
#include "platform/posix/posix_terminal_restore.h"

namespace dialsift {
namespace {

void FromStat(const struct stat& st, HostStat& out) {
  out.kind = S_ISREG(st.st_mode)                           ? HostKind::kFile
             : S_ISDIR(st.st_mode)                         ? HostKind::kDirectory
             : S_ISBLK(st.st_mode)                         ? HostKind::kBlockDevice
             : S_ISCHR(st.st_mode) || S_ISFIFO(st.st_mode) ? HostKind::kStream
             : S_ISSOCK(st.st_mode)                        ? HostKind::kStream
                                                           : HostKind::kOther;
  out.size = static_cast<uint64_t>(st.st_size);
  out.device = static_cast<uint64_t>(st.st_dev);
  out.inode = static_cast<uint64_t>(st.st_ino);
}

// A call interrupted by a signal is made again, unless a stop signal is
// pending: then the call ends and the run takes the stop path.
bool Again(int error) { return error == EINTR && terminal_restore::PendingStopSignal() == 0; }

// A call that may wait (a FIFO, a slow device, a file another program holds
// a lease on), which a stop signal ends on whatever thread it arrives.
class Wait {
 public:
  Wait() : go_(terminal_restore::BeginWait()) {}
  ~Wait() { terminal_restore::EndWait(); }
  Wait(const Wait&) = delete;
  Wait& operator=(const Wait&) = delete;
  // False when a stop is pending already: the call is not made.
  bool go() const { return go_; }

 private:
  bool go_;
};

constexpr HostError kInterrupted{HostErrorKind::kInterrupted, EINTR};

// The errors of a lock call that the file system cannot do at all.
bool IsNoLock(int error) {
  return error == ENOLCK || error == EOPNOTSUPP || error == ENOSYS || error == EINVAL;
}

// A record lock of the whole file, without waiting, as fcntl(request) takes it.
HostError RecordLock(int fd, int request) {
  struct flock whole = {};
  whole.l_type = F_WRLCK;
  whole.l_whence = SEEK_SET;  // l_start 0, l_len 0: the whole file, however it grows
  for (;;) {
    if (::fcntl(fd, request, &whole) == 0) return {};
    if (errno == EAGAIN || errno == EACCES) return {HostErrorKind::kLocked, 0};
    if (IsNoLock(errno)) return {HostErrorKind::kNoLocks, errno};
    if (!Again(errno)) return LastPosixHostError();
  }
}

class PosixFile : public HostFile {
 public:
  explicit PosixFile(int fd) : fd_(fd) {}
  ~PosixFile() override {
    if (fd_ >= 0) ::close(fd_);
  }

  HostError Read(char* buffer, size_t size, size_t& got) override {
    got = 0;
    Wait wait;
    if (!wait.go()) return kInterrupted;
    for (;;) {
      ssize_t n = ::read(fd_, buffer, size);
      if (n >= 0) {
        got = static_cast<size_t>(n);
        return {};
      }
      // A held stop signal ends a read that waits, so the run can end.
      if (!Again(errno)) return LastPosixHostError();
    }
  }

  HostError ReadAt(uint64_t offset, char* buffer, size_t size, size_t& got) override {
    got = 0;
    for (;;) {
      ssize_t n = ::pread(fd_, buffer, size, static_cast<off_t>(offset));
      if (n >= 0) {
        got = static_cast<size_t>(n);
        return {};
      }
      if (!Again(errno)) return LastPosixHostError();
    }
  }

  HostError Write(const char* data, size_t size, size_t& written) override {
    written = 0;
    while (size > 0) {
      ssize_t n = ::write(fd_, data, size);
      if (n < 0) {
        // Made again even with a stop pending: the stop path would write
        // the same bytes, and a write takes what it can before it waits.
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

  HostError Stat(HostStat& out) override {
    struct stat st;
    if (::fstat(fd_, &st) < 0) return LastPosixHostError();
    FromStat(st, out);
    return {};
  }

  HostError Lock() override {
    for (;;) {
      if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) return {};
      if (errno == EWOULDBLOCK) return {HostErrorKind::kLocked, 0};
      // A file system without flock (some network file systems) may still
      // have record locks.
      if (IsNoLock(errno)) return PosixRecordLock(fd_);
      if (!Again(errno)) return LastPosixHostError();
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
  Wait wait;
  if (!wait.go()) return kInterrupted;
  int fd;
  do {
    fd = ::open(path.c_str(), flags | O_CLOEXEC | O_NOCTTY, 0666);
  } while (fd < 0 && Again(errno));
  if (fd < 0) return LastPosixHostError();
  out = std::make_unique<PosixFile>(fd);
  return {};
}

}  // namespace

HostError PosixRecordLock(int fd) {
#ifdef F_OFD_SETLK
  // Held by this open file, like flock, so that no other descriptor of the
  // process lets it go when closed; a kernel without them gives EINVAL.
  HostError error = RecordLock(fd, F_OFD_SETLK);
  if (!error.Is(HostErrorKind::kNoLocks) || error.code != EINVAL) return error;
#endif
  return RecordLock(fd, F_SETLK);
}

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
    HostEntry& listed = entries.emplace_back();
    listed.name = entry->d_name;
    listed.hidden = entry->d_name[0] == '.';
    // The kind as the directory records it, which spares a stat of every
    // file; a link, or a file system that does not say, is left to Stat.
    switch (entry->d_type) {
      case DT_REG:
        listed.kind = HostKind::kFile;
        break;
      case DT_DIR:
        listed.kind = HostKind::kDirectory;
        break;
      case DT_LNK:
      case DT_UNKNOWN:
        break;
      default:
        listed.kind = HostKind::kOther;
        break;
    }
  }
  ::closedir(dir);
  return PosixHostError(result);
}

HostError PosixHost::Stat(const std::string& path, HostStat& out) {
  struct stat st;
  if (::stat(path.c_str(), &st) < 0) return LastPosixHostError();
  FromStat(st, out);
  return {};
}

HostError PosixHost::OpenRead(const std::string& path, std::unique_ptr<HostFile>& out) {
  return Open(path, O_RDONLY, out);
}

HostError PosixHost::OpenListed(const std::string& path, std::unique_ptr<HostFile>& out) {
  std::unique_ptr<HostFile> file;
  if (HostError error = Open(path, O_RDONLY | O_NONBLOCK, file)) {
    // A file another program holds a lease on: waited for as any open is
    // (a stop signal ends the wait). A FIFO never gives this.
    if (error.code != EWOULDBLOCK) return error;
    if (HostError waited = Open(path, O_RDONLY, file)) return waited;
  }
  const int fd = static_cast<PosixFile&>(*file).fd();
  struct stat st;
  if (::fstat(fd, &st) < 0) return LastPosixHostError();
  // Anything else is refused by its kind, and never read.
  if (S_ISREG(st.st_mode)) {
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) < 0) return LastPosixHostError();
  }
  out = std::move(file);
  return {};
}

HostError PosixHost::OpenWrite(const std::string& path, bool stream,
                               std::unique_ptr<HostFile>& out) {
  // Without blocking, so that a FIFO with no reader fails (ENXIO) instead of
  // waiting for ever; the writes then block as usual.
  std::unique_ptr<HostFile> file;
  const int access = stream ? O_WRONLY : O_RDWR | O_CREAT;
  if (HostError error = Open(path, access | O_NONBLOCK, file)) {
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
