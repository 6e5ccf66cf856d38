// The standard error of the tests: every line kept.
#pragma once

#include <string>
#include <string_view>

#include "platform/diagnostic_device.h"

namespace dialsift {

// Records every line; for tests.
class MemoryDiagnosticDevice : public DiagnosticDevice {
 public:
  void WriteLine(std::string_view line) override {
    output.append(line);
    output += '\n';
  }
  std::string output;
};

}  // namespace dialsift
