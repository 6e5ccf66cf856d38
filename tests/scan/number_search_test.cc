// The search of a whole file a read buffer at a time against the same search
// run on every line as the reader gives it, over generated files: hits at
// buffer and line boundaries, NUL inside the area code, Ctrl-Z mid-buffer,
// lines straddling buffers and reads, both line-end forms, lines too long.
#include "scan/number_search.h"

#include <gtest/gtest.h>

#include <iterator>
#include <random>
#include <string>
#include <string_view>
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

// The file searched by blocks, read chunk bytes at a time (0: all at once),
// gives what it gives line by line; events counts the events found.
void ExpectBlocksLikeLines(const std::string& file, const NumberSearch& search, size_t chunk,
                           const std::string& label, size_t* events = nullptr) {
  MemoryHost host;
  host.SetReadChunk(chunk);
  host.AddFile("in.lst", file);
  const Outcome by_lines = SearchByLines(host, search);
  const Outcome by_blocks = SearchByBlocks(host, search);
  ASSERT_EQ(by_blocks.events, by_lines.events) << label << " reads of " << chunk;
  ASSERT_EQ(by_blocks.stopped, by_lines.stopped) << label;
  if (events != nullptr) *events += by_lines.events.size();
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
          ASSERT_NO_FATAL_FAILURE(ExpectBlocksLikeLines(file, search, chunk,
                                                        "round " + std::to_string(round) +
                                                            " area code " + areacode + " smart " +
                                                            std::to_string(smart),
                                                        &events));
        }
      }
    }
  }
  EXPECT_GT(events, 1000u);  // the generated files do hold boards
}

// NULs and Ctrl-Z, found by the search's own pass over each buffer, beside
// line ends, in a CR LF split by a NUL, at the ends of the stretches that
// pass marks at a time (4 KiB) and of the buffer, in every line-end form.
TEST(NumberSearchTest, NulsAndCtrlZFoundInTheSearchPassGiveWhatEveryLineGives) {
  ExchangeTable exchanges;
  exchanges.Add("555");
  using namespace std::string_view_literals;
  static constexpr std::string_view kPieces[] = {
      "303-555-0142"sv, "303"sv,      "555"sv,  "0142"sv,   "name sysop"sv, "\r"sv,
      "\n"sv,           "\r\n"sv,     "\n\r"sv, "\r\0\n"sv, "\n\0\r"sv,     "\0"sv,
      "\0\0"sv,         "30\0\x33"sv, "\x1A"sv, " "sv,      "\r\n\r"sv,     "\0\r\0\n\0"sv,
  };
  auto expect_same = [&](const std::string& file, const std::string& label) {
    for (bool smart : {false, true}) {
      const NumberSearch search("303", exchanges, smart);
      for (size_t chunk : {size_t{0}, size_t{5}, size_t{1021}}) {
        ASSERT_NO_FATAL_FAILURE(
            ExpectBlocksLikeLines(file, search, chunk, label + " smart " + std::to_string(smart)));
      }
    }
  };
  std::mt19937 rng(26);
  for (int round = 0; round < 300; ++round) {
    std::string file(round % 3 == 0 ? "" : round % 3 == 1 ? "x\n" : "x\r");
    // Runs of plain lines that bring a piece to a buffer's end now and then.
    const size_t pieces = 20 + rng() % 300;
    for (size_t i = 0; i < pieces; ++i) {
      if (rng() % 8 == 0) {
        const size_t bound = rng() % 2 == 0 ? 4096 : LineReader::kMinBuffer;
        const size_t to = (file.size() / bound + 1) * bound - rng() % 3;
        while (file.size() < to) file += file.size() % 41 == 0 ? '\n' : 'x';
      }
      const std::string_view piece = kPieces[rng() % std::size(kPieces)];
      if (piece == "\x1A" && rng() % 6 != 0) continue;
      file += piece;
    }
    ASSERT_NO_FATAL_FAILURE(expect_same(file, "round " + std::to_string(round)));
  }
  // Each piece at every offset around the end of the first stretch marked
  // after a hit line: among short lines, in one long line, and in one long
  // line that holds the area code before it.
  for (const char* ends : {"\r\n", "\n"}) {
    const std::string hit = std::string("303-555-0100") + ends;
    for (std::string_view piece : kPieces) {
      for (size_t at = 4072; at < 4112; ++at) {
        for (int shape = 0; shape < 3; ++shape) {
          std::string file = hit + std::string(at, 'x');
          if (shape == 0) {
            for (size_t i = 30; i < at; i += 31) file[hit.size() + i] = ends[0];
          } else if (shape == 2) {
            file.replace(hit.size(), 13, "303-555-0111 ");
          }
          file += piece;
          file += "3-555-0199 303-555-0142";
          file += ends;
          file += hit;
          ASSERT_NO_FATAL_FAILURE(expect_same(file, "piece at " + std::to_string(at)));
        }
      }
    }
  }
}

}  // namespace
}  // namespace dialsift
