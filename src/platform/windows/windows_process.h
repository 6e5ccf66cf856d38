// The process as a Windows host starts and ends it: Ctrl-C and Ctrl-Break
// outside the prompts, the system's error boxes, and the standard error.
#pragma once

#include <cstddef>
#include <string_view>

#include "platform/diagnostic_device.h"
#include "platform/stop_signals.h"

namespace dialsift {

// Called first in main: no system error box for a drive without its medium
// (the run reports "Disk not ready" itself), and the console's Ctrl-C and
// Ctrl-Break handler of the stop signals. While the stop signals are held a
// Ctrl-C is recorded (the scan then keeps the listing); otherwise it ends the
// program as Windows does.
void StartWindowsProcess();

// Ends the program after a Ctrl-C held during the run, as Windows ends a
// program on Ctrl-C (STATUS_CONTROL_C_EXIT).
[[noreturn]] void EndWindowsProcessByBreak();

// The CPUs of the process's affinity mask; at least 1.
size_t WindowsUsableCpus();

class WindowsStopSignals : public StopSignals {
 public:
  void Hold() override;
  void Release() override;
  // SIGINT's number for a Ctrl-C or Ctrl-Break held, as on POSIX.
  int Pending() const override;
};

// The standard error; lines end with CR LF.
class WindowsDiagnosticDevice : public DiagnosticDevice {
 public:
  void WriteLine(std::string_view line) override;
};

}  // namespace dialsift
