// The standard error of the process: the one diagnostic line that names the
// cause of a stop.
#pragma once

#include <string_view>

namespace dialsift {

class DiagnosticDevice {
 public:
  virtual ~DiagnosticDevice() = default;
  // Writes the line and a LF; failures are ignored.
  virtual void WriteLine(std::string_view line) = 0;
};

}  // namespace dialsift
