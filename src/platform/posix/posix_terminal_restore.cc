#include "platform/posix/posix_terminal_restore.h"

#include <signal.h>
#include <sys/syscall.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iterator>

namespace dialsift::terminal_restore {
namespace {

constexpr int kEndingSignals[] = {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGABRT};

// Everything the signal handlers read or set: the terminal's modes, the
// bytes that reset the screen, the held stop signal and the resize notice.
// Signal handlers can reach nothing else, so this is the one place where
// the host's signal state lives.
struct State {
  int fd = -1;
  termios modes[3] = {};  // indexed by KeyboardMode
  volatile sig_atomic_t saved = 0;
  volatile sig_atomic_t mode = 0;
  volatile sig_atomic_t handlers = 0;
  volatile sig_atomic_t holding = 0;
  // Set by a handler, read by the scan's worker threads too: a lock-free
  // atomic is both async-signal-safe and free of data races.
  std::atomic<int> pending{0};
  char reset[64] = {};
  volatile sig_atomic_t reset_length = 0;
  volatile sig_atomic_t resize_watched = 0;
  volatile sig_atomic_t resized = 0;  // the screen must be drawn afresh
  // The threads in a host call that may wait (0: a free slot). A stop signal
  // is delivered to one thread of the process, most often one that is not
  // waiting; the others are nudged so that their calls end too.
  // A cache line each: the scan's workers come and go for every read.
  struct alignas(64) Slot {
    std::atomic<pid_t> thread{0};
  };
  Slot waiting[64];
};
static_assert(std::atomic<int>::is_always_lock_free);
static_assert(std::atomic<pid_t>::is_always_lock_free);
State state;

thread_local pid_t this_thread = 0;
thread_local int wait_slot = -1;

// The nudge: a signal of its own, caught without restarting calls, that does
// nothing but end the call its thread waits in.
void OnNudge(int) {}

void NudgeWaitingThreads() {
  const pid_t process = getpid();
  for (const State::Slot& slot : state.waiting) {
    const pid_t thread = slot.thread.load();
    if (thread != 0) syscall(SYS_tgkill, process, thread, SIGURG);
  }
}

void RestoreModes() {
  if (state.saved) tcsetattr(state.fd, TCSANOW, &state.modes[0]);
}

void WriteReset() {
  for (ssize_t done = 0; done < state.reset_length;) {
    ssize_t n = write(STDOUT_FILENO, state.reset + done, state.reset_length - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += n;
  }
}

void Catch(int signal_number, void (*handler)(int), int flags) {
  struct sigaction action = {};
  action.sa_handler = handler;
  action.sa_flags = flags;
  sigemptyset(&action.sa_mask);
  sigaction(signal_number, &action, nullptr);
}

bool IsStopSignal(int signal_number) {
  return signal_number == SIGHUP || signal_number == SIGINT || signal_number == SIGQUIT ||
         signal_number == SIGTERM;
}

// While holding, a stop signal is only recorded: the first one, of which the
// program ends once its files are written out; a later one nudges the
// waiting calls again and is otherwise dropped. A stop signal that comes when
// the files are written out (released) and the first is still pending ends
// the program at once, of the first. Any other ending signal restores the
// terminal and ends the program at once. Only async-signal-safe calls.
void OnSignal(int signal_number) {
  const int saved_errno = errno;
  const int pending = state.pending.load();
  if (IsStopSignal(signal_number) && (state.holding || pending != 0)) {
    if (state.holding) {
      // The scan ends the run at its next buffer; two signals handled on two
      // threads at once keep one of them.
      int none = 0;
      if (pending == 0) state.pending.compare_exchange_strong(none, signal_number);
      NudgeWaitingThreads();
      errno = saved_errno;
      return;
    }
    signal_number = pending;  // released: what was found is written out
  }
  if (signal_number == SIGWINCH) {
    state.resized = 1;
  } else if (signal_number == SIGCONT) {
    // Back from a stop: the program's mode again, and the size read anew and
    // the screen drawn in full, as the shell has written on the terminal.
    Catch(SIGTSTP, OnSignal, SA_RESTART);
    if (state.saved) tcsetattr(state.fd, TCSANOW, &state.modes[state.mode]);
    state.resized = 1;
  } else {
    // The shell may already hold the terminal again (it saw the rest of the
    // job stop first): putting its modes back must not stop this program
    // with SIGTTOU, or it would stop once more as soon as it is continued.
    sigset_t ttou;
    sigset_t previous;
    sigemptyset(&ttou);
    sigaddset(&ttou, SIGTTOU);
    sigprocmask(SIG_BLOCK, &ttou, &previous);
    RestoreModes();
    WriteReset();
    sigprocmask(SIG_SETMASK, &previous, nullptr);
    // Stop or die of the same signal once this handler returns.
    Catch(signal_number, SIG_DFL, 0);
    raise(signal_number);
  }
  errno = saved_errno;
}

}  // namespace

void InstallHandlers() {
  if (state.handlers) return;
  state.handlers = 1;
  for (int signal_number : kEndingSignals) {
    struct sigaction old = {};
    sigaction(signal_number, nullptr, &old);
    if (old.sa_handler == SIG_IGN) continue;  // e.g. SIGHUP under nohup
    // No SA_RESTART for the stop signals: one held during the scan ends a
    // call that waits (an open or a read), so the run can end at once.
    Catch(signal_number, OnSignal, IsStopSignal(signal_number) ? 0 : SA_RESTART);
  }
  Catch(SIGTSTP, OnSignal, SA_RESTART);
  Catch(SIGCONT, OnSignal, SA_RESTART);
  Catch(SIGURG, OnNudge, 0);
  std::atexit(RestoreModes);
}

bool Save(int fd) {
  if (state.saved) return true;
  termios found;
  if (tcgetattr(fd, &found) != 0) return false;
  termios quiet = found;
  quiet.c_lflag &= ~(ECHO | ICANON);
  quiet.c_cc[VMIN] = 1;
  quiet.c_cc[VTIME] = 0;
  termios raw = quiet;
  raw.c_iflag &= ~(BRKINT | ICRNL | INLCR | IGNCR | INPCK | ISTRIP | IXON);
  raw.c_cflag |= CS8;
  raw.c_lflag &= ~(ISIG | IEXTEN);
  state.fd = fd;
  state.modes[static_cast<int>(KeyboardMode::kNormal)] = found;
  state.modes[static_cast<int>(KeyboardMode::kQuiet)] = quiet;
  state.modes[static_cast<int>(KeyboardMode::kRaw)] = raw;
  state.saved = 1;
  InstallHandlers();
  return true;
}

void Apply(KeyboardMode mode) {
  if (!state.saved) return;
  state.mode = static_cast<int>(mode);
  tcsetattr(state.fd, TCSANOW, &state.modes[state.mode]);
}

void HoldStopSignals(bool hold) { state.holding = hold ? 1 : 0; }

int PendingStopSignal() { return state.pending.load(); }

bool BeginWait() {
  if (this_thread == 0) this_thread = static_cast<pid_t>(syscall(SYS_gettid));
  // Each thread starts looking at a slot of its own.
  const int slots = static_cast<int>(std::size(state.waiting));
  for (int i = 0; i < slots && wait_slot < 0; ++i) {
    const int at = (static_cast<int>(this_thread) + i) % slots;
    pid_t free_slot = 0;
    if (state.waiting[at].thread.compare_exchange_strong(free_slot, this_thread)) wait_slot = at;
  }
  // Checked once registered: a stop recorded before then nudged no one.
  return state.pending.load() == 0;
}

void EndWait() {
  if (wait_slot >= 0) state.waiting[wait_slot].thread.store(0);
  wait_slot = -1;
}

void EndBySignal(int signal_number) {
  RestoreModes();
  WriteReset();
  Catch(signal_number, SIG_DFL, 0);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, signal_number);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  raise(signal_number);
  _exit(128 + signal_number);  // a signal whose default action is not to end
}

void WatchResize() {
  if (state.resize_watched) return;
  state.resize_watched = 1;
  Catch(SIGWINCH, OnSignal, SA_RESTART);
  InstallHandlers();
}

bool TakeResize() {
  if (!state.resized) return false;
  state.resized = 0;
  return true;
}

void StopLikeCtrlZ() {
  // The whole job stops, as it does when the terminal itself turns Ctrl-Z
  // into SIGTSTP; the handler restores the terminal first.
  kill(0, SIGTSTP);
}

void SetScreenReset(std::string_view bytes) {
  const size_t length = std::min(bytes.size(), sizeof state.reset - 1);
  state.reset_length = 0;
  std::memcpy(state.reset, bytes.data(), length);
  state.reset_length = static_cast<sig_atomic_t>(length);
  InstallHandlers();
}

}  // namespace dialsift::terminal_restore
