#include "screen/terminal_keyboard.h"

#include <string>

#include "platform/error_stop.h"
#include "screen/key_reader.h"
#include "screen/key_wait.h"
#include "screen/line_editor.h"
#include "screen/screen_console.h"
#include "screen/terminal_console.h"

namespace dialsift {
namespace {

constexpr CodeAddress kReadAt = CodeAddress::Named("screen.terminal-read");

// Where the entry stands on the screen and how much of it is drawn. The text
// starts at the cursor the prompt left and wraps at column 80; when the
// window scrolls, the start moves up with it.
class EntryView {
 public:
  explicit EntryView(ScreenConsole& screen)
      : screen_(screen), row_(screen.CursorRow()), column_(screen.CursorColumn()) {}

  // Redraws the text, blanks what is left of a longer earlier text, and puts
  // the cursor before the character at the given offset.
  void Draw(const std::string& text, size_t cursor) {
    screen_.PlaceCursor(row_, column_);
    uint64_t scrolls = screen_.Scrolls();
    screen_.WriteText(text);
    if (shown_ > text.size()) screen_.WriteText(std::string(shown_ - text.size(), ' '));
    row_ -= static_cast<int>(screen_.Scrolls() - scrolls);
    shown_ = text.size();
    Place(cursor, text.size());
  }

 private:
  void Place(size_t offset, size_t length) {
    constexpr int kColumns = ScreenConsole::kColumns;
    int position = column_ - 1 + static_cast<int>(offset);
    int row = row_ + position / kColumns;
    int column = position % kColumns + 1;
    if (offset == length && position > 0 && column == 1) {
      // Right after a character in column 80: past the end of that row, as
      // writing left it, so that Enter moves down one row only.
      --row;
      column = ScreenConsole::kPastEnd;
    }
    screen_.PlaceCursor(row, column);
  }

  ScreenConsole& screen_;
  int row_;
  int column_;
  size_t shown_ = 0;
};

}  // namespace

TerminalKeyboard::TerminalKeyboard(KeyboardDevice& device, TerminalConsole& console)
    : device_(device), console_(console), quiet_(device, KeyboardMode::kQuiet) {}

KeyboardLine TerminalKeyboard::ReadLine() {
  KeyboardModeScope raw(device_, KeyboardMode::kRaw);
  EntryView view(console_.screen());
  LineEditor editor;
  KeyReader reader(device_, [this] { console_.Flush(); });
  console_.Flush();
  for (;;) {
    std::optional<DecodedKey> key = reader.Next();
    if (!key) throw ErrorStop(msg::kInputPastEnd, kReadAt);
    LineEditor::Outcome outcome = editor.Apply(key->key, key->byte);
    if (outcome == LineEditor::Outcome::kRefused) console_.Beep();
    if (outcome == LineEditor::Outcome::kSuspend) {
      console_.Flush();
      device_.Suspend();  // the screen is drawn in full once the job goes on
    }
    const bool ended =
        outcome == LineEditor::Outcome::kDone || outcome == LineEditor::Outcome::kBroken;
    view.Draw(editor.text(), ended ? editor.text().size() : editor.cursor());
    if (outcome == LineEditor::Outcome::kDone) console_.LineEnd();
    if (outcome == LineEditor::Outcome::kBroken) console_.WriteText("*Break*");
    if (ended) {
      console_.Flush();
      return KeyboardLine{editor.text(), outcome == LineEditor::Outcome::kBroken};
    }
    if (!reader.Pending()) console_.Flush();
  }
}

void TerminalKeyboard::WaitForKey() { WaitForKeyPress(console_, device_); }

}  // namespace dialsift
