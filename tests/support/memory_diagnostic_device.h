// The standard error of the tests: every line kept.
#pragma once

#include <string>
#include <string_view>

#include "platform/diagnostic_device.h"

namespace dialsift {

// Records every line; for tests.
class MemoryDiagnosticDevice : public DiagnosticDevice {
 public:
  // Whole or not at all, as the hosts' devices write it: memory that cannot
  // be had leaves nothing of the line.
  void WriteLine(std::string_view line) override {
    std::string bytes(line);
    bytes += '\n';
    output += bytes;
  }
  std::string output;
};

}  // namespace dialsift
