#include "platform/web/web_process.h"

#include <emscripten.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/posix/posix_terminal_restore.h"
#include "platform/utf8_shown.h"
#include "platform/web/web_page.h"

namespace dialsift {
namespace {

// The break's state, one for the program as a signal's is.
constexpr int kBreakSignal = 2;  // SIGINT
constexpr double kLetThePageRunMs = 100;
bool held = false;
int pending = 0;
double page_ran_at = 0;
char screen_reset[64] = "";

void EndByBreak() {
  dialsift_web_write(screen_reset, std::strlen(screen_reset));
  EndWebProcess(128 + kBreakSignal);
}

int PollBreak() {
  if (pending != 0) return pending;
  const double now = emscripten_get_now();
  if (now - page_ran_at >= kLetThePageRunMs) {
    emscripten_sleep(0);
    page_ran_at = emscripten_get_now();
  }
  if (dialsift_web_take_break() != 0) {
    if (!held) EndByBreak();
    pending = kBreakSignal;
  }
  return pending;
}

}  // namespace

void WebStopSignals::Hold() { held = true; }

void WebStopSignals::Release() { held = false; }

int WebStopSignals::Pending() const { return PollBreak(); }

// The page's terminal takes the bytes as UTF-8 and obeys what controls they
// hold: a name's controls and stray bytes are written as \xNN, as on POSIX.
void WebDiagnosticDevice::WriteLine(std::string_view line) {
  const std::string shown = Utf8Shown(line);
  dialsift_web_diagnostic(shown.data(), shown.size());
}

void SetWebScreenReset(std::string_view bytes) {
  const size_t size = std::min(bytes.size(), sizeof screen_reset - 1);
  std::memcpy(screen_reset, bytes.data(), size);
  screen_reset[size] = '\0';
}

void EndWebProcess(int status) {
  emscripten_force_exit(status);
  __builtin_unreachable();
}

// The POSIX file host's waits (posix_host.cc): nothing in the page's file
// system waits, and a break pending ends a call before it is made.
namespace terminal_restore {

int PendingStopSignal() { return pending; }

bool BeginWait() { return pending == 0; }

void EndWait() {}

}  // namespace terminal_restore

}  // namespace dialsift
