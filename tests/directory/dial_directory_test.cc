/*
 * Drives the dialing-directory writer over an in-memory host and checks the file it leaves, both
 * byte for byte and through the independent reader in fon_reader.h. A normal run opens the
 * directory, appends the entries, writes the header with the final count and then closes; the file
 * is compared only after that. The header's 64 bytes come first in the file but are filled last,
 * so they are zero until WriteDialHeader. The closing tests make the open or a write fail and
 * expect an ErrorStop.
 */
#include "directory/dial_directory.h"

#include <gtest/gtest.h>

#include <string>

#include "directory/fon_reader.h"
#include "platform/error_stop.h"
#include "platform/file_system.h"
#include "support/memory_host.h"

namespace dialsift {
namespace {

constexpr const char* kFon = "/work/dialsift.fon";

// Pads with spaces to the 40 columns that ExtractBoardName always returns; a longer name would be
// cut there.
std::string BoardName(std::string name) {
  name.resize(40, ' ');
  return name;
}

class DialDirectoryTest : public ::testing::Test {
 protected:
  std::string Fon() const { return host_.Contents(kFon).value_or("<missing>"); }

  // Must stay above files_, which is built from it: members are initialized in the order of
  // declaration.
  MemoryHost host_;
  FileSystem files_{host_};
};

TEST_F(DialDirectoryTest, NoBoardsGivesTheHeaderAlone) {
  std::unique_ptr<DialDirectory> dial = DialDirectory::Open(files_);
  dial->WriteDialHeader(dial->entries());
  dial->Close();
  EXPECT_EQ(Fon(), DialHeaderBytes(0));
  fon::Parse parse = fon::ReadDirectory(Fon());
  EXPECT_EQ(parse.error, "");
  EXPECT_EQ(parse.directory.count, 0);
}

TEST_F(DialDirectoryTest, EntriesInOrderThenTheHeader) {
  std::unique_ptr<DialDirectory> dial = DialDirectory::Open(files_);
  dial->AppendDialEntry(BoardName("STAR BASE"), "3035550142");
  dial->AppendDialEntry(BoardName(""), "3035560001");
  // Padded, this name has 2 spaces before and 33 after. The reader refuses outer spaces, so its
  // empty error also shows that they were trimmed.
  dial->AppendDialEntry(BoardName("  ZEBRA  "), "3035559999");
  EXPECT_EQ(dial->entries(), 3);
  dial->WriteDialHeader(dial->entries());
  dial->Close();

  std::string fon = Fon();
  EXPECT_EQ(fon.size(), kDialHeaderSize + 3 * kDialEntrySize);
  EXPECT_EQ(fon.substr(0, 64), DialHeaderBytes(3));
  EXPECT_EQ(fon[0], '\x1A');
  fon::Parse parse = fon::ReadDirectory(fon);
  // Stops here on an error, because the reader then returns no entries and the indexing below
  // would run past the end.
  ASSERT_EQ(parse.error, "");
  ASSERT_EQ(parse.directory.entries.size(), 3u);
  EXPECT_EQ(parse.directory.entries[0].name, "STAR BASE");
  // The area code 303 is not stored; the field holds the last seven digits only.
  EXPECT_EQ(parse.directory.entries[0].number, "555-0142");
  EXPECT_EQ(parse.directory.entries[1].name, "");
  EXPECT_EQ(parse.directory.entries[1].number, "556-0001");
  EXPECT_EQ(parse.directory.entries[2].name, "ZEBRA");
}

TEST_F(DialDirectoryTest, WithoutWriteDialHeaderTheHeaderStaysZero) {
  std::unique_ptr<DialDirectory> dial = DialDirectory::Open(files_);
  dial->AppendDialEntry(BoardName("ONE"), "3035550142");
  dial->Close();
  std::string fon = Fon();
  EXPECT_EQ(fon.size(), kDialHeaderSize + kDialEntrySize);
  EXPECT_EQ(fon.substr(0, 64), std::string(64, '\0'));
  EXPECT_EQ(fon.substr(64), DialEntryBytes(BoardName("ONE"), "3035550142"));
  EXPECT_NE(fon::ReadDirectory(fon).error, "");
}

TEST_F(DialDirectoryTest, ALongerOldFileIsReplacedEntirely) {
  // A directory of an earlier run with three entries.
  std::string earlier = DialHeaderBytes(3);
  for (int i = 0; i < 3; ++i) earlier += DialEntryBytes(BoardName("OLD"), "3035550000");
  // The old file is 64 + 3 * 86 = 322 bytes and the new one 150, so a tail left behind would break
  // the comparison of the whole file.
  host_.AddFile(kFon, earlier);
  std::unique_ptr<DialDirectory> dial = DialDirectory::Open(files_);
  dial->AppendDialEntry(BoardName("ONE"), "3035550142");
  dial->WriteDialHeader(dial->entries());
  dial->Close();
  EXPECT_EQ(Fon(), DialHeaderBytes(1) + DialEntryBytes(BoardName("ONE"), "3035550142"));
}

TEST_F(DialDirectoryTest, ListingOfTheSameNameStopsTheRun) {
  // Held open through the test; the names differ in case alone and mean one file.
  std::unique_ptr<OutputFile> listing =
      files_.OpenForWriting("DIALSIFT.FON", CodeAddress::Named("run.listing"));
  try {
    DialDirectory::Open(files_);
    FAIL() << "no error stop";
  } catch (const ErrorStop& stop) {
    EXPECT_EQ(stop.message(), msg::kFileAlreadyOpen);
    EXPECT_EQ(stop.address().Text(), CodeAddress::Named("directory.open").Text());
  }
}

TEST_F(DialDirectoryTest, ReadOnlyFileStopsWithAccessError) {
  host_.Fail(kFon, MemoryHost::Operation::kOpenWrite, HostErrorKind::kAccessDenied);
  try {
    DialDirectory::Open(files_);
    FAIL() << "no error stop";
  } catch (const ErrorStop& stop) {
    EXPECT_EQ(stop.message(), msg::kAccessError);
  }
}

TEST_F(DialDirectoryTest, DiskFullKeepsWhatWasWritten) {
  // The limit is 64 + 86 = 150 bytes, so the header space and the first entry fit and the second
  // does not.
  host_.Fail(kFon, MemoryHost::Operation::kWrite, HostErrorKind::kDiskFull,
             kDialHeaderSize + kDialEntrySize);
  std::unique_ptr<DialDirectory> dial = DialDirectory::Open(files_);
  // Covers every call through Close, so the test does not fix which one reports the full disk.
  try {
    dial->AppendDialEntry(BoardName("ONE"), "3035550142");
    dial->AppendDialEntry(BoardName("TWO"), "3035550143");
    dial->WriteDialHeader(dial->entries());
    dial->Close();
    FAIL() << "no error stop";
  } catch (const ErrorStop& stop) {
    EXPECT_EQ(stop.message(), msg::kDiskFull);
  }
  files_.CloseAll();
  EXPECT_EQ(Fon(), std::string(64, '\0') + DialEntryBytes(BoardName("ONE"), "3035550142"));
}

}  // namespace
}  // namespace dialsift
