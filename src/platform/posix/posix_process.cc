#include "platform/posix/posix_process.h"

#include <fcntl.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <pthread.h>
#include <sched.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <string>

#include "platform/cpu_budget.h"
#include "platform/posix/posix_terminal_restore.h"
#include "platform/utf8_shown.h"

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
  // freed: a few shared heaps keep the run's memory small and flat. Under an
  // address-space limit (ulimit -v) the threads share the one heap of the
  // process: each further heap reserves 64 MiB of address space up front,
  // which the limit counts, and the run would lack it where the files read
  // in turn fit. Fixed thresholds, not ones that grow with the largest block
  // freed, so that large blocks are mapped and given back, and the heaps
  // trimmed.
  struct rlimit address_space;
  const bool limited =
      getrlimit(RLIMIT_AS, &address_space) == 0 && address_space.rlim_cur != RLIM_INFINITY;
  mallopt(M_ARENA_MAX, limited ? 1 : 4);
  // Scan workers need little stack: a small one for every thread started,
  // instead of one as large as the main thread's limit (8 MB, commonly), so
  // that under a memory limit their stacks leave the run its memory.
  pthread_attr_t attributes;
  if (pthread_attr_init(&attributes) == 0) {
    if (pthread_attr_setstacksize(&attributes, 512 * 1024) == 0) {
      pthread_setattr_default_np(&attributes);
    }
    pthread_attr_destroy(&attributes);
  }
  mallopt(M_MMAP_THRESHOLD, 128 * 1024);
  mallopt(M_TRIM_THRESHOLD, 256 * 1024);
#endif
  terminal_restore::InstallHandlers();
  return closed;
}

void EndPosixProcessBySignal(int signal_number) { terminal_restore::EndBySignal(signal_number); }

namespace {

// A small file of /proc or /sys whole; empty when it cannot be read.
std::string SmallFile(const std::string& path) {
  std::string text;
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return text;
  char buffer[512];
  for (;;) {
    ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0 || text.size() > 64 * 1024) break;
    text.append(buffer, static_cast<size_t>(n));
  }
  close(fd);
  return text;
}

std::optional<size_t> Smaller(std::optional<size_t> a, std::optional<size_t> b) {
  if (!a) return b;
  if (!b) return a;
  return std::min(*a, *b);
}

// The tightest CPU quota on the way from the process's cgroup up to the root
// of the hierarchy (v2, or v1's cpu controller).
std::optional<size_t> CgroupQuotaCpus() {
  std::optional<size_t> cpus;
  const std::string cgroups = SmallFile("/proc/self/cgroup");
  size_t start = 0;
  while (start < cgroups.size()) {
    size_t end = cgroups.find('\n', start);
    if (end == std::string::npos) end = cgroups.size();
    const std::string line = cgroups.substr(start, end - start);
    start = end + 1;
    // "hierarchy:controllers:path"
    const size_t first = line.find(':');
    const size_t second = first == std::string::npos ? first : line.find(':', first + 1);
    if (second == std::string::npos) continue;
    const std::string controllers = line.substr(first + 1, second - first - 1);
    std::string path = line.substr(second + 1);
    bool v2 = line.compare(0, first, "0") == 0 && controllers.empty();
    bool v1 = false;
    for (size_t at = 0; !v2 && at <= controllers.size();) {
      size_t comma = controllers.find(',', at);
      if (comma == std::string::npos) comma = controllers.size();
      v1 = v1 || controllers.compare(at, comma - at, "cpu") == 0;
      at = comma + 1;
    }
    if (!v2 && !v1) continue;
    for (;;) {
      if (v2) {
        cpus = Smaller(cpus, CpusOfCpuMax(SmallFile("/sys/fs/cgroup" + path + "/cpu.max")));
      } else {
        for (const char* mount : {"/sys/fs/cgroup/cpu", "/sys/fs/cgroup/cpu,cpuacct"}) {
          const std::string dir = mount + path;
          cpus = Smaller(cpus, CpusOfCfsQuota(SmallFile(dir + "/cpu.cfs_quota_us"),
                                              SmallFile(dir + "/cpu.cfs_period_us")));
        }
      }
      if (path.empty() || path == "/") break;
      const size_t slash = path.find_last_of('/');
      path = slash == std::string::npos || slash == 0 ? "/" : path.substr(0, slash);
    }
  }
  return cpus;
}

}  // namespace

size_t PosixUsableCpus() {
  size_t affinity = 0;
#if defined(__linux__)
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0) affinity = static_cast<size_t>(CPU_COUNT(&set));
#endif
  if (affinity == 0) {
    long online = sysconf(_SC_NPROCESSORS_ONLN);
    affinity = online > 0 ? static_cast<size_t>(online) : 1;
  }
  std::optional<uint64_t> address_space;
  struct rlimit limit;
  if (getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
    address_space = static_cast<uint64_t>(limit.rlim_cur);
  }
  return CpusWithinAddressSpace(UsableCpus(affinity, CgroupQuotaCpus()), address_space);
}

void PosixStopSignals::Hold() { terminal_restore::HoldStopSignals(true); }

void PosixStopSignals::Release() { terminal_restore::HoldStopSignals(false); }

int PosixStopSignals::Pending() const { return terminal_restore::PendingStopSignal(); }

void PosixDiagnosticDevice::WriteLine(std::string_view line) {
  // A terminal reads UTF-8 here: nothing in the line (a name, typed text)
  // may be a control to it.
  std::string bytes = Utf8Shown(line);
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
