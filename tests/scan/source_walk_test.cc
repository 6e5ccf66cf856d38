// The source walk over many files: one lookup of the pattern's directory, and
// each listed file opened by the host entry found, whatever the case of the
// pattern and of the host names.
#include "scan/source_walk.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "platform/console_device.h"
#include "platform/file_system.h"
#include "platform/line_reader.h"
#include "scan/exchange_table.h"
#include "scan/listing.h"
#include "scan/number_matcher.h"
#include "scan/seen_number_table.h"
#include "screen/plain_console.h"
#include "support/listing_text.h"
#include "support/memory_console_device.h"
#include "support/memory_host.h"

namespace dialsift {
namespace {

struct WalkCount {
  std::string listing;
  // The host calls the walk made, by kind.
  uint64_t lists = 0;
  uint64_t stats = 0;
  uint64_t opens = 0;
  uint64_t reads = 0;
  uint64_t closes = 0;
  uint64_t file_stats = 0;
};

// A walk over files board0001.lst ... in /work/Lists (names in lower or upper
// case), each holding one local board.
WalkCount Walk(int files, bool upper_names, const std::string& pattern) {
  MemoryHost memory;
  memory.SetCurrentDirectory("/work");
  for (int i = 1; i <= files; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, upper_names ? "BOARD%04d.LST" : "board%04d.lst", i);
    char line[64];
    std::snprintf(line, sizeof line, "Board %d  303-555-%04d  x\r\n", i, i);
    memory.AddFile(std::string("/work/Lists/") + name, line);
  }
  FileSystem file_system(memory);
  MemoryConsoleDevice device;
  PlainConsole console(device);
  ExchangeTable exchanges;
  exchanges.Add("555");
  SeenNumberTable seen;
  using Operation = MemoryHost::Operation;
  const Operation kinds[] = {Operation::kList, Operation::kStat,  Operation::kOpenRead,
                             Operation::kRead, Operation::kClose, Operation::kFileStat};
  uint64_t before[6], after[6];
  {
    Listing listing(file_system.OpenForWriting("OUT.TXT", CodeAddress::Named("test")), console,
                    nullptr, false);
    NumberMatcher matcher("303", exchanges, seen, listing);
    for (int k = 0; k < 6; ++k) before[k] = memory.Count(kinds[k]);
    WalkSourceFiles(file_system, pattern, "OUT.TXT", matcher);
    for (int k = 0; k < 6; ++k) after[k] = memory.Count(kinds[k]);
    listing.End();
  }
  WalkCount count;
  count.listing = *memory.Contents("/work/OUT.TXT");
  count.lists = after[0] - before[0];
  count.stats = after[1] - before[1];
  count.opens = after[2] - before[2];
  count.reads = after[3] - before[3];
  count.closes = after[4] - before[4];
  count.file_stats = after[5] - before[5];
  return count;
}

TEST(SourceWalkTest, ListsThePatternsDirectoryOnceAndOpensEachFileOnce) {
  for (bool upper_names : {false, true}) {
    // With the listings it takes to resolve the directory part: one more for
    // each component whose exact-case spelling is not there.
    const struct {
      std::string pattern;
      uint64_t lists;
    } kPatterns[] = {{"LISTS\\*.LST", 2},
                     {"Lists/*.lst", 1},
                     {"\\WORK\\LISTS\\*.LST", 3},
                     {"C:\\work\\Lists\\BOARD*.*", 1}};
    for (const auto& [pattern, lists] : kPatterns) {
      SCOPED_TRACE(pattern + (upper_names ? " upper-case names" : " lower-case names"));
      WalkCount small = Walk(10, upper_names, pattern);
      WalkCount large = Walk(300, upper_names, pattern);
      // The directory is listed once, for any number of files.
      EXPECT_EQ(small.lists, lists);
      EXPECT_EQ(large.lists, lists);
      // Per further file: no Stat by name (the listing gives its kind), one
      // open, one look at the file opened, one read (it holds the size it
      // said), one close.
      EXPECT_EQ(large.stats - small.stats, 0u);
      EXPECT_EQ(large.opens - small.opens, 290u);
      EXPECT_EQ(large.file_stats - small.file_stats, 290u);
      EXPECT_EQ(large.reads - small.reads, 290u);
      EXPECT_EQ(large.closes - small.closes, 290u);
      EXPECT_EQ(small.opens, 10u);
      // Every file was read, in order, under its listed name.
      EXPECT_EQ(small.listing.substr(82, 29), "SOURCE FILE - BOARD0001.LST\r\n");
      size_t last = large.listing.find("SOURCE FILE - BOARD0300.LST\r\n");
      EXPECT_NE(last, std::string::npos);
      EXPECT_LT(large.listing.find("BOARD 299  303-555-0299"), last);
    }
  }
}

TEST(SourceWalkTest, AFileThatCannotBeOpenedStopsTheWalkAtItsOpen) {
  MemoryHost host;
  host.SetCurrentDirectory("/work");
  host.AddFile("/work/lists/a.lst", "a  303-555-0001  x\r\n");
  host.AddFile("/work/lists/b.lst", "b  303-555-0002  x\r\n");
  host.AddFile("/work/lists/c.lst", "c  303-555-0003  x\r\n");
  host.Fail("/work/lists/b.lst", MemoryHost::Operation::kOpenRead, HostErrorKind::kAccessDenied);
  FileSystem files(host);
  MemoryConsoleDevice device;
  PlainConsole console(device);
  ExchangeTable exchanges;
  exchanges.Add("555");
  SeenNumberTable seen;
  Listing listing(files.OpenForWriting("OUT.TXT", CodeAddress::Named("test")), console, nullptr,
                  false);
  NumberMatcher matcher("303", exchanges, seen, listing);
  try {
    WalkSourceFiles(files, "LISTS\\*.LST", "OUT.TXT", matcher);
    ADD_FAILURE() << "walked";
  } catch (const ErrorStop& stop) {
    EXPECT_EQ(stop.message(), "Path/File access error");
    EXPECT_EQ(stop.address().Text(), CodeAddress::Named("scan.walk-open").Text());
  }
  listing.End();
  // What the first file gave is kept; the second was never begun.
  EXPECT_EQ(*host.Contents("/work/OUT.TXT"), SourceFileHeader("A.LST") + "A  303-555-0001  X\r\n");
  EXPECT_EQ(seen.BoardsFound(), 1);
}

// A list that grows while it is read is read up to the size it reported
// when it was opened, by a walk in turn and by workers alike, read whole or
// split (among few lists, or among more than the walk asks sizes for).
TEST(SourceWalkTest, AGrowingListIsReadToTheSizeItHadWhenOpened) {
  std::string grown_list;
  for (int i = 0; i < 1500; ++i) {
    char line[64];
    std::snprintf(line, sizeof line, "Board %d  303-555-%04d  x\r\n", i, i);
    grown_list += line;
  }
  const std::string growth = "Late  303-555-9999  appended\r\nLater  303-555-9998  too\r\n";
  auto walk = [&](size_t workers, uint64_t piece_bytes, int companions, bool grows) {
    MemoryHost host;
    host.SetCurrentDirectory("/work");
    host.AddFile("/work/lists/grow.lst", grown_list);
    if (grows) host.GrowAtFirstRead("/work/lists/grow.lst", growth);
    for (int i = 0; i < companions; ++i) {
      host.AddFile("/work/lists/c" + std::to_string(i) + ".lst",
                   "c  303-556-" + std::to_string(1000 + i) + "  x\r\n");
    }
    FileSystem files(host);
    MemoryConsoleDevice device;
    PlainConsole console(device);
    ExchangeTable exchanges;
    exchanges.Add("555");
    exchanges.Add("556");
    SeenNumberTable seen(LocalNumberBits::For("303", exchanges));
    {
      Listing listing(files.OpenForWriting("OUT.TXT", CodeAddress::Named("test")), console, nullptr,
                      false);
      NumberMatcher matcher("303", exchanges, seen, listing);
      WalkSourceFiles(files, "LISTS\\*.LST", "OUT.TXT", matcher, workers, piece_bytes);
      listing.End();
    }
    return *host.Contents("/work/OUT.TXT") + "left out " + std::to_string(seen.LeftOut());
  };
  for (int companions : {1, 20}) {
    SCOPED_TRACE(std::to_string(companions) + " companions");
    const std::string unchanged = walk(1, kPieceBytes, companions, false);
    EXPECT_EQ(unchanged.find("APPENDED"), std::string::npos);
    EXPECT_EQ(walk(1, kPieceBytes, companions, true), unchanged);
    for (uint64_t piece_bytes : {uint64_t{4096}, uint64_t{10000}, kPieceBytes}) {
      EXPECT_EQ(walk(4, piece_bytes, companions, true), unchanged) << piece_bytes;
    }
  }
}

}  // namespace
}  // namespace dialsift
