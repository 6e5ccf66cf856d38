/*
 * Fills a HostListing with entries of differing completeness, then reads every one back by index
 * after each change made to the listing. The expected rows sit in a parallel vector, so an entry
 * that takes over a neighbour's name, path or short name shows up as a mismatch at its own index.
 */
#include "platform/host.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dialsift {
namespace {

struct Listed {
  std::string name;
  bool hidden;
  std::optional<HostKind> kind;
  std::optional<uint64_t> size;
  std::string path;
  std::string short_name;
};

// A size mismatch leaves this function at once, so the loop cannot index past the end of the
// listing; the calling test still goes on.
void ExpectListing(const HostListing& listing, const std::vector<Listed>& expected) {
  ASSERT_EQ(listing.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(expected[i].name);
    EXPECT_EQ(listing.name(i), expected[i].name);
    EXPECT_EQ(listing.hidden(i), expected[i].hidden);
    EXPECT_EQ(listing.kind(i), expected[i].kind);
    EXPECT_EQ(listing.file_size(i), expected[i].size);
    EXPECT_EQ(listing.path(i), expected[i].path);
    EXPECT_EQ(listing.short_name(i), expected[i].short_name);
  }
}

// Every entry gives back what was added, whatever it came with, also after
// others around it are taken out and a Stat has settled what was left unsaid.
TEST(HostListingTest, EntriesKeepWhatTheyWereListedWith) {
  const std::vector<Listed> entries = {
      {"a.lst", false, HostKind::kFile, 2000, "", ""},
      {".hidden", true, HostKind::kFile, 0, "", ""},
      {"Long list name.lst", false, HostKind::kFile, 5, "C:/own/Long list name.lst",
       "LONGLI~1.LST"},
      {"sub", false, HostKind::kDirectory, std::nullopt, "", ""},
      {"link.lst", false, std::nullopt, std::nullopt, "", "LINK~1.LST"},
      {"", false, HostKind::kOther, std::nullopt, "C:/own/dev", ""},
      {"z.lst", false, HostKind::kFile, uint64_t{1} << 40, "", ""},
  };
  HostListing listing;
  for (const Listed& entry : entries) {
    listing.Add(entry.name, entry.hidden, entry.kind, entry.size, entry.path, entry.short_name);
  }
  ExpectListing(listing, entries);

  // The predicate is given the indices from before the removal: 0, 2, 4 and 6 stay, in order, and
  // become 0 to 3.
  listing.KeepOnly([](size_t i) { return i != 1 && i != 3 && i != 5; });
  std::vector<Listed> kept = {entries[0], entries[2], entries[4], entries[6]};
  ExpectListing(listing, kept);

  // Index 2 is now link.lst, the entry added with neither kind nor size.
  listing.Settle(2, HostKind::kFile, 77);
  kept[2].kind = HostKind::kFile;
  kept[2].size = 77;
  ExpectListing(listing, kept);

  listing.KeepOnly([](size_t) { return false; });
  EXPECT_TRUE(listing.empty());
}

}  // namespace
}  // namespace dialsift
