// The keyboard line of the prompts as a state machine: the text, the cursor
// (0 to the text's length) and insert or overwrite mode. It draws nothing.
#pragma once

#include <cstddef>
#include <string>

#include "screen/key_decoder.h"

namespace dialsift {

class LineEditor {
 public:
  static constexpr size_t kMaxLength = 255;

  enum class Outcome {
    kEditing,  // the entry goes on
    kRefused,  // the key was refused: beep
    kDone,     // Enter: the text is the answer
    kBroken,   // Ctrl-C
    kSuspend,  // Ctrl-Z: the program stops for now; the entry goes on after
  };

  // Applies one key (byte: the character of Key::kCharacter).
  Outcome Apply(Key key, char byte = 0);

  const std::string& text() const { return text_; }
  size_t cursor() const { return cursor_; }
  bool inserting() const { return inserting_; }

 private:
  Outcome Type(char byte);
  Outcome Backspace();
  Outcome Delete();

  std::string text_;
  size_t cursor_ = 0;
  bool inserting_ = true;
};

}  // namespace dialsift
