#include "screen/plain_keyboard.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

#include "platform/console_device.h"
#include "platform/error_stop.h"
#include "platform/keyboard_device.h"
#include "screen/cp437.h"
#include "screen/key_reader.h"
#include "screen/key_wait.h"
#include "screen/line_editor.h"
#include "screen/plain_console.h"

namespace dialsift {
namespace {

constexpr CodeAddress kReadAt = CodeAddress::Named("screen.plain-read");

// The answer as the terminal shows it, on the prompt's row after the prompt:
// the part of the text that fits before the last column, moved along with the
// cursor. Drawn with glyphs, blanks and backspaces only, so that a terminal
// that knows no cursor sequences (TERM=dumb) shows it right too.
class TypingRow {
 public:
  TypingRow(ConsoleDevice& terminal, std::string_view prompt)
      : terminal_(terminal), prompt_(prompt) {
    Fit();
  }

  // Shows the text with the cursor before the character at the offset.
  void Draw(const std::string& text, size_t cursor) {
    if (cursor < first_) first_ = cursor;
    if (cursor >= first_ + width_) first_ = cursor - width_ + 1;
    // A shorter text takes back the room on the left.
    if (first_ > 0 && text.size() - first_ < width_ - 1) {
      first_ = text.size() >= width_ - 1 ? text.size() - (width_ - 1) : 0;
    }
    const std::string_view shown = std::string_view(text).substr(first_, width_);
    std::string out(at_, '\b');
    AppendCp437(out, shown);
    const size_t drawn = std::max(shown_, shown.size());
    out.append(drawn - shown.size(), ' ');
    at_ = cursor - first_;
    out.append(drawn - at_, '\b');
    shown_ = shown.size();
    terminal_.Write(out);
  }

  // The whole answer after the prompt (wrapping as the terminal does), then
  // the tail and, when asked, a line end.
  void Finish(const std::string& text, std::string_view tail, bool line_end) {
    std::string out(at_, '\b');
    AppendCp437(out, text);
    out += tail;
    if (text.size() + tail.size() < shown_) out.append(shown_ - text.size() - tail.size(), ' ');
    if (line_end) out += "\r\n";
    terminal_.Write(out);
  }

  // The prompt and the text again, on a new row unless the cursor already
  // stands on a fresh one: the shell has written on the terminal (a
  // suspend), or a resize has moved what it showed.
  void Redraw(const std::string& text, size_t cursor, bool new_row = true) {
    Fit();
    std::string out = new_row ? "\r\n" : "";
    AppendCp437(out, prompt_);
    terminal_.Write(out);
    first_ = at_ = shown_ = 0;
    Draw(text, cursor);
  }

  void Beep() { terminal_.Write("\a"); }

 private:
  // The room on the row after the prompt, leaving the last column free so
  // that the terminal never wraps while the line is edited.
  void Fit() {
    int columns = 0;
    int rows = 0;
    if (!terminal_.Size(columns, rows) || columns < 2) columns = 80;
    const size_t start = prompt_.size() % static_cast<size_t>(columns);
    width_ = std::max<size_t>(static_cast<size_t>(columns) - 1 - start, 1);
  }

  ConsoleDevice& terminal_;
  std::string prompt_;
  size_t width_ = 1;  // columns of the row the text may take
  size_t first_ = 0;  // the first character of the text shown
  size_t shown_ = 0;  // characters drawn on the row
  size_t at_ = 0;     // the terminal's cursor, in columns after the prompt
};

}  // namespace

KeyboardLine PlainKeyboard::ReadLine() {
  const std::string prompt(console_.PendingText());
  // On a terminal output the prompt is shown now; elsewhere (a pipe to a
  // pager on the same terminal) it comes with its answer, on one line.
  if (terminal_is_output_) {
    console_.Flush();
  } else {
    console_.FlushLines();
  }
  std::optional<TypingRow> row;
  if (terminal_) {
    if (!terminal_is_output_) {
      std::string shown;
      AppendCp437(shown, prompt);
      terminal_->Write(shown);
    }
    row.emplace(*terminal_, prompt);
  }
  LineEditor editor;
  LineEditor::Outcome outcome;
  {
    KeyboardModeScope raw(device_, KeyboardMode::kRaw);
    KeyReader reader(device_, [&] {
      if (row && terminal_->TakeResize()) row->Redraw(editor.text(), editor.cursor());
    });
    for (;;) {
      std::optional<DecodedKey> key = reader.Next();
      if (!key) throw ErrorStop(msg::kInputPastEnd, kReadAt);
      outcome = editor.Apply(key->key, key->byte);
      if (outcome == LineEditor::Outcome::kDone || outcome == LineEditor::Outcome::kBroken) break;
      if (outcome == LineEditor::Outcome::kRefused && row) row->Beep();
      if (outcome == LineEditor::Outcome::kSuspend) {
        // The row as it stands, then the shell's lines below it; once the
        // job goes on, the prompt and the text again under them.
        if (row) row->Finish(editor.text(), "", true);
        device_.Suspend();
        if (row) {
          terminal_->TakeResize();
          row->Redraw(editor.text(), editor.cursor(), false);
        }
        continue;
      }
      if (row && !reader.Pending()) row->Draw(editor.text(), editor.cursor());
    }
  }
  const bool broken = outcome == LineEditor::Outcome::kBroken;
  if (terminal_is_output_) {
    // The terminal shows prompt and answer: the console goes on after them.
    if (row) row->Finish(editor.text(), "", false);
  } else {
    if (row) row->Finish(editor.text(), broken ? "*Break*" : "", true);
    console_.WriteText(editor.text());
  }
  if (broken) {
    console_.WriteText("*Break*");
  } else {
    console_.LineEnd();
  }
  return KeyboardLine{editor.text(), broken};
}

void PlainKeyboard::WaitForKey() { WaitForKeyPress(console_, device_); }

}  // namespace dialsift
