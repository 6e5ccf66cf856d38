// The page's terminal as the standard output: it takes the VT form of the
// screen, as a POSIX terminal does.
#pragma once

#include <string_view>

#include "platform/console_device.h"

namespace dialsift {

class WebConsoleDevice : public ConsoleDevice {
 public:
  // Writes to the terminal; never fails.
  void Write(std::string_view bytes) override;
  bool Redirected() const override { return false; }
  bool Size(int& columns, int& rows) const override;
  bool CanShowScreen() const override { return true; }
  // Kept for the break that ends the program outside the scan.
  void SetResetSequence(std::string_view bytes) override;
  bool TakeResize() override;
};

}  // namespace dialsift
