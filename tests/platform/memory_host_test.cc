// What only the in-memory host can show: recorded effects and injected host
// failures reaching the program as the system's messages.
#include "support/memory_host.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/file_system.h"
#include "platform/line_reader.h"
#include "platform/line_writer.h"

namespace dialsift {
namespace {

using Operation = MemoryHost::Operation;
constexpr CodeAddress kAt = CodeAddress::Named("test.memory");

// Runs the action and returns the message of the ErrorStop it throws, checking on the way that the
// stop carries kAt. An action that ends normally gives "no stop", which equals none of the
// expected messages, so a missing stop fails the caller's comparison.
std::string StopMessage(const std::function<void()>& action) {
  try {
    action();
  } catch (const ErrorStop& stop) {
    EXPECT_EQ(stop.address().Text(), kAt.Text());
    return stop.message();
  }
  return "no stop";
}

TEST(MemoryHostTest, RecordsFilesCreatedAndEmptied) {
  MemoryHost host;
  host.AddFile("local.txt", "555\r\n");
  FileSystem files(host);
  // Nothing is called OUT.TXT yet, so this open creates it. The next one finds local.txt in spite
  // of the different case and empties it, which is why its effect shows the stored spelling.
  files.OpenForWriting("OUT.TXT", kAt)->Close();
  files.OpenForWriting("LOCAL.TXT", kAt)->Close();
  EXPECT_EQ(host.effects(),
            (std::vector<std::string>{"create /work/OUT.TXT", "empty /work/local.txt"}));
  EXPECT_EQ(host.Contents("/work/local.txt"), "");
  EXPECT_TRUE(host.Exists("OUT.TXT"));
}

// Claimed files are made only when written: a claim refused (a missing
// name claimed twice) creates nothing.
TEST(MemoryHostTest, AClaimCreatesNothingUntilTheFileIsWritten) {
  MemoryHost host;
  FileSystem files(host);
  std::unique_ptr<OutputFile> listing = files.ClaimForWriting("DIALSIFT.FON", kAt);
  // The names differ only in case and no file exists yet, so it is the claim still held by listing
  // that refuses the second one.
  EXPECT_EQ(StopMessage([&] { files.ClaimForWriting("dialsift.fon", kAt); }), "File already open");
  EXPECT_TRUE(host.effects().empty());
  listing->Empty();
  EXPECT_EQ(host.effects(), (std::vector<std::string>{"create /work/DIALSIFT.FON"}));
}

// A listed file whose name leads to a device or FIFO by the time it is
// opened is not read.
TEST(MemoryHostTest, AListedFileThatIsNoLongerARegularFileIsAnAccessError) {
  MemoryHost host;
  host.AddFile("A.LST", "Star Base 303-555-0142\r\n");
  FileSystem files(host);
  ASSERT_EQ(files.FindFirst("*.LST", kAt), "A.LST");
  // The device must take the name after FindFirst: the search has then seen a regular file, and
  // only OpenFound can notice the change.
  host.AddDevice("A.LST", HostKind::kStream, std::string(100, '\0'));
  EXPECT_EQ(StopMessage([&] { files.OpenFound(kAt); }), "Path/File access error");
}

TEST(MemoryHostTest, DiskFullKeepsTheWholeRecordsWrittenBefore) {
  MemoryHost host;
  // The limit of 9 bytes falls inside the second record: "hello " takes 6, so 3 of the 5 bytes of
  // "world" would fit. The contents must end at 6 bytes, not at "hello wor".
  host.Fail("OUT.TXT", Operation::kWrite, HostErrorKind::kDiskFull, 9);
  FileSystem files(host);
  std::unique_ptr<OutputFile> out = files.OpenForWriting("OUT.TXT", kAt);
  out->Write("hello ");
  out->Write("world");  // torn by the full disk: taken back
  // Only the close is wrapped, so neither Write above may throw; the failure has to come out here.
  EXPECT_EQ(StopMessage([&] { out->Close(); }), "Disk full");
  EXPECT_EQ(host.Contents("OUT.TXT"), "hello ");
}

TEST(MemoryHostTest, CloseAllKeepsBufferedBytes) {
  MemoryHost host;
  FileSystem files(host);
  std::unique_ptr<OutputFile> listing = files.OpenForWriting("OUT.TXT", kAt);
  std::unique_ptr<OutputFile> directory = files.OpenForWriting("dialsift.fon", kAt);
  WriteTextLine(*listing, "BOARD");
  directory->Write("entry");
  // CloseAll runs outside StopMessage, so it must not throw for this failing close, and the bytes
  // of both files must have arrived all the same.
  host.Fail("dialsift.fon", Operation::kClose, HostErrorKind::kDeviceIo);
  files.CloseAll();
  EXPECT_EQ(host.Contents("OUT.TXT"), "BOARD\r\n");
  EXPECT_EQ(host.Contents("dialsift.fon"), "entry");
  EXPECT_NO_THROW(listing->Close());  // already closed
}

TEST(MemoryHostTest, HostFailuresBecomeMessages) {
  const struct {
    Operation operation;
    HostErrorKind error;
    std::string message;
  } kCases[] = {
      {Operation::kOpenRead, HostErrorKind::kInUse, "Permission denied"},
      {Operation::kOpenRead, HostErrorKind::kAccessDenied, "Path/File access error"},
      {Operation::kOpenRead, HostErrorKind::kTooManyFiles, "Too many files"},
      {Operation::kOpenWrite, HostErrorKind::kReadOnly, "Path/File access error"},
      {Operation::kOpenWrite, HostErrorKind::kTooManyFiles, "Too many files"},
      {Operation::kRead, HostErrorKind::kDeviceIo, "Device I/O error"},
      {Operation::kList, HostErrorKind::kAccessDenied,
       "Path/File access error"},  // a directory on the way
  };
  for (const auto& c : kCases) {
    // A new host for each case, so that one injected failure does not carry over into the next.
    MemoryHost host;
    host.AddFile("lists/a.lst", "555\r\nmore");
    // In the read case 6 bytes arrive before the error: "555" with its line end and the first
    // letter of "more". The list failure is set on the directory, which is listed to match the
    // upper-case name below.
    host.Fail(c.operation == Operation::kList ? "lists" : "lists/a.lst", c.operation, c.error, 6);
    FileSystem files(host);
    std::string message = StopMessage([&] {
      if (c.operation == Operation::kOpenWrite) {
        files.OpenForWriting("lists\\a.lst", kAt);
        return;
      }
      // The open succeeds in the read case, so the file has to be read to its end for the error to
      // appear.
      LineReader reader(files.OpenForReading("LISTS\\A.LST", kAt), kAt);
      while (!reader.AtEnd()) reader.ReadLine();
    });
    EXPECT_EQ(message, c.message) << static_cast<int>(c.error);
  }
}

// A denied directory gives a search no match, whereas the same denial on the way to a named file
// is an access error in the test above. A device error stops the search as well.
TEST(MemoryHostTest, UnreadableDirectoryListsNothing) {
  MemoryHost host;
  host.AddFile("lists/a.lst");
  host.Fail("lists", Operation::kList, HostErrorKind::kAccessDenied);
  FileSystem files(host);
  EXPECT_EQ(files.FindFirst("lists\\*.*", kAt), "");
  host.Fail("lists", Operation::kList, HostErrorKind::kDeviceIo);
  EXPECT_EQ(StopMessage([&] { files.FindFirst("lists\\*.*", kAt); }), "Device I/O error");
}

}  // namespace
}  // namespace dialsift
