// Files read and searched in parallel give exactly what a walk in turn gives:
// the listing, the screen, the counts and the stop (and the file it concerns),
// on real files of a scratch directory.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#if !defined(_WIN32)
#include <sys/stat.h>
#include <sys/vfs.h>
#endif

#include "platform/console_device.h"
#include "platform/file_system.h"
#include "scan/exchange_table.h"
#include "scan/listing.h"
#include "scan/number_matcher.h"
#include "scan/seen_number_table.h"
#include "scan/source_walk.h"
#include "screen/plain_console.h"
#include "support/build_host.h"
#include "support/memory_console_device.h"
#include "support/sanitized.h"
#include "support/scratch_directory.h"

namespace dialsift {
namespace {

namespace fs = std::filesystem;

class ParallelWalkTest : public ::testing::Test {
 protected:
  void Write(const std::string& name, const std::string& bytes) { WriteFile(root_ / name, bytes); }

  // Lists of boards drawn from `numbers` local numbers (and as many others),
  // each recurring within and across files, some lists with LF line ends,
  // some with header lines, one larger than a read buffer; with
  // name_the_file, each line names its file and place, so that the listing
  // shows which line of a number was listed.
  void WriteLists(int files, int numbers, bool name_the_file = false) {
    std::mt19937 rng(files * 1000 + numbers);
    for (int f = 1; f <= files; ++f) {
      std::string bytes;
      const char* end = f % 3 == 0 ? "\n" : "\r\n";
      if (f % 4 == 1) bytes += std::string("  Name        Sysop       Phone") + end;
      const int lines = f == files / 3 ? 12000 : 40 + static_cast<int>(rng() % 200);
      for (int i = 0; i < lines; ++i) {
        const unsigned n = static_cast<unsigned>(rng() % (2 * numbers));
        char line[96];
        if (name_the_file) {
          std::snprintf(line, sizeof line, "Board %u F%03d/%d  (303) %s-%04u  2400", n, f, i,
                        n % 2 ? "555" : "556", n);
        } else {
          std::snprintf(line, sizeof line, "Board %u %s  (303) %s-%04u  2400", n,
                        n % 5 == 0 ? "Inc." : "BBS", n % 2 ? "555" : "556", n);
        }
        bytes += line;
        bytes += n % 7 == 0 ? "\r" : end;  // now and then a lone CR
      }
      char name[32];
      std::snprintf(name, sizeof name, "L%03d.LST", f);
      Write(name, bytes);
    }
  }

  struct Result {
    std::string listing;
    std::string screen;
    int boards = 0;
    uint64_t left_out = 0;
    size_t matched = 0;
    size_t read = 0;
    std::vector<std::string> skipped;
    std::string stop;  // message, address and file of the stop; empty when none
    bool operator==(const Result&) const = default;
  };

  // A walk over *.LST with the given number of workers; hold_open: a listed
  // file held open for writing, so that opening it for reading stops the walk;
  // destination: the name the walk skips.
  Result Walk(size_t workers, bool smart, const std::string& hold_open = "",
              const std::string& destination = "OUT.TXT", uint64_t piece_bytes = kPieceBytes,
              bool local_bits = true) {
    BuildHost host(root_.string());
    FileSystem files(host);
    MemoryConsoleDevice device;
    PlainConsole console(device);
    ExchangeTable exchanges;
    exchanges.Add("555");
    exchanges.Add("556");
    // As a run has them (local_bits), or the numbers left out in a set of
    // their own (an area code that allows too many numbers for bits).
    SeenNumberTable seen(local_bits ? LocalNumberBits::For("303", exchanges) : nullptr);
    Result result;
    {
      Listing listing(files.OpenForWriting("\\OUT.TXT", CodeAddress::Named("test.listing")),
                      console, nullptr, smart);
      std::unique_ptr<OutputFile> held;
      if (!hold_open.empty()) {
        held = files.OpenForWriting("\\" + hold_open, CodeAddress::Named("test.hold"));
      }
      NumberMatcher matcher("303", exchanges, seen, listing);
      try {
        WalkResult walked =
            WalkSourceFiles(files, "\\*.LST", destination, matcher, workers, piece_bytes);
        result.matched = walked.files_matched;
        result.read = walked.files_read;
        result.skipped = walked.skipped;
      } catch (const ErrorStop& stop) {
        result.stop = stop.ReportLine() + " / " + stop.file();
      }
      listing.End();
    }
    result.listing = ReadFile(root_ / "OUT.TXT");
    console.Flush();
    result.screen = device.output;
    result.boards = seen.BoardsFound();
    result.left_out = seen.LeftOut();
    return result;
  }

  ScratchDirectory scratch_{"parallel"};
  const fs::path& root_ = scratch_.path();
};

TEST_F(ParallelWalkTest, AParallelWalkGivesWhatAWalkInTurnGives) {
  WriteLists(60, 300);
  for (bool smart : {false, true}) {
    const Result in_turn = Walk(1, smart);
    EXPECT_EQ(in_turn.stop, "");
    EXPECT_GT(in_turn.boards, 200);
    EXPECT_EQ(in_turn.read, 60u);
    for (size_t workers : {2, 4, 16}) {
      EXPECT_TRUE(Walk(workers, smart) == in_turn) << workers << " workers, smart " << smart;
    }
  }
  // A list in the middle has the destination's name: skipped in both.
  const Result in_turn = Walk(1, false, "", "L020.LST");
  EXPECT_EQ(in_turn.matched, 60u);
  EXPECT_EQ(in_turn.read, 59u);
  EXPECT_EQ(in_turn.skipped, std::vector<std::string>{root_.string() + "/L020.LST"});
  EXPECT_TRUE(Walk(8, false, "", "L020.LST") == in_turn);
}

TEST_F(ParallelWalkTest, AFullTableCountsTheSameBoardsLeftOut) {
  WriteLists(40, 1400);
  for (bool local_bits : {true, false}) {
    const Result in_turn = Walk(1, false, "", "OUT.TXT", kPieceBytes, local_bits);
    EXPECT_EQ(in_turn.boards, 1000);
    EXPECT_GT(in_turn.left_out, 0u);
    for (size_t workers : {2, 8}) {
      EXPECT_TRUE(Walk(workers, false, "", "OUT.TXT", kPieceBytes, local_bits) == in_turn)
          << workers << " workers, bits " << local_bits;
    }
  }
}

// Many more distinct numbers than the table holds, in lists split into
// pieces too: the count of those left out is that of a walk in turn, a
// Ctrl-Z in a piece leaving out the numbers after it.
TEST_F(ParallelWalkTest, ManyNumbersLeftOutAreCountedAsInTurn) {
  WriteLists(30, 9000);
  std::string big;
  for (unsigned n = 0; big.size() < 200000; ++n) {
    char text[64];
    std::snprintf(text, sizeof text, "Big %u  (303) %s-%04u\r\n", n, n % 2 ? "555" : "556",
                  (n * 7919) % 10000);
    big += text;
    if (n == 6000) big += "\x1A(303) 555-9999 gone\r\n";
  }
  Write("L015.LST", big);  // among the others, read as one or split by its worker
  const Result in_turn = Walk(1, false);
  EXPECT_EQ(in_turn.boards, 1000);
  EXPECT_GT(in_turn.left_out, 5000u);
  for (uint64_t piece_bytes : {uint64_t{4096}, uint64_t{30000}, kPieceBytes}) {
    for (size_t workers : {3, 8}) {
      EXPECT_TRUE(Walk(workers, false, "", "OUT.TXT", piece_bytes) == in_turn)
          << workers << " workers, pieces of " << piece_bytes;
    }
  }
  // A stop after the table filled, in a file the workers counted ahead of.
  Write("L025.LST", "Early 303-555-0001 x\r\n" + std::string(40000, 'x') + "\r\n");
  const Result stopped = Walk(1, false);
  EXPECT_NE(stopped.stop.find("Line too long"), std::string::npos) << stopped.stop;
  for (uint64_t piece_bytes : {uint64_t{4096}, kPieceBytes}) {
    // The count of the numbers left out is shown only at the end of a whole
    // run: the workers may have counted numbers past the stop.
    Result walked = Walk(8, false, "", "OUT.TXT", piece_bytes);
    walked.left_out = stopped.left_out;
    EXPECT_TRUE(walked == stopped) << piece_bytes;
  }
}

// The workers drop the lines of a number that an earlier file keeps a line
// of, whichever worker reads it first: the line listed is still the first in
// walk order, and each number left out is counted once.
TEST_F(ParallelWalkTest, AFullTableListsTheFirstLineOfEachNumberInWalkOrder) {
  WriteLists(80, 1300, true);
  for (bool smart : {false, true}) {
    const Result in_turn = Walk(1, smart);
    EXPECT_EQ(in_turn.boards, 1000);
    EXPECT_GT(in_turn.left_out, 500u);
    for (size_t workers : {2, 4, 12}) {
      EXPECT_TRUE(Walk(workers, smart) == in_turn) << workers << " workers, smart " << smart;
    }
  }
}

TEST_F(ParallelWalkTest, AStopInTheMiddleFileIsTheStopOfAWalkInTurn) {
  WriteLists(60, 300);
  // A line too long in the middle file, after boards of its own.
  Write("L030.LST",
        "Early 303-555-0001 x\r\n" + std::string(40000, 'x') + "\r\nLate 303-555-0002\r\n");
  for (bool smart : {false, true}) {
    const Result in_turn = Walk(1, smart);
    EXPECT_NE(in_turn.stop.find("Line too long"), std::string::npos) << in_turn.stop;
    EXPECT_NE(in_turn.stop.find("L030.LST"), std::string::npos) << in_turn.stop;
    EXPECT_TRUE(Walk(8, smart) == in_turn) << "smart " << smart;
  }
  // The middle file cannot be opened: held open for writing.
  Write("L030.LST", "Early 303-555-0001 x\r\n");
  const Result in_turn = Walk(1, false, "L031.LST");
  EXPECT_NE(in_turn.stop.find("File already open"), std::string::npos) << in_turn.stop;
  EXPECT_TRUE(Walk(8, false, "L031.LST") == in_turn);
}

// A large list split into pieces read at once gives the listing, screen,
// counts and stop of a walk in turn, byte for byte, whatever falls at a
// piece's bound: generated lists, pieces of a few KB, every rule of the text
// lines near the bounds.
std::string SplitCase(std::mt19937& rng, bool lf_form, int variant) {
  std::string bytes;
  if (variant == 5) bytes += std::string(3000, '\0');  // NULs before the first line end
  const char* end = lf_form ? "\n" : "\r\n";
  bytes += std::string("  Name        Sysop       Phone") + end;
  for (int line = 0; bytes.size() < 60000; ++line) {
    const unsigned n = static_cast<unsigned>(rng() % 900);
    char text[96];
    std::snprintf(text, sizeof text, "Board %u  (303) %s-%04u  2400", n, n % 2 ? "555" : "556", n);
    bytes += text;
    switch (rng() % 12) {
      case 0:
        bytes += "\r";
        break;  // a lone CR
      case 1:
        bytes += "\n";
        break;  // a lone LF (ordinary in a PC file)
      case 2:
        bytes += "\n\r";
        break;  // and a CR right after it
      case 3:
        bytes += "\n\r\n\r";
        break;  // a run of them
      case 4:
        bytes += std::string(rng() % 40, '\0') + end;
        break;  // NULs before the end
      case 5:
        bytes += std::string("\r") + std::string(rng() % 5, '\0') + "\n";
        break;
      case 6:
        bytes += std::string(2500, '\0') + end;
        break;  // NULs across a bound
      case 7:
        bytes += end + std::string("NAME  SYSOP") + end;
        break;  // a header line
      default:
        bytes += end;
        break;
    }
    if (line == 300 && variant == 1) bytes += "late \x1A(303) 555-0001 gone\r\n";  // Ctrl-Z
    if (line == 200 && variant == 2) bytes += std::string(32767, 'x') + end;       // the longest
    if (line == 250 && variant == 3) bytes += std::string(32768, 'y') + end;       // too long
    if (line == 100 && variant == 4) bytes += std::string(9000, '\0');             // NULs only
  }
  return bytes;
}

TEST_F(ParallelWalkTest, ASplitFileGivesWhatAWalkInTurnGives) {
  std::mt19937 rng(7);
  const char* kVariants[] = {"plain",         "Ctrl-Z",      "longest line",
                             "line too long", "NUL stretch", "NULs first"};
  for (bool lf_form : {false, true}) {
    for (int variant = 0; variant < 6; ++variant) {
      SCOPED_TRACE(std::string(kVariants[variant]) + (lf_form ? ", LF" : ", PC"));
      Write("BIG.LST", SplitCase(rng, lf_form, variant));
      // Then every number the pieces may hold: those found only after a
      // Ctrl-Z are listed from here.
      std::string small = "Small  (303) 555-0999 x\r\n";
      for (unsigned n = 0; n < 900; ++n) {
        char text[64];
        std::snprintf(text, sizeof text, "Again %u  (303) %s-%04u\r\n", n, n % 2 ? "555" : "556",
                      n);
        small += text;
      }
      Write("SMALL.LST", small);
      for (bool smart : {false, true}) {
        const Result in_turn = Walk(1, smart);
        EXPECT_EQ(in_turn.stop.empty(), variant != 3) << in_turn.stop;
        for (uint64_t piece_bytes : {3000, 4096, 7000, 40000}) {
          EXPECT_TRUE(Walk(4, smart, "", "OUT.TXT", piece_bytes) == in_turn)
              << "pieces of " << piece_bytes << ", smart " << smart;
        }
      }
      // Among more lists than the walk asks sizes for: the worker that opens
      // it splits it.
      for (int extra = 0; extra < 20; ++extra) {
        Write("C" + std::to_string(100 + extra) + ".LST",
              "Companion (303) 555-0" + std::to_string(100 + extra) + "\r\n");
      }
      const Result in_turn = Walk(1, false);
      for (uint64_t piece_bytes : {3000, 7000}) {
        EXPECT_TRUE(Walk(4, false, "", "OUT.TXT", piece_bytes) == in_turn)
            << "among many, pieces of " << piece_bytes;
      }
      for (int extra = 0; extra < 20; ++extra) {
        fs::remove(root_ / ("C" + std::to_string(100 + extra) + ".LST"));
      }
    }
  }
}

#if !defined(_WIN32)
// A sparse list: its boards at the given offsets, holes (read as NULs, which
// count for nothing) between them, `size` bytes in all. False when the file
// system holds the holes as real blocks (no room to spend on that).
bool WriteSparse(const fs::path& path, const std::vector<uint64_t>& offsets, uint64_t size) {
  WriteFile(path, "");
  fs::resize_file(path, size);
  FILE* file = std::fopen(path.c_str(), "r+b");
  if (file == nullptr) return false;
  for (size_t i = 0; i < offsets.size(); ++i) {
    char line[64];
    const int length = std::snprintf(line, sizeof line, "Board %zu  (303) 555-%04zu  x\r\n", i, i);
    fseeko(file, static_cast<off_t>(offsets[i]), SEEK_SET);
    std::fwrite(line, 1, static_cast<size_t>(length), file);
  }
  std::fclose(file);
  struct stat held {};
  return ::stat(path.c_str(), &held) == 0 &&
         static_cast<uint64_t>(held.st_blocks) * 512 < (64u << 20);
}

bool OnTmpfs(const fs::path& path) {
  struct statfs held {};
  return ::statfs(path.c_str(), &held) == 0 && held.f_type == 0x01021994;  // TMPFS_MAGIC
}

// The lines of a sparse list are those of the same list without its holes:
// split into many pieces, nearly all of them without a line start, it is read
// in time linear in its size (each bound looked at by at most two pieces),
// and gives what a walk in turn gives.
TEST_F(ParallelWalkTest, ASparseListIsSplitAsItsBytesShow) {
  struct Case {
    uint64_t size;
    uint64_t piece_bytes;
    uint64_t step;  // between boards
  };
  std::vector<Case> cases = {{256ull << 20, 4096, 32ull << 20}};
  // 64 GiB, its boards 4 GiB apart, where the host gives the zeros of holes
  // fast (tmpfs; other file systems take ten times as long).
  if (!kSanitized && OnTmpfs(root_)) cases.push_back({64ull << 30, kPieceBytes, 4ull << 30});
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.size) + " bytes");
    std::vector<uint64_t> offsets;
    for (uint64_t at = 0; at < c.size - 100; at += c.step) offsets.push_back(at == 0 ? 0 : at - 7);
    offsets.push_back(c.size - 100);
    std::string dense;
    for (size_t i = 0; i < offsets.size(); ++i) {
      char line[64];
      std::snprintf(line, sizeof line, "Board %zu  (303) 555-%04zu  x\r\n", i, i);
      dense += line;
    }
    Write("SPARSE.LST", dense);
    const Result in_turn = Walk(1, false);
    EXPECT_EQ(in_turn.boards, static_cast<int>(offsets.size()));
    if (!WriteSparse(root_ / "SPARSE.LST", offsets, c.size)) {
      fs::remove(root_ / "SPARSE.LST");
      GTEST_SKIP() << "the file system holds no holes";
    }
    EXPECT_TRUE(Walk(8, false, "", "OUT.TXT", c.piece_bytes) == in_turn);
    fs::remove(root_ / "SPARSE.LST");
  }
}
#endif

}  // namespace
}  // namespace dialsift
