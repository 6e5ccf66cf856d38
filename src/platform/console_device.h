// The standard output and, when it is a terminal, the facts about it.
#pragma once

#include <string>
#include <string_view>

namespace dialsift {

class ConsoleDevice {
 public:
  virtual ~ConsoleDevice() = default;
  // Writes the bytes as they are (the screen layer encodes them).
  virtual void Write(std::string_view bytes) = 0;
  // True when the standard output is not a terminal.
  virtual bool Redirected() const = 0;
  // Terminal size in columns and rows; false when unknown.
  virtual bool Size(int& columns, int& rows) const = 0;
  // The TERM variable, empty when unset.
  virtual std::string TermName() const = 0;
};

// Records everything written; for tests.
class MemoryConsoleDevice : public ConsoleDevice {
 public:
  void Write(std::string_view bytes) override { output.append(bytes); }
  bool Redirected() const override { return redirected; }
  bool Size(int& c, int& r) const override {
    c = columns;
    r = rows;
    return !redirected;
  }
  std::string TermName() const override { return term; }

  std::string output;
  bool redirected = true;
  int columns = 80;
  int rows = 25;
  std::string term = "xterm";
};

}  // namespace dialsift
