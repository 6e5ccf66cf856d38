// The source walk over many files: one lookup of the pattern's directory, and
// each listed file opened by the host entry found, whatever the case of the
// pattern and of the host names.
#include "scan/source_walk.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <map>

#include "platform/console_device.h"
#include "platform/file_system.h"
#include "platform/line_reader.h"
#include "scan/exchange_table.h"
#include "scan/number_matcher.h"
#include "scan/seen_number_table.h"
#include "screen/plain_console.h"
#include "support/memory_host.h"

namespace dialsift {
namespace {

// Counts the host calls on their way to the in-memory host.
class CountingHost : public Host {
 public:
  explicit CountingHost(Host& host) : host_(host) {}
  int List(const std::string& directory, std::vector<std::string>& names) override {
    ++lists[directory];
    return host_.List(directory, names);
  }
  int Stat(const std::string& path, HostStat& out) override {
    ++stats;
    return host_.Stat(path, out);
  }
  int OpenRead(const std::string& path, std::unique_ptr<HostFile>& out) override {
    ++opens;
    return host_.OpenRead(path, out);
  }
  int OpenWrite(const std::string& path, std::unique_ptr<HostFile>& out) override {
    return host_.OpenWrite(path, out);
  }
  std::string Root() const override { return host_.Root(); }
  size_t MaxPath() const override { return host_.MaxPath(); }

  std::map<std::string, int> lists;
  int stats = 0;
  int opens = 0;

 private:
  Host& host_;
};

struct WalkCount {
  std::string listing;
  int lists = 0;  // List calls of any directory
  int stats = 0;
  int opens = 0;
  int lists_of_directory = 0;  // List calls of the listed directory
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
  CountingHost host(memory);
  FileSystem file_system(host);
  MemoryConsoleDevice device;
  PlainConsole console(device);
  ExchangeTable exchanges;
  exchanges.Add("555");
  SeenNumberTable seen;
  {
    auto listing = file_system.OpenForWriting("OUT.TXT", CodeAddress::Named("test"));
    NumberMatcher matcher("303", exchanges, seen,
                          ListingTargets{*listing, console, nullptr, false});
    host.lists.clear();
    host.stats = host.opens = 0;
    WalkSourceFiles(file_system, pattern, "OUT.TXT", matcher);
    listing->Close();
  }
  WalkCount count;
  count.listing = *memory.Contents("/work/OUT.TXT");
  for (const auto& [directory, calls] : host.lists) count.lists += calls;
  count.lists_of_directory = host.lists["/work/Lists"] + host.lists["Lists"];
  count.stats = host.stats;
  count.opens = host.opens;
  return count;
}

TEST(SourceWalkTest, ListsThePatternsDirectoryOnceAndOpensEachFileOnce) {
  for (bool upper_names : {false, true}) {
    for (const std::string pattern :
         {"LISTS\\*.LST", "lists/*.lst", "\\WORK\\LISTS\\*.LST", "C:\\work\\lists\\BOARD*.*"}) {
      SCOPED_TRACE(pattern + (upper_names ? " upper-case names" : " lower-case names"));
      WalkCount small = Walk(10, upper_names, pattern);
      WalkCount large = Walk(300, upper_names, pattern);
      EXPECT_EQ(small.lists_of_directory, 1);
      EXPECT_EQ(large.lists_of_directory, 1);
      // Resolving the directory part costs the same for any number of files.
      EXPECT_EQ(large.lists, small.lists);
      EXPECT_EQ(large.opens - small.opens, 290);
      EXPECT_EQ(large.stats - small.stats, 290);
      EXPECT_EQ(small.opens, 10);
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
  host.Fail("/work/lists/b.lst", MemoryHost::Operation::kOpenRead, EACCES);
  FileSystem files(host);
  MemoryConsoleDevice device;
  PlainConsole console(device);
  ExchangeTable exchanges;
  exchanges.Add("555");
  SeenNumberTable seen;
  auto listing = files.OpenForWriting("OUT.TXT", CodeAddress::Named("test"));
  NumberMatcher matcher("303", exchanges, seen, ListingTargets{*listing, console, nullptr, false});
  try {
    WalkSourceFiles(files, "LISTS\\*.LST", "OUT.TXT", matcher);
    ADD_FAILURE() << "walked";
  } catch (const ErrorStop& stop) {
    EXPECT_EQ(stop.message(), "Path/File access error");
    EXPECT_EQ(stop.address().Text(), CodeAddress::Named("scan.walk-open").Text());
  }
  listing->Close();
  // What the first file gave is kept; the second was never begun.
  EXPECT_EQ(*host.Contents("/work/OUT.TXT"), std::string(80, '=') + "\r\nSOURCE FILE - A.LST\r\n" +
                                                 std::string(80, '-') +
                                                 "\r\nA  303-555-0001  X\r\n");
  EXPECT_EQ(seen.BoardsFound(), 1);
}

}  // namespace
}  // namespace dialsift
