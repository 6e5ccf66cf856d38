// The process as a POSIX host starts and ends it: the standard streams, the
// signals, and the standard error.
#pragma once

#include <cstddef>
#include <string_view>

#include "platform/diagnostic_device.h"
#include "platform/stop_signals.h"

namespace dialsift {

// Called first in main: opens each of descriptors 0, 1 and 2 that is closed
// on /dev/null (so no file the program opens takes their place), ignores
// SIGPIPE (a closed pipe on the standard output drops the screen output, the
// files are still written) and SIGXFSZ (a file-size limit fails the write
// instead: "Disk full"), caps the heaps of the C library (memory stays flat
// with many scan workers), and installs the handlers of the stop signals.
// Gives the descriptors found closed, bit fd set for each.
unsigned StartPosixProcess();

// Ends the program of the signal, the terminal restored, as if the signal had
// not been held: the shell sees 128 + its number.
[[noreturn]] void EndPosixProcessBySignal(int signal_number);

// The CPUs this process may keep busy: those of its CPU affinity, fewer when
// its cgroup's CPU quota grants less (at least 1).
size_t PosixUsableCpus();

class PosixStopSignals : public StopSignals {
 public:
  void Hold() override;
  void Release() override;
  int Pending() const override;
};

// Every line as Utf8Shown has it.
class PosixDiagnosticDevice : public DiagnosticDevice {
 public:
  void WriteLine(std::string_view line) override;
};

}  // namespace dialsift
