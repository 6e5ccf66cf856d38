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
  const struct {
    std::string bytes;
    Lines lines;
  } kCases[] = {
      {"", {}},
      {"\r", {""}},
      {"a\rb\r", {"a", "b"}},
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\r\n\r\nb", {"a", "", "b"}},  // last line without a line end
      {"a\r\r\n", {"a", ""}},
      {"a\nb\n", {"a\nb\n"}},  // a lone LF is an ordinary byte
      {"\n", {"\n"}},
      {"a\n\rb", {"a\n", "b"}},                      // a CR after a lone LF ends the line
      {"a\r\n\nb", {"a", "\nb"}},                    // only one LF belongs to the line end
      {std::string("a\0b\r\0\nc", 7), {"ab", "c"}},  // NULs dropped everywhere
      {std::string("\0\0", 2), {}},
      {"a\rb\x1A"
       "c\rd",
       {"a", "b"}},  // Ctrl-Z ends the file
      {"a\r\x1A", {"a"}},
      {"\x1A"
       "abc",
       {}},
      {"last", {"last"}},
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
    for (std::string bytes : {longest + "x\r\n", "y\r\n" + longest + "x"}) {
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
