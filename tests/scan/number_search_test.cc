// The search of a whole file a read buffer at a time against the same search
// run on every line as the reader gives it, over generated files: hits at
// buffer and line boundaries, NUL inside the area code, Ctrl-Z mid-buffer,
// lines straddling buffers and reads, both line-end forms, lines too long.
#include "scan/number_search.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "platform/block_reader.h"
#include "platform/file_system.h"
#include "platform/line_reader.h"
#include "scan/exchange_table.h"
#include "support/memory_host.h"

namespace dialsift {
namespace {

constexpr CodeAddress kAt = CodeAddress::Named("test.search");

// Every result as one text, in order; "stop" when the run stopped.
class Recorder : public SearchResults {
 public:
  void HeaderLine(int16_t name_column) override {
    events.push_back("header " + std::to_string(name_column));
  }
  void CandidateLine(const FoundLine& line, std::string_view ten_digits) override {
    events.push_back(std::string(ten_digits) + " " + std::string(line.Text()));
  }
  std::vector<std::string> events;
};

std::string GenerateFile(std::mt19937& rng) {
  static const char* const kPieces[] = {
      "303",  "3",        "0",    "30",    "(30 NUL 3)", "-555-0142", "5550142 ",   "556", "-",
      " ",    "(303) ",   "name", "SYSOP", "Name  ",     "sysops",    "\r",         "\n",  "\r\n",
      "\n\r", "\r\n\r\n", "3b3",  "x",     "12345",      "\t",        "303-555-01",
  };
  std::string file;
  const size_t pieces = rng() % 3 == 0 ? 40000 : rng() % 400;
  for (size_t i = 0; i < pieces; ++i) {
    const size_t pick = rng() % 400;
    if (pick == 0) {
      file += std::string(LineReader::kMaxLine - 20 + rng() % 24, 'L');
    } else if (pick == 1 && rng() % 4 == 0) {
      file += '\x1A';
    } else if (pick == 2) {
      file += '\0';
    } else {
      const size_t k = rng() % (sizeof kPieces / sizeof kPieces[0]);
      file += k == 4 ? std::string(
                           "30\0"
                           "3",
                           4)
                     : std::string(kPieces[k]);
    }
  }
  return file;
}

struct Outcome {
  std::vector<std::string> events;
  bool stopped = false;
};

Outcome SearchByLines(MemoryHost& host, const NumberSearch& search) {
  FileSystem files(host);
  LineReader reader(files.OpenForReading("in.lst", kAt), kAt);
  Recorder recorder;
  Outcome outcome;
  try {
    while (!reader.AtEnd()) search.SearchLine(reader.ReadLine(), recorder);
  } catch (const ErrorStop&) {
    outcome.stopped = true;
  }
  outcome.events = recorder.events;
  return outcome;
}

Outcome SearchByBlocks(MemoryHost& host, const NumberSearch& search) {
  FileSystem files(host);
  BlockReader reader(files.OpenForReading("in.lst", kAt), kAt);
  Recorder recorder;
  Outcome outcome;
  try {
    search.SearchFile(reader, recorder);
  } catch (const ErrorStop&) {
    outcome.stopped = true;
  }
  outcome.events = recorder.events;
  return outcome;
}

TEST(NumberSearchTest, TheWholeBufferSearchFindsWhatEveryLineGives) {
  ExchangeTable exchanges;
  exchanges.Add("555");
  exchanges.Add("556");
  std::mt19937 rng(1993);
  size_t events = 0;
  for (int round = 0; round < 120; ++round) {
    std::string file = GenerateFile(rng);
    if (round % 2 == 0) file.insert(0, "303-555-0100\n");  // a LF file
    for (std::string areacode : {"303", "0", "3B3"}) {
      for (bool smart : {false, true}) {
        const NumberSearch search(areacode, exchanges, smart);
        for (size_t chunk : {size_t{0}, size_t{7}, size_t{4093}}) {
          MemoryHost host;
          host.SetReadChunk(chunk);
          host.AddFile("in.lst", file);
          const Outcome by_lines = SearchByLines(host, search);
          const Outcome by_blocks = SearchByBlocks(host, search);
          ASSERT_EQ(by_blocks.events, by_lines.events)
              << "round " << round << " area code " << areacode << " smart " << smart
              << " reads of " << chunk;
          ASSERT_EQ(by_blocks.stopped, by_lines.stopped) << "round " << round;
          events += by_lines.events.size();
        }
      }
    }
  }
  EXPECT_GT(events, 1000u);  // the generated files do hold boards
}

}  // namespace
}  // namespace dialsift
