#include "scan/listing.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/console_device.h"
#include "platform/file_system.h"
#include "screen/plain_console.h"
#include "smart/smart_listing.h"
#include "support/memory_console_device.h"
#include "support/memory_host.h"

namespace dialsift {
namespace {

constexpr std::string_view kVersion{"1.04\xE1", 5};

class ListingTest : public ::testing::Test {
 protected:
  // The listing's bytes after a run that begins, reads one source file and
  // lists one board; the echo goes to device.
  std::string Write(bool smart) {
    Listing listing(files.OpenForWriting("OUT.TXT", CodeAddress::Named("test")), console, nullptr,
                    smart);
    listing.Begin(kVersion);
    listing.BeginSourceFile("A.LST");
    int16_t name_column = 0;
    listing.ListBoard("STAR BASE  (303) 555-0142", "3035550142", false, name_column);
    listing.End();
    console.Flush();
    return *host.Contents("/work/OUT.TXT");
  }

  MemoryHost host;
  FileSystem files{host};
  MemoryConsoleDevice device;
  PlainConsole console{device};
};

TEST_F(ListingTest, TheSmartRunHeaderGoesToTheFileUnchangedAndIsNotEchoed) {
  const std::string listing = Write(true);
  EXPECT_EQ(listing.substr(0, 124), SmartRunHeader(kVersion));
  EXPECT_EQ(device.output.find("Dialsift Version"), std::string::npos);
  EXPECT_NE(device.output.find("(303) 555-0142"), std::string::npos);
}

TEST_F(ListingTest, WhatItWritesFirstIsJudgedAListingHoweverShort) {
  // The destination guard and the writer agree: every start of a listing
  // written here, cut anywhere (a full disk, a stop), may be replaced, and the
  // same bytes changed at any place may not.
  for (bool smart : {false, true}) {
    const std::string listing = Write(smart);
    ASSERT_GE(listing.size(), kListingStartSize) << smart;
    const std::string start = listing.substr(0, kListingStartSize);
    for (size_t length = 0; length <= start.size(); ++length) {
      EXPECT_TRUE(BeginsAsListing(start.substr(0, length))) << smart << " " << length;
    }
    const size_t decided = smart ? kSmartRunHeaderStart.size() : kListingStartSize;
    for (size_t at = 0; at < decided; ++at) {
      std::string changed = start;
      changed[at] = 'x';
      EXPECT_FALSE(BeginsAsListing(changed)) << smart << " " << at;
    }
  }
}

}  // namespace
}  // namespace dialsift
