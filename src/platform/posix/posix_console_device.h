// The standard output of the process, or another of its standard streams
// (standard error shows the prompts when the output goes to a file).
#pragma once

#include <string>
#include <string_view>

#include "platform/console_device.h"
#include "platform/host_error_kind.h"

namespace dialsift {

class PosixConsoleDevice : public ConsoleDevice {
 public:
  explicit PosixConsoleDevice(int fd = 1);
  // Writes all bytes. A failing standard output (a full disk, a closed
  // terminal) loses what cannot be written: the console never stops the run.
  void Write(std::string_view bytes) override;
  bool Redirected() const override { return redirected_; }
  bool Size(int& columns, int& rows) const override;
  // A terminal whose TERM is set and not "dumb".
  bool CanShowScreen() const override;
  void SetResetSequence(std::string_view bytes) override;
  // Noticed through SIGWINCH, and after the program was stopped and continued
  // (the shell has drawn on the terminal meanwhile).
  bool TakeResize() override;
  bool NoColour() const override;
  // The first failed write's error; none while every write went out.
  HostError WriteError() const { return write_error_; }

 private:
  int fd_;
  bool redirected_;
  bool failed_ = false;
  HostError write_error_;
};

}  // namespace dialsift
