// The number matcher over arbitrary lines, in normal mode and in smart mode
// with the dialing directory: a listing line is upper case (in normal mode the
// upper-cased source line itself; in smart mode a 40-column board name and the
// number as (AAA) EEE-NNNN), and each directory entry is exactly 86 bytes,
// its fields NUL-padded and matching its listing line. The scan of a source
// file (block by block) lists exactly what matching its lines one by one does,
// and the echo on a terminal screen holds no raw control byte of the lines.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "directory/dial_directory.h"
#include "fuzz_check.h"
#include "platform/block_reader.h"
#include "platform/console_device.h"
#include "platform/file_system.h"
#include "platform/line_reader.h"
#include "platform/text_rules.h"
#include "scan/exchange_table.h"
#include "scan/listing.h"
#include "scan/number_matcher.h"
#include "scan/seen_number_table.h"
#include "screen/terminal_console.h"
#include "support/memory_console_device.h"
#include "support/memory_host.h"

namespace dialsift {
namespace {

constexpr CodeAddress kAt = CodeAddress::Named("fuzz.matcher");

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
    lines.push_back(text.substr(start, end - start));
  }
  FUZZ_CHECK(start == text.size());  // whole lines only
  return lines;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Lists the lines one by one, or (by_file) as the scan reads a source file
// of them; gives the listing and, in smart mode, the directory.
void Run(std::string_view areacode, const std::vector<std::string>& lines, bool smart, bool by_file,
         std::string& listing, std::string& directory, bool draw_every_line = false) {
  MemoryHost host;
  std::string file;
  for (const std::string& line : lines) file += line + "\r\n";
  host.AddFile("/work/A.LST", file);
  FileSystem files(host);
  // The echo on a terminal screen, drawn at the end or after every line
  // listed (drawing is slow: only where asked).
  MemoryConsoleDevice device;
  device.redirected = false;
  TerminalConsole console(device, std::chrono::milliseconds(draw_every_line ? 0 : 3600000));
  ExchangeTable exchanges;
  for (const char* exchange : {"555", "556", "000", "303"}) exchanges.Add(exchange);
  SeenNumberTable seen;
  std::unique_ptr<OutputFile> out = files.OpenForWriting("OUT.TXT", kAt);
  std::unique_ptr<DialDirectory> dial = smart ? DialDirectory::Open(files) : nullptr;
  Listing listed(std::move(out), console, std::move(dial), smart);
  NumberMatcher matcher(areacode, exchanges, seen, listed);
  matcher.StartSourceFile();
  if (by_file) {
    BlockReader reader(kAt, LineReader::kMinBuffer);
    reader.Open(files.OpenForReading("A.LST", kAt));
    matcher.MatchSourceFile(reader);
  } else {
    for (const std::string& line : lines) matcher.MatchLine(line);
  }
  listed.End();
  if (smart) directory = *host.Contents("/work/dialsift.fon");
  listing = *host.Contents("/work/OUT.TXT");
  console.Flush();
  CheckTerminalOutput(device.output);
}

void CheckEntry(std::string_view entry, std::string_view line) {
  FUZZ_CHECK(entry.size() == kDialEntrySize);
  // Name, 25 bytes: the board name's first 25 characters trimmed, then NULs.
  const std::string_view name = TrimSpaces(line.substr(0, 25));
  FUZZ_CHECK(entry.substr(0, name.size()) == name);
  FUZZ_CHECK(entry.substr(name.size(), 25 - name.size()) == std::string(25 - name.size(), '\0'));
  // Number, 17 bytes: EEE-NNNN, then NULs.
  FUZZ_CHECK(entry.substr(25, 8) == line.substr(46, 8));
  FUZZ_CHECK(entry.substr(33, 9) == std::string(9, '\0'));
  const std::string fixed = DialEntryBytes(std::string(40, ' '), "0000000000").substr(42);
  FUZZ_CHECK(entry.substr(42) == fixed);
}

}  // namespace
}  // namespace dialsift

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace dialsift;
  if (size == 0) return 0;
  const char* areacodes[] = {"303", "555", "1E2", "30"};
  const std::string_view areacode = areacodes[data[0] % 4];  // high bits: draw every line
  // The lines as the reader gives them: no NUL, no LF (here the separator).
  std::vector<std::string> lines(1);
  for (size_t i = 1; i < size; ++i) {
    const char c = static_cast<char>(data[i]);
    if (c == '\n') {
      lines.emplace_back();
    } else if (c != '\0') {
      lines.back() += c;
    }
  }
  std::vector<std::string> upper_lines;
  for (const std::string& line : lines) upper_lines.push_back(UpperCased(line));

  std::string listing, directory;
  Run(areacode, lines, false, false, listing, directory, (data[0] & 0xC0) == 0xC0);
  size_t next = 0;  // listed lines come in source order
  for (const std::string& listed : SplitLines(listing)) {
    while (next < upper_lines.size() && upper_lines[next] != listed) ++next;
    FUZZ_CHECK(next < upper_lines.size());
    ++next;
  }

  Run(areacode, lines, true, false, listing, directory);
  const std::vector<std::string> smart_lines = SplitLines(listing);
  FUZZ_CHECK(directory.size() == kDialHeaderSize + kDialEntrySize * smart_lines.size());
  FUZZ_CHECK(directory.substr(0, kDialHeaderSize) ==
             DialHeaderBytes(static_cast<int16_t>(smart_lines.size())));
  for (size_t i = 0; i < smart_lines.size(); ++i) {
    const std::string& line = smart_lines[i];
    FUZZ_CHECK(line.size() == 54);
    for (char c : line) FUZZ_CHECK(!(c >= 'a' && c <= 'z'));
    const std::string number = line.substr(40);
    FUZZ_CHECK(number[0] == '(' && number[4] == ')' && number[5] == ' ' && number[9] == '-');
    for (size_t at : {1, 2, 3, 6, 7, 8, 10, 11, 12, 13}) FUZZ_CHECK(IsDigit(number[at]));
    CheckEntry(
        std::string_view(directory).substr(kDialHeaderSize + kDialEntrySize * i, kDialEntrySize),
        line);
  }

  // The scan over a file of the same lines (CR LF line ends, so without the
  // bytes a line cannot hold there) lists exactly the same.
  std::vector<std::string> plain;
  for (const std::string& line : lines) {
    std::string kept;
    for (char c : line) {
      if (c != '\r' && c != '\x1A') kept += c;
    }
    plain.push_back(std::move(kept));
  }
  for (bool smart : {false, true}) {
    std::string by_line, by_line_directory, by_file, by_file_directory;
    Run(areacode, plain, smart, false, by_line, by_line_directory);
    Run(areacode, plain, smart, true, by_file, by_file_directory);
    FUZZ_CHECK(by_file == by_line);
    FUZZ_CHECK(by_file_directory == by_line_directory);
  }
  return 0;
}
