// The text-line reader against a plain reference reading of the same bytes,
// line by line and block by block (lines taken at bytes the input picks, the
// rest of a block skipped now and then, as the scan does). The first input
// byte sets the size of each host read (line ends then fall across reads) and
// of the reader's buffer, and may repeat the rest to reach the line limit. The
// same bytes read in pieces, as a large list is split across workers, give
// the same lines.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_check.h"
#include "platform/block_reader.h"
#include "platform/error_stop.h"
#include "platform/file_system.h"
#include "platform/line_reader.h"
#include "support/memory_host.h"

namespace dialsift {
namespace {

constexpr CodeAddress kAt = CodeAddress::Named("fuzz.reader");

struct Reading {
  std::string stream;  // the bytes that count: NULs dropped, up to a Ctrl-Z
  std::vector<std::string> lines;
  std::vector<size_t> starts{0};  // where each line starts in the stream, and the end
  bool too_long = false;          // a line beyond the limit ends the reading
};

// The rules, byte by byte. NULs are dropped and a Ctrl-Z ends the file. When
// the first line-end byte is a LF, every LF ends a line and a CR right before
// it belongs to the line end. Otherwise (PC rules) a CR ends a line, a LF
// right after it belongs to the line end, any other LF is ordinary, and so is
// a CR right after such a LF. A last line without a line end is a line.
Reading ReferenceReading(std::string_view raw) {
  Reading reading;
  std::string& bytes = reading.stream;
  for (char c : raw) {
    if (c == '\x1A') break;
    if (c != '\0') bytes += c;
  }
  const size_t first_end = bytes.find_first_of("\r\n");
  const bool lf_ends = first_end != std::string::npos && bytes[first_end] == '\n';
  std::string line;
  bool ordinary_lf_before = false;
  size_t i = 0;
  auto end_line = [&] {  // the line ends with the byte at i
    if (line.size() > LineReader::kMaxLine) {
      reading.too_long = true;
      return false;
    }
    reading.lines.push_back(line);
    reading.starts.push_back(std::min(i + 1, bytes.size()));
    line.clear();
    return true;
  };
  for (; i < bytes.size(); ++i) {
    const char c = bytes[i];
    if (lf_ends) {
      if (c != '\n') {
        line += c;
        continue;
      }
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (!end_line()) return reading;
      continue;
    }
    if (c == '\r' && !ordinary_lf_before) {
      if (i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
      if (!end_line()) return reading;
      continue;
    }
    ordinary_lf_before = c == '\n';
    line += c;
  }
  if (!line.empty()) end_line();
  return reading;
}

// Reads the file block by block. Lines are taken at the start of the next
// line or at a byte further on (the lines before it then count as read), and
// now and then the rest of a block is skipped, as the scan does; each taken
// line must be the reference line that holds the byte.
void CheckBlocks(MemoryHost& host, size_t buffer_size, const Reading& expected, uint32_t seed) {
  FileSystem files(host);
  BlockReader reader(kAt, buffer_size);
  std::minstd_rand choose(seed);
  const std::vector<size_t>& starts = expected.starts;
  size_t block_start = 0;  // where the block starts in the stream
  // The LF of a CR LF that ended the last block belongs to that block's line.
  auto skip_pending_lf = [&] {
    const std::string& stream = expected.stream;
    if (block_start > 0 && block_start < stream.size() && stream[block_start - 1] == '\r' &&
        stream[block_start] == '\n') {
      ++block_start;
    }
  };
  try {
    reader.Open(files.OpenForReading("A.LST", kAt));
    for (std::string_view block; !(block = reader.NextBlock()).empty();) {
      skip_pending_lf();
      // Whole lines: a block starts at a line start and is the stream's bytes.
      FUZZ_CHECK(std::binary_search(starts.begin(), starts.end(), block_start));
      FUZZ_CHECK(expected.stream.compare(block_start, block.size(), block) == 0);
      for (size_t at = 0; at < block.size();) {
        const uint32_t pick = static_cast<uint32_t>(choose());
        if (pick % 16 == 0) {
          reader.SkipBlock();
          break;
        }
        if (pick % 4 == 0) at += (pick >> 8) % (block.size() - at);
        const BlockReader::Line line = reader.TakeLineAt(at);
        const size_t held = block_start + at;
        const size_t j = static_cast<size_t>(std::upper_bound(starts.begin(), starts.end(), held) -
                                             starts.begin() - 1);
        FUZZ_CHECK(j < expected.lines.size());
        FUZZ_CHECK(reader.Text(line) == expected.lines[j]);
        FUZZ_CHECK(block_start + line.end == starts[j] + expected.lines[j].size());
        // A CR at the end of the block: the LF after it comes with the next.
        const size_t next = block_start + line.next;
        FUZZ_CHECK(next == starts[j + 1] ||
                   (line.next == block.size() && next + 1 == starts[j + 1] &&
                    expected.stream[next] == '\n'));
        at = line.next;
      }
      block_start += block.size();
    }
  } catch (const ErrorStop& stop) {
    FUZZ_CHECK(stop.message() == msg::kLineTooLong && expected.too_long);
    return;
  }
  FUZZ_CHECK(!expected.too_long);
  skip_pending_lf();
  FUZZ_CHECK(block_start == starts.back());
}

// Reads the file split into pieces of about piece bytes, as the parallel scan
// splits a large list: each piece holds the lines that start in it, its
// bounds moved on to the next line start the bytes there show for sure, read
// with the line ends the file's first bytes decide. Together the pieces give
// the reference lines, up to a Ctrl-Z or the line beyond the limit.
void CheckPieces(MemoryHost& host, std::string_view bytes, const Reading& expected, size_t piece) {
  const LineReader::LineEnds form = LineReader::FormOf(bytes.substr(0, 64 * 1024));
  if (form == LineReader::LineEnds::kUnknown) return;  // such a file is read whole
  FileSystem files(host);
  const size_t window = std::max<size_t>(1, piece / 2);
  std::vector<std::string> lines;
  bool too_long = false;
  try {
    std::unique_ptr<InputFile> whole = files.OpenForReading("A.LST", kAt);
    LineReader reader(kAt, LineReader::kMinBuffer);
    for (uint64_t begin = 0; begin == 0 || begin < whole->size(); begin += piece) {
      const std::optional<uint64_t> start =
          begin == 0 ? std::optional<uint64_t>(0)
                     : LineReader::FindLineStart(*whole, form, begin, window);
      uint64_t end = whole->size();
      for (uint64_t bound = begin + piece; bound < whole->size(); bound += piece) {
        if (auto next = LineReader::FindLineStart(*whole, form, bound, window)) {
          end = *next;
          break;
        }
      }
      if (!start || *start >= end) continue;
      reader.Open(whole->Piece(*start, end), form);
      while (!reader.AtEnd()) lines.emplace_back(reader.ReadLine());
      if (reader.EndedByCtrlZ()) break;
    }
  } catch (const ErrorStop& stop) {
    FUZZ_CHECK(stop.message() == msg::kLineTooLong);
    too_long = true;
  }
  FUZZ_CHECK(too_long == expected.too_long);
  FUZZ_CHECK(lines == expected.lines);
}

}  // namespace
}  // namespace dialsift

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace dialsift;
  if (size == 0) return 0;
  std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  size_t chunk = data[0] & 0x0F;                     // bytes per host read; 0: no limit
  if ((data[0] & 0xE0) == 0xE0 && !bytes.empty()) {  // one input in eight: long
    const std::string once = bytes;
    while (bytes.size() < 40000) bytes += once;
    chunk *= 1024;
  }
  MemoryHost host;
  host.SetReadChunk(chunk);
  host.AddFile("/work/A.LST", bytes);
  FileSystem files(host);
  const Reading expected = ReferenceReading(bytes);

  Reading got;
  try {
    LineReader reader(files.OpenForReading("A.LST", kAt), kAt);
    while (!reader.AtEnd()) got.lines.emplace_back(reader.ReadLine());
  } catch (const ErrorStop& stop) {
    FUZZ_CHECK(stop.message() == msg::kLineTooLong);
    got.too_long = true;
  }
  FUZZ_CHECK(got.too_long == expected.too_long);
  FUZZ_CHECK(got.lines == expected.lines);

  const size_t buffer_size = (data[0] & 0x10) != 0 ? LineReader::kMinBuffer : LineReader::kBuffer;
  CheckBlocks(host, buffer_size, expected, static_cast<uint32_t>(size * 2654435761u + data[0]));
  // At most about 64 pieces: each piece looks for the next line start at
  // every bound after it, so many tiny pieces of a long input cost the
  // square of their count.
  const size_t piece = 2 + (static_cast<size_t>(data[0]) * 131 + size) % 997;
  CheckPieces(host, bytes, expected, std::max(piece, bytes.size() / 64));
  return 0;
}
