// The text-line rules, on in-memory files served in short reads so that every
// line end also falls across a read boundary.
#include "platform/line_reader.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "platform/file_system.h"
#include "support/memory_host.h"

namespace dialsift {
namespace {

constexpr CodeAddress kOpenAt = CodeAddress::Named("test.open");
constexpr CodeAddress kReadAt = CodeAddress::Named("test.read");

std::vector<std::string> ReadLines(MemoryHost& host, std::string_view bytes) {
  host.AddFile("in.txt", bytes);
  FileSystem files(host);
  LineReader reader(files.OpenForReading("in.txt", kOpenAt), kReadAt);
  std::vector<std::string> lines;
  while (!reader.AtEnd()) lines.emplace_back(reader.ReadLine());
  return lines;
}

using Lines = std::vector<std::string>;

TEST(LineReaderTest, FollowsTheTextLineRules) {
  // The first CR or LF of a file decides its line ends.
  const struct {
    std::string bytes;
    Lines lines;
  } kCases[] = {
      {"", {}},
      {"last", {"last"}},  // a last line without a line end
      // A CR first: the PC's rules.
      {"\r", {""}},
      {"a\rb\r", {"a", "b"}},
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\r\n\r\nb", {"a", "", "b"}},
      {"a\r\r\n", {"a", ""}},
      {"a\r\n\nb", {"a", "\nb"}},          // only one LF belongs to the line end
      {"a\rb\nc\nd\r", {"a", "b\nc\nd"}},  // a lone LF is an ordinary byte
      {"a\rb\n\rc\r", {"a", "b\n\rc"}},    // and so is a CR right after it
      {"a\rb\n\r\rc", {"a", "b\n\r", "c"}},
      {"a\r\n\n\rb\r\n", {"a", "\n\rb"}},
      {"a\r\n\rb", {"a", "", "b"}},  // the LF of a line end makes no CR ordinary
      {std::string("a\rb\n\0\rc", 8), {"a", "b\n\rc"}},
      // A LF first: LF line ends.
      {"\n", {""}},
      {"a\nb\n", {"a", "b"}},
      {"a\nb\r\nc\r\n", {"a", "b", "c"}},  // a CR before the LF belongs to the line end
      {"a\nb\rc\n\rd\r\r\n", {"a", "b\rc", "\rd\r"}},  // any other CR is ordinary
      {"a\n\n\r\nb", {"a", "", "", "b"}},
      {"a\nb\r", {"a", "b\r"}},
      {std::string("a\nb\r\0\nc", 8), {"a", "b", "c"}},
      // NUL and Ctrl-Z, the same in both.
      {std::string("a\0b\r\0\nc", 7), {"ab", "c"}},  // NULs dropped everywhere
      {std::string("a\0b\n\0\nc", 7), {"ab", "", "c"}},
      {std::string("\0\0", 2), {}},
      {"a\rb\x1A"
       "c\rd",
       {"a", "b"}},  // Ctrl-Z ends the file
      {"a\nb\x1A"
       "c\nd",
       {"a", "b"}},
      {"a\r\x1A", {"a"}},
      {"a\n\x1A", {"a"}},
      {"a\nb\r\x1A\n", {"a", "b\r"}},
      {"\x1A"
       "abc",
       {}},
  };
  for (size_t chunk : {0, 1, 2, 3}) {
    for (const auto& c : kCases) {
      MemoryHost host;
      host.SetReadChunk(chunk);
      EXPECT_EQ(ReadLines(host, c.bytes), c.lines)
          << testing::PrintToString(c.bytes) << " in reads of " << chunk;
    }
  }
}

TEST(LineReaderTest, LinesUpTo32767Characters) {
  const std::string longest(LineReader::kMaxLine, 'x');
  for (size_t chunk : {0, 1000}) {
    MemoryHost host;
    host.SetReadChunk(chunk);
    EXPECT_EQ(ReadLines(host, longest + "\r\ny\r\n" + longest), (Lines{longest, "y", longest}));
    const std::string shorter = longest.substr(2);
    EXPECT_EQ(ReadLines(host, longest + "\r\ny\n" + shorter + "\r"), (Lines{longest, "y\n" + shorter}));
    EXPECT_EQ(ReadLines(host, "y\n" + longest + "\r\n" + longest + "\n"), (Lines{"y", longest, longest}));
    for (std::string bytes : {longest + "x\r\n", "y\r\n" + longest + "x", "y\n" + longest + "x\n",
                              "y\n" + longest + "\r", "y\n" + longest + "\r\r\n",
                              "y\r" + longest + "\n\r"}) {
      try {
        ReadLines(host, bytes);
        ADD_FAILURE() << "read a line of " << bytes.size();
      } catch (const ErrorStop& stop) {
        EXPECT_EQ(stop.message(), "Line too long");
        EXPECT_EQ(stop.address().Text(), kReadAt.Text());
      }
    }
  }
}

TEST(LineReaderTest, LineEndAcrossTheBufferEnd) {
  // The CR of the eighth line is the last byte of the first 256 KiB buffer,
  // its LF the first byte of the next.
  const std::string first(LineReader::kMaxLine, 'a');
  const std::string other(LineReader::kMaxLine - 1, 'b');
  std::string bytes = first + "\r\n";
  for (int i = 0; i < 7; ++i) bytes += other + "\r\n";
  ASSERT_EQ(bytes.size(), 256u * 1024 + 1);
  bytes += "end";
  MemoryHost host;
  Lines lines = ReadLines(host, bytes);
  ASSERT_EQ(lines.size(), 9u);
  EXPECT_EQ(lines[0], first);
  EXPECT_EQ(lines[7], other);
  EXPECT_EQ(lines[8], "end");
}

TEST(LineReaderTest, ReadsNothingPastCtrlZ) {
  // Any read after the Ctrl-Z would fail.
  MemoryHost host;
  host.SetReadChunk(3);
  host.Fail("in.txt", MemoryHost::Operation::kRead, EIO, 3);
  EXPECT_EQ(ReadLines(host,
                      "a\r\x1A"
                      "junk"),
            Lines{"a"});
}

}  // namespace
}  // namespace dialsift
