/*
 * Turns each decoded key into a change of the text, the cursor or the mode, and returns an Outcome
 * that tells the caller how to go on. The cursor stays between 0 and the text's length, which
 * Type, Backspace and Delete rely on when they index the string.
 */
#include "screen/line_editor.h"

namespace dialsift {

LineEditor::Outcome LineEditor::Apply(Key key, char byte) {
  switch (key) {
    case Key::kCharacter:
      return Type(byte);
    case Key::kEnter:
      return Outcome::kDone;
    case Key::kBreak:
      return Outcome::kBroken;
    case Key::kSuspend:
      return Outcome::kSuspend;
    case Key::kLeft:
      if (cursor_ > 0) --cursor_;
      return Outcome::kEditing;
    case Key::kRight:
      if (cursor_ < text_.size()) ++cursor_;
      return Outcome::kEditing;
    case Key::kHome:
      cursor_ = 0;
      return Outcome::kEditing;
    case Key::kEnd:
      cursor_ = text_.size();
      return Outcome::kEditing;
    case Key::kBackspace:
      return Backspace();
    case Key::kDelete:
      return Delete();
    case Key::kInsert:
      inserting_ = !inserting_;
      return Outcome::kEditing;
    case Key::kEscape:
      text_.clear();
      cursor_ = 0;
      return Outcome::kEditing;
    case Key::kIgnored:
    case Key::kIncomplete:
      return Outcome::kEditing;
  }
  return Outcome::kEditing;
}

LineEditor::Outcome LineEditor::Type(char byte) {
  // Overwriting keeps the length, so it works even in a full line; at the end of the text,
  // overwrite mode appends like insert mode.
  if (!inserting_ && cursor_ < text_.size()) {
    text_[cursor_++] = byte;
    return Outcome::kEditing;
  }
  if (text_.size() >= kMaxLength) return Outcome::kRefused;
  text_.insert(cursor_++, 1, byte);
  return Outcome::kEditing;
}

LineEditor::Outcome LineEditor::Backspace() {
  if (cursor_ == 0) return Outcome::kEditing;
  // The cursor steps back first: in "abc" with the cursor at 2, index 1 is erased, leaving "ac"
  // and the cursor at 1.
  text_.erase(--cursor_, 1);
  return Outcome::kEditing;
}

LineEditor::Outcome LineEditor::Delete() {
  if (cursor_ < text_.size()) text_.erase(cursor_, 1);
  return Outcome::kEditing;
}

}  // namespace dialsift
