// The standard output and, when it is a terminal, the facts about it.
#pragma once

#include <string>
#include <string_view>
#include <utility>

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
  // True when the standard output is a display that can show the screen
  // (cursor moves, colours, cells): a terminal whose type is known and not
  // "dumb", or a console. Whether the screen fits is for Size to say.
  virtual bool CanShowScreen() const = 0;
  // Bytes that put the terminal's display back in order (colours, cursor),
  // written when a signal ends the program in the middle of drawing.
  virtual void SetResetSequence(std::string_view bytes) = 0;
  // True once after the terminal's size changed (then ask Size again).
  virtual bool TakeResize() { return false; }
  // True when NO_COLOR is set to a non-empty value: draw without colours.
  virtual bool NoColour() const { return false; }
};

// Records everything written; for tests.
class MemoryConsoleDevice : public ConsoleDevice {
 public:
  void Write(std::string_view bytes) override {
    output.append(bytes);
    ++writes;
  }
  bool Redirected() const override { return redirected; }
  bool Size(int& c, int& r) const override {
    c = columns;
    r = rows;
    return !redirected;
  }
  bool CanShowScreen() const override { return !redirected && shows_screen; }
  void SetResetSequence(std::string_view bytes) override { reset_sequence = bytes; }
  bool TakeResize() override { return std::exchange(resized, false); }
  bool NoColour() const override { return no_colour; }

  std::string output;
  int writes = 0;  // calls of Write
  bool redirected = true;
  int columns = 80;
  int rows = 25;
  bool shows_screen = true;  // false: a terminal like TERM=dumb
  std::string reset_sequence;
  bool resized = false;  // set by a test after changing columns or rows
  bool no_colour = false;
};

}  // namespace dialsift
