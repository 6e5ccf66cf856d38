// The Windows console devices: redirection as GetConsoleMode tells it, and
// keys from console input records in the bytes the shared key decoder takes,
// so that the prompts behave as on a terminal.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/windows/windows_console_device.h"
#include "platform/windows/windows_keyboard_device.h"
#include "platform/windows/windows_text.h"
#include "screen/key_decoder.h"

namespace dialsift {
namespace {

TEST(WindowsKeysTest, EachKeyOfTheLineEditorDecodesFromItsRecord) {
  struct Case {
    uint16_t virtual_key;
    char16_t character;
    Key key;
    char byte;
  } cases[] = {
      {'A', u'a', Key::kCharacter, 'a'},
      {'3', u'3', Key::kCharacter, '3'},
      {0, u'\u00DF', Key::kCharacter, '\xE1'},  // ß in code page 437
      {0, u'\u20AC', Key::kCharacter, '?'},     // not in the code page
      {VK_RETURN, u'\r', Key::kEnter, 0},
      {VK_BACK, u'\b', Key::kBackspace, 0},
      {VK_LEFT, 0, Key::kLeft, 0},
      {VK_RIGHT, 0, Key::kRight, 0},
      {VK_HOME, 0, Key::kHome, 0},
      {VK_END, 0, Key::kEnd, 0},
      {VK_INSERT, 0, Key::kInsert, 0},
      {VK_DELETE, 0, Key::kDelete, 0},
      {VK_ESCAPE, 0, Key::kEscape, 0},  // some consoles give it no character
      {VK_ESCAPE, u'\x1b', Key::kEscape, 0},
      {'C', u'\x03', Key::kBreak, 0},  // Ctrl-C read as a key
      {VK_UP, 0, Key::kIgnored, 0},
      {VK_F5, 0, Key::kIgnored, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.virtual_key << " " << int(c.character));
    std::string bytes = WindowsKeyBytes(c.virtual_key, 0, c.character, 1, 437);
    ASSERT_FALSE(bytes.empty());
    DecodedKey key = DecodeKey(bytes, true);
    EXPECT_EQ(key.key, c.key);
    EXPECT_EQ(key.length, bytes.size());
    if (c.key == Key::kCharacter) {
      EXPECT_EQ(key.byte, c.byte);
    }
  }
}

// Wine gives some terminal sequences (ESC [ 1 ~, ESC [ 4 ~) as records
// without a virtual key: the scan code tells the key.
TEST(WindowsKeysTest, ARecordWithoutAVirtualKeyIsKnownByItsScanCode) {
  const std::pair<uint16_t, Key> cases[] = {
      {0x47, Key::kHome},  {0x4F, Key::kEnd},    {0x4B, Key::kLeft},
      {0x4D, Key::kRight}, {0x52, Key::kInsert}, {0x53, Key::kDelete},
  };
  for (const auto& [scan_code, key] : cases) {
    const std::string bytes = WindowsKeyBytes(0, scan_code, 0, 1, 437);
    EXPECT_EQ(DecodeKey(bytes, true).key, key) << scan_code;
  }
  EXPECT_EQ(WindowsKeyBytes(0, 0x47, u'7', 1, 437), "7");       // a character wins
  EXPECT_EQ(WindowsKeyBytes(0, 0x2A, 0, 1, 437), "");           // Shift alone
  EXPECT_EQ(WindowsKeyBytes(0, 0, u'\u00E9', 1, 850), "\x82");  // the code page's byte
}

// The screen's text is the code page 437 glyphs of the program's bytes: a
// redirected output gets those bytes back, and a console of another code
// page shows what that code page makes of them.
TEST(WindowsTextTest, TheScreensGlyphsBecomeTheProgramsBytesAndTheConsolesCharacters) {
  bool last_was_cr = false;
  EXPECT_EQ(RedirectedText("Version 1.04\u00DF\n\u2568 \u263A\r\n", last_was_cr),
            "Version 1.04\xE1\r\n\xD0 ?\r\n");
  EXPECT_EQ(RedirectedText("a\r", last_was_cr), "a\r");
  EXPECT_EQ(RedirectedText("\n", last_was_cr), "\n");     // the CR LF split across writes
  EXPECT_EQ(GlyphInCodePage(u'\u2568', 437), u'\u2568');  // 0xD0
  EXPECT_EQ(GlyphInCodePage(u'\u2568', 850), u'\u00F0');
  EXPECT_EQ(GlyphInCodePage(u'\u00E9', 850), u'\u00E9');  // 0x82 in both
  EXPECT_EQ(GlyphInCodePage(u'\u263A', 850), u'\u263A');  // a control byte's glyph
  EXPECT_EQ(GlyphInCodePage(u'A', 850), u'A');
}

TEST(WindowsKeysTest, RepeatsComeAsManyKeysAndModifiersAloneAsNone) {
  EXPECT_EQ(WindowsKeyBytes('X', 0, u'x', 3, 437), "xxx");
  EXPECT_EQ(WindowsKeyBytes(VK_LEFT, 0, 0, 2, 437), "\x1b[D\x1b[D");
  EXPECT_EQ(WindowsKeyBytes(VK_SHIFT, 0, 0, 1, 437), "");
  EXPECT_EQ(WindowsKeyBytes(VK_CONTROL, 0, 0, 1, 437), "");
}

// The null device is a character device like a console, but no console:
// the screen must not be drawn there.
TEST(WindowsConsoleTest, TheNullDeviceAndAFileAreRedirectedAndGetTheBytes) {
  const std::filesystem::path file =
      std::filesystem::temp_directory_path() /
      ("dialsift-console-" + std::to_string(GetCurrentProcessId()) + ".txt");
  struct Case {
    const wchar_t* name;
    bool is_file;
  } cases[] = {{L"NUL", false}, {file.c_str(), true}};
  HANDLE found = GetStdHandle(STD_OUTPUT_HANDLE);
  for (const Case& c : cases) {
    HANDLE target = CreateFileW(c.name, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(target, INVALID_HANDLE_VALUE);
    SetStdHandle(STD_OUTPUT_HANDLE, target);
    {
      WindowsConsoleDevice device(437);
      EXPECT_TRUE(device.Redirected());
      EXPECT_FALSE(device.CanShowScreen());
      EXPECT_EQ(device.Cells(), nullptr);
      int columns = 0;
      int rows = 0;
      EXPECT_FALSE(device.Size(columns, rows));
      device.Write("BBS local board finder.  Version 1.04\xC3\x9F\n");
    }
    SetStdHandle(STD_OUTPUT_HANDLE, found);
    CloseHandle(target);
    if (c.is_file) {
      std::ifstream in(file, std::ios::binary);
      // The code page's bytes with CR LF, as type shows them.
      EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}),
                "BBS local board finder.  Version 1.04\xE1\r\n");
    }
  }
  std::filesystem::remove(file);
}

}  // namespace
}  // namespace dialsift
