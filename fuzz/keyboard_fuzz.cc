// Keys typed at a prompt. The key decoder and the line editor as pure steps:
// every key takes at least one byte, the text holds no control byte, at most
// 255 characters, the cursor within it. Then the whole keyboard line on a
// terminal screen, on the plain form's echo row and on redirected input: what
// reaches the terminal holds no control byte beyond the screen's own
// sequences (and the echo row's backspaces), the plain text none at all.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "platform/console_device.h"
#include "platform/error_stop.h"
#include "platform/keyboard_device.h"
#include "screen/key_decoder.h"
#include "screen/line_editor.h"
#include "screen/plain_console.h"
#include "screen/plain_keyboard.h"
#include "screen/redirected_keyboard.h"
#include "screen/terminal_console.h"
#include "screen/terminal_keyboard.h"
#include "support/memory_console_device.h"
#include "support/memory_keyboard_device.h"

namespace dialsift {
namespace {

void CheckText(const std::string& text) {
  FUZZ_CHECK(text.size() <= LineEditor::kMaxLength);
  for (char c : text) FUZZ_CHECK(!IsControlByte(c));
}

void DecodeAndEdit(std::string_view bytes) {
  LineEditor editor;
  while (!bytes.empty()) {
    DecodedKey key = DecodeKey(bytes, false);
    if (key.key == Key::kIncomplete) key = DecodeKey(bytes, true);  // no more came in time
    FUZZ_CHECK(key.key != Key::kIncomplete);
    FUZZ_CHECK(key.length >= 1 && key.length <= bytes.size());
    if (key.key == Key::kCharacter) FUZZ_CHECK(!IsControlByte(key.byte));
    bytes.remove_prefix(key.length);
    const LineEditor::Outcome outcome = editor.Apply(key.key, key.byte);
    CheckText(editor.text());
    FUZZ_CHECK(editor.cursor() <= editor.text().size());
    if (outcome == LineEditor::Outcome::kDone || outcome == LineEditor::Outcome::kBroken) {
      editor = LineEditor();
    }
  }
}

// Reads answers until the input ends, as the prompts do.
void ReadAnswers(Keyboard& keyboard, Console& console) {
  for (int answers = 0; answers < 64; ++answers) {
    console.WriteText("Enter the Area Code : ");
    try {
      KeyboardLine line = keyboard.ReadLine();
      if (line.broken) break;
    } catch (const ErrorStop& stop) {
      FUZZ_CHECK(stop.message() == msg::kInputPastEnd);
      break;
    }
  }
  console.Flush();
}

}  // namespace
}  // namespace dialsift

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace dialsift;
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  DecodeAndEdit(bytes);
  {
    // The screen is drawn after every key: the first 400 are enough to reach
    // the 255-character limit.
    MemoryConsoleDevice out;
    out.redirected = false;
    MemoryKeyboardDevice keys(bytes.substr(0, 400));
    keys.redirected = false;
    TerminalConsole console(out, std::chrono::hours(1));
    TerminalKeyboard keyboard(keys, console);
    ReadAnswers(keyboard, console);
    CheckTerminalOutput(out.output);
  }
  for (bool redirected : {true, false}) {
    MemoryConsoleDevice out;
    MemoryConsoleDevice terminal;  // shows the typing while the output is a file
    terminal.redirected = false;
    terminal.columns = 40;
    MemoryKeyboardDevice keys(bytes);
    keys.redirected = redirected;
    PlainConsole console(out);
    RedirectedKeyboard redirected_keyboard(keys, console);
    PlainKeyboard plain_keyboard(keys, console, &terminal, false);
    ReadAnswers(redirected ? static_cast<Keyboard&>(redirected_keyboard) : plain_keyboard, console);
    for (char c : out.output) FUZZ_CHECK(!IsControlByte(c) || c == '\n');
    for (char c : terminal.output) {
      FUZZ_CHECK(!IsControlByte(c) || c == '\a' || c == '\b' || c == '\r' || c == '\n');
    }
  }
  return 0;
}
