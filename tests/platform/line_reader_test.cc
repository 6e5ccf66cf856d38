// The text-line rules, on in-memory files served in short reads so that every
// line end also falls across a read boundary; and reading by blocks checked
// against a byte-at-a-time statement of the same rules.
#include "platform/line_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <random>

#include "platform/block_reader.h"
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
      {"a\nb\r\nc\r\n", {"a", "b", "c"}},              // a CR before the LF belongs to the line end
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
    EXPECT_EQ(ReadLines(host, longest + "\r\ny\n" + shorter + "\r"),
              (Lines{longest, "y\n" + shorter}));
    EXPECT_EQ(ReadLines(host, "y\n" + longest + "\r\n" + longest + "\n"),
              (Lines{"y", longest, longest}));
    for (std::string bytes :
         {longest + "x\r\n", "y\r\n" + longest + "x", "y\n" + longest + "x\n",
          "y\n" + longest + "\r", "y\n" + longest + "\r\r\n", "y\r" + longest + "\n\r"}) {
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
  host.Fail("in.txt", MemoryHost::Operation::kRead, HostErrorKind::kDeviceIo, 3);
  EXPECT_EQ(ReadLines(host,
                      "a\r\x1A"
                      "junk"),
            Lines{"a"});
}

// A host file made only to be read: what else a host file does succeeds
// and does nothing, or (writing) fails.
class ReadOnlyFile : public HostFile {
 public:
  HostError Stat(HostStat& out) override {
    out = HostStat{};
    return {};
  }
  HostError Write(const char*, size_t, size_t&) override { return {HostErrorKind::kOther}; }
  HostError Seek(uint64_t) override { return {}; }
  HostError Truncate(uint64_t) override { return {}; }
  HostError Lock() override { return {}; }
  HostError Close() override { return {}; }
};

// An endless file of NUL bytes that sets a flag after a few reads: the
// reader holds no line all the while, yet must see the flag at the next read.
class EndlessNuls : public ReadOnlyFile {
 public:
  EndlessNuls(std::atomic<bool>& cancel, int& reads) : cancel_(cancel), reads_(reads) {}
  HostError Read(char* buffer, size_t size, size_t& got) override {
    if (++reads_ == 3) cancel_ = true;
    std::memset(buffer, 0, size);
    got = size;
    return {};
  }
  HostError ReadAt(uint64_t, char* buffer, size_t size, size_t& got) override {
    return Read(buffer, size, got);
  }

 private:
  std::atomic<bool>& cancel_;
  int& reads_;
};

TEST(LineReaderTest, ACancelIsSeenAtTheNextReadWhateverTheBufferHolds) {
  std::atomic<bool> cancel = false;
  int reads = 0;
  BlockReader reader(kReadAt, LineReader::kMinBuffer);
  reader.SetCancel(&cancel);
  reader.Open(std::make_unique<InputFile>(std::make_unique<EndlessNuls>(cancel, reads), "nul",
                                          kReadAt, nullptr));
  EXPECT_TRUE(reader.NextBlock().empty());
  EXPECT_TRUE(reader.Cancelled());
  EXPECT_EQ(reads, 3);
  // Opening the next file starts afresh.
  cancel = false;
  MemoryHost host;
  host.AddFile("in.txt", "a\r\n");
  FileSystem files(host);
  reader.Open(files.OpenForReading("in.txt", kOpenAt));
  EXPECT_FALSE(reader.AtEnd());
  EXPECT_EQ(reader.ReadLine(), "a");
  EXPECT_FALSE(reader.Cancelled());
  reader.Close();  // before the host the file lives in goes
}

TEST(LineReaderTest, AFileThatSaysItsSizeEndsAtAShortReadOfIt) {
  // One read for a small file, however many lines; served in pieces (a
  // pipe-like host), as many reads as it takes to have every byte it said.
  const struct {
    size_t chunk;
    uint64_t reads;
  } kCases[] = {{0, 1}, {4, 2}, {3, 3}};
  for (const auto& c : kCases) {
    MemoryHost host;
    host.SetReadChunk(c.chunk);
    EXPECT_EQ(ReadLines(host, "ab\r\ncd\r\n"), (Lines{"ab", "cd"}));
    EXPECT_EQ(host.Count(MemoryHost::Operation::kRead), c.reads) << c.chunk;
  }
}

// A file in memory, served in reads of at most chunk bytes, that notes how
// far each read's buffer lies from a 64-byte boundary, and the file offset.
class PlacedReads : public ReadOnlyFile {
 public:
  using Placed = std::vector<std::pair<uint64_t, uint64_t>>;  // buffer, offset: each mod 64
  PlacedReads(std::string bytes, size_t chunk, Placed& placed)
      : bytes_(std::move(bytes)), chunk_(chunk), placed_(placed) {}
  HostError Read(char* buffer, size_t size, size_t& got) override {
    ReadAt(at_, buffer, size, got);
    at_ += got;
    return {};
  }
  HostError ReadAt(uint64_t offset, char* buffer, size_t size, size_t& got) override {
    got = offset < bytes_.size() ? std::min({size, chunk_, bytes_.size() - offset}) : 0;
    std::memcpy(buffer, bytes_.data() + offset, got);
    if (got > 0) {
      placed_.push_back({reinterpret_cast<uintptr_t>(buffer) % 64, offset % 64});
    }
    return {};
  }

 private:
  std::string bytes_;
  size_t chunk_;
  Placed& placed_;
  uint64_t at_ = 0;
};

TEST(LineReaderTest, EachReadLandsAtItsBytesOffsetFromA64ByteBoundary) {
  // Lines of many lengths, so the unfinished line a read leaves behind varies;
  // read whole and as a piece that starts at an odd offset.
  std::string bytes;
  for (int i = 0; bytes.size() < 300000; ++i) bytes += std::string(i % 97, 'x') + "\r\n";
  for (const uint64_t begin : {uint64_t{0}, uint64_t{4099}}) {
    PlacedReads::Placed placed;
    auto owned = std::make_unique<PlacedReads>(bytes, 20000, placed);
    auto whole = std::make_unique<InputFile>(std::move(owned), "in.txt", kReadAt, nullptr);
    BlockReader reader(kReadAt, LineReader::kMinBuffer);
    auto piece = begin == 0 ? nullptr : whole->Piece(begin, bytes.size());
    reader.Open(begin == 0 ? std::move(whole) : std::move(piece), LineReader::LineEnds::kPc);
    size_t lines = 0;
    for (std::string_view block; !(block = reader.NextBlock()).empty(); reader.SkipBlock()) {
      lines += static_cast<size_t>(std::count(block.begin(), block.end(), '\r'));
    }
    EXPECT_EQ(lines, static_cast<size_t>(std::count(bytes.begin() + begin, bytes.end(), '\r')));
    reader.Close();
    EXPECT_GT(placed.size(), 10u);
    for (const auto& [buffer, offset] : placed) EXPECT_EQ(buffer, offset) << begin;
  }
}

}  // namespace
}  // namespace dialsift

namespace dialsift {
namespace {

// The line rules once more, a byte at a time over the whole file: each line
// as its content [start, end) in the bytes that count, and where the next
// line starts.
struct ReferenceLine {
  size_t start, end, next;
};
struct Reference {
  std::string bytes;  // NULs dropped, cut at the first Ctrl-Z
  std::vector<ReferenceLine> lines;
  size_t first_too_long = SIZE_MAX;
};

Reference SplitLines(std::string_view file) {
  Reference ref;
  for (char c : file) {
    if (c == '\x1A') break;
    if (c != '\0') ref.bytes += c;
  }
  const std::string& s = ref.bytes;
  const size_t first = s.find_first_of("\r\n");
  const bool lf_ends = first != std::string::npos && s[first] == '\n';
  for (size_t start = 0; start < s.size();) {
    ReferenceLine line{start, s.size(), s.size()};
    for (size_t i = start; i < s.size(); ++i) {
      if (lf_ends && s[i] == '\n') {
        line.end = i > start && s[i - 1] == '\r' ? i - 1 : i;
        line.next = i + 1;
        break;
      }
      if (!lf_ends && s[i] == '\r' && !(i > start && s[i - 1] == '\n')) {
        line.end = i;
        line.next = i + 1 < s.size() && s[i + 1] == '\n' ? i + 2 : i + 1;
        break;
      }
    }
    if (line.end - line.start > LineReader::kMaxLine && ref.first_too_long == SIZE_MAX) {
      ref.first_too_long = ref.lines.size();
    }
    ref.lines.push_back(line);
    start = line.next;
  }
  return ref;
}

// Short lines of line-end bytes, NULs and text, now and then one near the
// length limit or a Ctrl-Z; the first line end chosen at random.
std::string GenerateFile(std::mt19937& rng) {
  const char kBytes[] = {'a', '3', '\r', '\n', '\r', '\n', '\0', 'x'};
  std::string file = rng() % 2 ? "first\r\n" : "first\n";
  const size_t parts = rng() % 60;
  for (size_t i = 0; i < parts; ++i) {
    switch (rng() % 12) {
      case 0:
        file += std::string(LineReader::kMaxLine - 2 + rng() % 4, 'L');
        break;
      case 1:
        if (rng() % 8 == 0) file += '\x1A';
        break;
      default:
        for (size_t n = rng() % 12; n > 0; --n) file += kBytes[rng() % sizeof kBytes];
    }
  }
  if (rng() % 3 == 0) file.erase(0, 6);  // no first line: the generated bytes decide
  return file;
}

TEST(LineReaderTest, BlocksHoldTheLinesOfTheRules) {
  std::mt19937 rng(8);
  for (int round = 0; round < 250; ++round) {
    const std::string file = GenerateFile(rng);
    const Reference ref = SplitLines(file);
    for (size_t chunk : {size_t{0}, size_t{1}, size_t{5}, size_t{4000}, size_t{1 << 20}}) {
      MemoryHost host;
      host.SetReadChunk(chunk);
      host.AddFile("in.txt", file);
      FileSystem files(host);
      // Reads of a whole file go to the smallest buffer.
      BlockReader reader(kReadAt, chunk == 1 << 20 ? LineReader::kMinBuffer : LineReader::kBuffer);
      reader.Open(files.OpenForReading("in.txt", kOpenAt));
      SCOPED_TRACE(testing::Message() << "round " << round << " reads of " << chunk);
      bool stopped = false;
      size_t taken = 0;  // reference lines read so far
      try {
        for (std::string_view block; !(block = reader.NextBlock()).empty();) {
          // A block starts with the next line and holds whole lines.
          ASSERT_LT(taken, ref.lines.size());
          const size_t base = ref.lines[taken].start;
          ASSERT_EQ(block, std::string_view(ref.bytes).substr(base, block.size()));
          for (size_t at = rng() % 30; at < block.size(); at += rng() % 30) {
            BlockReader::Line line = reader.TakeLineAt(at);
            while (ref.lines[taken].next <= base + at) ++taken;
            const ReferenceLine& want = ref.lines[taken++];
            ASSERT_LT(taken - 1, ref.first_too_long);
            ASSERT_EQ(reader.Text(line),
                      std::string_view(ref.bytes).substr(want.start, want.end - want.start));
            ASSERT_EQ(line.end, want.end - base);
            ASSERT_EQ(line.next, std::min(want.next - base, block.size()));
            at = line.next;
          }
          reader.SkipBlock();
          while (taken < ref.lines.size() && ref.lines[taken].start < base + block.size()) ++taken;
          ASSERT_LE(taken, ref.first_too_long);
        }
        EXPECT_EQ(taken, ref.lines.size());
      } catch (const ErrorStop& stop) {
        EXPECT_EQ(stop.message(), "Line too long");
        stopped = true;
      }
      EXPECT_EQ(stopped, ref.first_too_long != SIZE_MAX);
    }
  }
}

TEST(LineReaderTest, ReadsLineByLineAsTheRulesSay) {
  std::mt19937 rng(10);
  for (int round = 0; round < 250; ++round) {
    const std::string file = GenerateFile(rng);
    const Reference ref = SplitLines(file);
    Lines want;
    for (size_t i = 0; i < ref.lines.size() && i < ref.first_too_long; ++i) {
      want.push_back(ref.bytes.substr(ref.lines[i].start, ref.lines[i].end - ref.lines[i].start));
    }
    MemoryHost host;
    host.SetReadChunk(rng() % 2 ? 3 : 0);
    host.AddFile("in.txt", file);
    FileSystem files(host);
    LineReader reader(files.OpenForReading("in.txt", kOpenAt), kReadAt);
    Lines got;
    bool stopped = false;
    try {
      while (!reader.AtEnd()) got.emplace_back(reader.ReadLine());
    } catch (const ErrorStop&) {
      stopped = true;
    }
    EXPECT_EQ(got, want) << "round " << round;
    EXPECT_EQ(stopped, ref.first_too_long != SIZE_MAX) << "round " << round;
  }
}

}  // namespace
}  // namespace dialsift
