// The text-line reader against a plain reference reading of the same bytes.
// The first input byte sets the size of each host read (line ends then fall
// across reads) and may repeat the rest to reach the 32767-character limit.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_check.h"
#include "platform/error_stop.h"
#include "platform/file_system.h"
#include "platform/line_reader.h"
#include "support/memory_host.h"

namespace dialsift {
namespace {

constexpr CodeAddress kAt = CodeAddress::Named("fuzz.reader");

struct Reading {
  std::vector<std::string> lines;
  bool too_long = false;  // a line beyond the limit ends the reading
};

// The rules, byte by byte. NULs are dropped and a Ctrl-Z ends the file. When
// the first line-end byte is a LF, every LF ends a line and a CR right before
// it belongs to the line end. Otherwise (PC rules) a CR ends a line, a LF
// right after it belongs to the line end, any other LF is ordinary, and so is
// a CR right after such a LF. A last line without a line end is a line.
Reading ReferenceReading(std::string_view raw) {
  std::string bytes;
  for (char c : raw) {
    if (c == '\x1A') break;
    if (c != '\0') bytes += c;
  }
  const size_t first_end = bytes.find_first_of("\r\n");
  const bool lf_ends = first_end != std::string::npos && bytes[first_end] == '\n';
  Reading reading;
  std::string line;
  bool ordinary_lf_before = false;
  auto end_line = [&] {
    if (line.size() > LineReader::kMaxLine) {
      reading.too_long = true;
      return false;
    }
    reading.lines.push_back(line);
    line.clear();
    return true;
  };
  for (size_t i = 0; i < bytes.size(); ++i) {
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
      if (!end_line()) return reading;
      if (i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
      continue;
    }
    ordinary_lf_before = c == '\n';
    line += c;
  }
  if (!line.empty()) end_line();
  return reading;
}

}  // namespace
}  // namespace dialsift

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace dialsift;
  if (size == 0) return 0;
  std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  size_t chunk = data[0] & 0x0F;  // bytes per host read; 0: no limit
  if ((data[0] & 0xE0) == 0xE0 && !bytes.empty()) {  // one input in eight: long
    const std::string once = bytes;
    while (bytes.size() < 40000) bytes += once;
    chunk *= 1024;
  }
  MemoryHost host;
  host.SetReadChunk(chunk);
  host.AddFile("/work/A.LST", bytes);
  FileSystem files(host);

  Reading got;
  try {
    LineReader reader(files.OpenForReading("A.LST", kAt), kAt);
    while (!reader.AtEnd()) got.lines.emplace_back(reader.ReadLine());
  } catch (const ErrorStop& stop) {
    FUZZ_CHECK(stop.message() == msg::kLineTooLong);
    got.too_long = true;
  }
  const Reading expected = ReferenceReading(bytes);
  FUZZ_CHECK(got.too_long == expected.too_long);
  FUZZ_CHECK(got.lines == expected.lines);
  return 0;
}
