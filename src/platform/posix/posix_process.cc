#include "platform/posix/posix_process.h"

#include <fcntl.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/posix/posix_terminal_restore.h"

namespace dialsift {

unsigned StartPosixProcess() {
  unsigned closed = 0;
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (fcntl(fd, F_GETFD) >= 0 || errno != EBADF) continue;
    closed |= 1u << fd;
    // The lowest free descriptor is fd, as the ones below it are open.
    int opened = open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
    if (opened >= 0 && opened != fd) close(opened);
  }
  signal(SIGPIPE, SIG_IGN);
  signal(SIGXFSZ, SIG_IGN);
#if defined(__GLIBC__)
  // glibc gives every scan worker a heap of its own, each keeping what it
  // freed: a few shared heaps keep the run's memory small and flat.
  mallopt(M_ARENA_MAX, 4);
#endif
  terminal_restore::InstallHandlers();
  return closed;
}

void EndPosixProcessBySignal(int signal_number) { terminal_restore::EndBySignal(signal_number); }

void PosixStopSignals::Hold() { terminal_restore::HoldStopSignals(true); }

void PosixStopSignals::Release() { terminal_restore::HoldStopSignals(false); }

int PosixStopSignals::Pending() const { return terminal_restore::PendingStopSignal(); }

void PosixDiagnosticDevice::WriteLine(std::string_view line) {
  std::string bytes(line);
  bytes += '\n';
  std::string_view rest = bytes;
  while (!rest.empty()) {
    ssize_t n = write(STDERR_FILENO, rest.data(), rest.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    rest.remove_prefix(static_cast<size_t>(n));
  }
}

}  // namespace dialsift
