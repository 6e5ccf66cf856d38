// The line editor as (start, keys) -> (text, cursor), with the keys given as
// the bytes a terminal sends.
#include "screen/line_editor.h"

#include <gtest/gtest.h>

#include <string>

namespace dialsift {
namespace {

// These are the byte runs a terminal sends: the arrows, Home and End are ESC [ and a letter, while
// Ins and Del are ESC [, a number and a tilde.
constexpr const char* kLeft = "\x1b[D";
constexpr const char* kRight = "\x1b[C";
constexpr const char* kHome = "\x1b[H";
constexpr const char* kEnd = "\x1b[F";
constexpr const char* kIns = "\x1b[2~";
constexpr const char* kDel = "\x1b[3~";
constexpr const char* kBs = "\x7f";
// A lone Esc is also the first byte of the sequences above, so what follows it in a key string
// decides the key: "\x1b[D" is Left, but "\x1bx" is Esc and then x.
constexpr const char* kEsc = "\x1b";

// Types start, then the keys; gives the outcome of the last key.
LineEditor::Outcome Feed(LineEditor& editor, const std::string& start, const std::string& keys) {
  // With no bytes at all the loop never runs, and kEditing stands as the result.
  LineEditor::Outcome outcome = LineEditor::Outcome::kEditing;
  // The start text goes through the same decoding as the keys, so it is typed and not preset; a
  // control byte in it would act as a key.
  const std::string bytes = start + keys;
  for (size_t at = 0; at < bytes.size();) {
    DecodedKey key = DecodeKey(std::string_view(bytes).substr(at), true);
    outcome = editor.Apply(key.key, key.byte);
    // One key may cover several bytes (kDel is four), so the step is the decoded length. A length
    // of 0 would keep the loop running forever.
    at += key.length;
  }
  return outcome;
}

// The key constants are pointers, which neither + nor literal concatenation can join, so each part
// is turned into a string first.
std::string Cat(std::initializer_list<std::string> parts) {
  std::string all;
  for (const std::string& part : parts) all += part;
  return all;
}

TEST(LineEditorTest, KeysEditTheTextAtTheCursor) {
  struct Case {
    std::string start;
    std::string keys;
    std::string text;
    // The cursor counts the characters to its left: 3 in "abc" is behind the c, 0 is before the a.
    size_t cursor;
  } cases[] = {
      {"", "", "", 0},
      {"abc", "", "abc", 3},
      {"abc", Cat({kLeft, kLeft, "X"}), "aXbc", 2},
      {"abc", Cat({kHome, "X"}), "Xabc", 1},
      {"abc", Cat({kHome, kEnd, "X"}), "abcX", 4},
      {"abc", Cat({kHome, kRight, kRight, kRight, kRight}), "abc", 3},
      {"", Cat({kLeft, kBs, kDel}), "", 0},
      {"abc", kBs, "ab", 2},
      {"abc", Cat({kHome, kBs}), "abc", 0},
      {"abc", Cat({kHome, kDel}), "bc", 0},
      {"abc", Cat({kLeft, kDel}), "ab", 2},
      {"abc", kDel, "abc", 3},
      {"abc", Cat({kIns, kLeft, kLeft, "XYZ"}), "aXYZ", 4},  // overwrite, then append
      {"abc", Cat({kIns, kIns, kHome, "X"}), "Xabc", 1},     // insert again
      {"abc", kEsc, "", 0},
      {"abc", Cat({kLeft, kEsc, "d"}), "d", 1},
      {"abc", "\x1bx", "x", 1},                    // Esc, then x
      {"abc", "\x01Z\x05!", "Zabc!", 5},           // Ctrl-A, Ctrl-E
      {"abc", "\x1b[A\x1b[6~\t\x1bOP", "abc", 3},  // ignored keys
      {"ab", "\xE1", "ab\xE1", 3},
  };
  for (const Case& c : cases) {
    // A new editor for each case keeps the insert or overwrite mode and the text of one case out
    // of the next.
    LineEditor editor;
    Feed(editor, c.start, c.keys);
    EXPECT_EQ(editor.text(), c.text) << c.start << " / " << c.keys;
    EXPECT_EQ(editor.cursor(), c.cursor) << c.start << " / " << c.keys;
  }
}

// One editor is fed throughout, so text, cursor and mode carry over from call to call; the later
// calls pass an empty start for that reason.
TEST(LineEditorTest, AtMost255CharactersFurtherOnesRefused) {
  LineEditor editor;
  EXPECT_EQ(Feed(editor, std::string(255, 'a'), ""), LineEditor::Outcome::kEditing);
  EXPECT_EQ(Feed(editor, "", "b"), LineEditor::Outcome::kRefused);
  EXPECT_EQ(Feed(editor, "", Cat({kHome, "c"})), LineEditor::Outcome::kRefused);
  EXPECT_EQ(editor.text(), std::string(255, 'a'));
  // Overwriting keeps the length, so it is allowed.
  EXPECT_EQ(Feed(editor, "", Cat({kIns, "c"})), LineEditor::Outcome::kEditing);
  // The refused "c" left the cursor at the start, where kHome had put it, so the overwrite
  // replaces the first a.
  EXPECT_EQ(editor.text(), "c" + std::string(254, 'a'));
  // Overwrite mode is still on here, but at the end of the text there is nothing to replace: "d"
  // would be character 256.
  EXPECT_EQ(Feed(editor, "", Cat({kEnd, "d"})), LineEditor::Outcome::kRefused);
}

TEST(LineEditorTest, EnterAndCtrlCEndTheEntry) {
  LineEditor done;
  EXPECT_EQ(Feed(done, "ab", "\r"), LineEditor::Outcome::kDone);
  EXPECT_EQ(done.text(), "ab");
  LineEditor broken;
  EXPECT_EQ(Feed(broken, "ab", "\x03"), LineEditor::Outcome::kBroken);
  EXPECT_EQ(broken.text(), "ab");
}

}  // namespace
}  // namespace dialsift
