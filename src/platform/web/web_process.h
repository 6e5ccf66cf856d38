// The program as the page runs it: Ctrl-C as the break, the standard error,
// and the end of the run. The page starts the program afresh for each
// command and learns its exit status when it ends.
#pragma once

#include <string_view>

#include "platform/diagnostic_device.h"
#include "platform/stop_signals.h"

namespace dialsift {

// Ctrl-C typed while the keys are not read as bytes (during the scan) is
// SIGINT's number, as on a POSIX terminal: held, it is recorded; otherwise
// it ends the program at once with status 130. The page only sees a key
// when the program lets it run, so Pending lets it run every tenth of a
// second (the screen is drawn then too).
class WebStopSignals : public StopSignals {
 public:
  void Hold() override;
  void Release() override;
  int Pending() const override;
};

// Each line goes to the page's terminal below the screen, as a terminal
// shows standard error.
class WebDiagnosticDevice : public DiagnosticDevice {
 public:
  void WriteLine(std::string_view line) override;
};

// Bytes written to the terminal when the break ends the program while the
// screen is drawn (at most 63 are kept).
void SetWebScreenReset(std::string_view bytes);

// Ends the program with the status; the page learns it (a main that returns
// while a key wait is still unwinding would not tell it).
[[noreturn]] void EndWebProcess(int status);

}  // namespace dialsift
