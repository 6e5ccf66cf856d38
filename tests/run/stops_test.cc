// How runs stop: the destination guard, the cause on standard error, and a
// signal during the scan, in memory.
#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <string>
#include <vector>

#include "directory/dial_directory.h"
#include "platform/error_stop.h"
#include "platform/host_error.h"
#include "run/diagnostic_line.h"
#include "scan/listing.h"
#include "support/listing_text.h"
#include "support/memory_host.h"
#include "support/run_world.h"
#include "support/stop_line.h"

namespace dialsift {
namespace {

// Eighty equals signs, as long as the part of a destination that is judged, so the cases below get
// a listing cut short by taking fewer of them and a near miss by changing the last one.
const std::string kRule(80, '=');

// The carriage return comes first, with no line feed before it. The escape \xE1 takes in as many
// hex digits as follow it, so the space behind it matters: a digit or a letter from a to f there
// would become part of the byte.
const std::string kSmartStart = "\rDialsift Version 1.04\xE1 Smart Mode Run.\r\n";

// A host that speaks as Windows does: backslashes, no shell expansion, a
// code of its own for a kind found without one.
class WindowsWordsHost : public MemoryHost {
 public:
  // Works on a copy and changes the separators alone: NODIR/OUT.TXT becomes NODIR\OUT.TXT.
  std::string Shown(const std::string& path) const override {
    std::string shown = path;
    for (char& c : shown) c = c == '/' ? '\\' : c;
    return shown;
  }
  // This answer picks the hint for a refused destination. Where no shell expands patterns, advice
  // to quote them would be of no use, so the line asks for another listing name instead.
  bool ShellExpandsWildcards() const override { return false; }
  // One kind has a code here, which is enough to show that a stop built from a kind alone still
  // gets its reason through the host's code.
  int CodeOfKind(HostErrorKind kind) const override {
    return kind == HostErrorKind::kNotFound ? 2 : 0;
  }
};

// The same two stops are worded twice, without a host and with one, so a difference between the
// lines can come from the host alone and not from the stop.
TEST(DiagnosticLineTest, TheHostsWordsNameTheFileGiveTheReasonAndTheHint) {
  const WindowsWordsHost windows;
  // Built from the kind alone, with no code of the system, so that the host has to supply one.
  const ErrorStop missing(msg::kPathNotFound, CodeAddress::Named("test.stop"), "NODIR/OUT.TXT",
                          HostError{HostErrorKind::kNotFound});
  EXPECT_EQ(DiagnosticLine(missing),
            "dialsift: Path not found: NODIR/OUT.TXT: No such file or directory");
  // The code stands for the host's own text of it.
  EXPECT_EQ(DiagnosticLine(missing, &windows),
            "dialsift: Path not found: NODIR\\OUT.TXT: " + HostCodeReason(2));
  // No host error is given, so this line has no reason of the system to tell; what follows the
  // name is the hint.
  const ErrorStop exists(msg::kFileAlreadyExists, CodeAddress::Named("test.stop"), "LISTS/B.LST");
  EXPECT_NE(DiagnosticLine(exists).find("quote the source file pattern"), std::string::npos);
  EXPECT_EQ(DiagnosticLine(exists, &windows),
            "dialsift: File already exists: LISTS\\B.LST: not a listing of this program, so it is "
            "left as it is; give the listing another name");
}

TEST(DestinationGuardTest, KnowsHowAListingBegins) {
  // A start passes when it agrees with one of the two known beginnings for as far as both go,
  // which is why the empty string passes and a difference in case does not. The 79 signs with a
  // dash fail on the 80th byte. The zero byte is built with its length, because a plain "\0" would
  // make an empty string, and that case expects the opposite.
  const struct {
    std::string start;
    bool listing;
  } kCases[] = {
      {"", true},
      {kRule, true},
      {kRule + "\r\nSOURCE", true},  // only the first 80 bytes are read
      {"====", true},                // a listing cut short
      {"\r", true},
      {"\rDialsift", true},
      {kSmartStart.substr(0, 40), true},
      {"\rDialsift Version", true},
      {std::string(79, '=') + "-", false},
      {"=== notes", false},
      {"\n", false},
      {"\rDIALSIFT VERSION", false},
      {"Star Base  (303) 555-0142\r\n", false},
      {std::string("\0", 1), false},
  };
  for (const auto& c : kCases) EXPECT_EQ(BeginsAsListing(c.start), c.listing) << c.start;
}

class StopsTest : public ::testing::Test {
 protected:
  // One local board in DENVER.LST; METRO.LST adds a second one and a number in another area code.
  // Tests that loop over cases mostly build a RunWorld of their own in each pass, so that files
  // and failures set for one case do not reach the next.
  void SetUp() override {
    world.Add("LOCAL.TXT", "555\r\n");
    world.Add("DENVER.LST", "Star Base  (303) 555-0142  2400\r\n");
    world.Add("METRO.LST", "Metro bbs 303-555-0199 2400\r\nFar 719-555-0100\r\n");
  }
  std::string Screen() const { return world.screen_device.output; }

  // GoogleTest makes a new fixture object for each test, so what a run leaves here lasts for one
  // test.
  RunWorld world;
};

TEST_F(StopsTest, AnUnquotedPatternNeverOverwritesAList) {
  // "*.LST" unquoted reaches the program as every match: METRO.LST would be
  // the listing and SMART the mode.
  const std::string metro = *world.File("METRO.LST");
  for (const char* tail :
       {"303 LOCAL.TXT DENVER.LST METRO.LST S", "303 LOCAL.TXT DENVER.LST METRO.LST S TELIX"}) {
    SCOPED_TRACE(tail);
    // An error stop ends with status 255 throughout these tests; a stop by signal ends with 128
    // plus the signal's number.
    EXPECT_EQ(world.Run(tail), 255);
    EXPECT_TRUE(HasStopLine(Screen(), "File already exists"));
    EXPECT_EQ(world.File("METRO.LST"), metro);
    EXPECT_FALSE(world.File("dialsift.fon"));  // nothing created either
    EXPECT_TRUE(world.host.effects().empty());
    EXPECT_EQ(world.diagnostics.output,
              "dialsift: File already exists: METRO.LST: not a listing; quote the source file "
              "pattern so that the shell does not expand it\n");
    // Both passes run in the same world and the output adds up, so without this the second
    // comparison would meet the line of the first run too.
    world.diagnostics.output.clear();
  }
}

TEST_F(StopsTest, AnEarlierListingAnEmptyFileAndACutShortListingAreReplaced) {
  const std::string normal = SourceFileHeader("DENVER.LST") + "STAR BASE  (303) 555-0142  2400\r\n";
  // In order: nothing, a whole normal listing of two sources, a smart listing, a rule cut after 30
  // signs, and the five bytes "\rDial". The second is longer than the listing that replaces it, so
  // old bytes left at the end would show in the comparison.
  const std::string earlier[] = {
      "",
      normal + SourceFileHeader("OLD.LST"),
      kSmartStart + std::string(80, '-') + "\r\r\nOLD BBS (303) 555-0100\r\n",
      kRule.substr(0, 30),
      kSmartStart.substr(0, 5),
  };
  for (const std::string& old : earlier) {
    SCOPED_TRACE(old);
    world.Add("OUT.TXT", old);
    EXPECT_EQ(world.Run("303 LOCAL.TXT DENVER.LST OUT.TXT N"), 0);
    EXPECT_EQ(world.File("OUT.TXT"), normal);
  }
  // Checked once after the loop: the output adds up over the five runs, so a line from one of them
  // would still be here.
  EXPECT_EQ(world.diagnostics.output, "");
}

TEST_F(StopsTest, TheDestinationIsJudgedByWhatItHoldsAndADeviceByItsKind) {
  const std::string listing =
      SourceFileHeader("DENVER.LST") + "STAR BASE  (303) 555-0142  2400\r\n";
  // The add function takes the host because these destinations need more than a name and bytes: a
  // size that is reported wrongly or a kind of device. A null stop means that the run completes
  // and after holds the new listing; otherwise after repeats what was there before.
  const struct {
    const char* what;
    std::function<void(MemoryHost&)> add;  // puts the destination at /work/DEST
    const char* stop;                      // nullptr: the run completes
    std::string after;                     // the destination's bytes after the run
  } kCases[] = {
      // A regular file that reports size 0, as /proc files do.
      {"text reporting size 0", [](MemoryHost& h) { h.AddSizelessFile("DEST", "vm\n"); },
       "File already exists", "vm\n"},
      {"a listing reporting size 0",
       [](MemoryHost& h) { h.AddSizelessFile("DEST", kRule + "\r\nSOURCE FILE - OLD.LST\r\n"); },
       nullptr, listing},
      // Whatever a disk holds, even what looks like a listing, it stays.
      {"a block device",
       [](MemoryHost& h) { h.AddDevice("DEST", HostKind::kBlockDevice, kRule, 456); },
       "File already exists", kRule},
      {"an empty block device",
       [](MemoryHost& h) { h.AddDevice("DEST", HostKind::kBlockDevice, ""); },
       "File already exists", ""},
      // A character device or FIFO takes the listing as a stream: nothing
      // before is emptied or judged.
      {"a stream", [](MemoryHost& h) { h.AddDevice("DEST", HostKind::kStream, "sent before\n"); },
       nullptr, "sent before\n" + listing},
  };
  for (const auto& c : kCases) {
    for (const char* mode : {"N", "N TELIX"}) {
      SCOPED_TRACE(std::string(c.what) + ", " + mode);
      // A new world for each mode as well, since a run that completes leaves its own listing at
      // DEST, and the second mode would then judge that instead of the case's bytes.
      RunWorld fresh;
      fresh.Add("LOCAL.TXT", "555\r\n");
      fresh.Add("DENVER.LST", "Star Base  (303) 555-0142  2400\r\n");
      c.add(fresh.host);
      const int status = fresh.Run(std::string("303 LOCAL.TXT DENVER.LST DEST ") + mode);
      if (c.stop != nullptr) {
        EXPECT_EQ(status, 255);
        EXPECT_TRUE(HasStopLine(fresh.screen_device.output, c.stop));
        EXPECT_FALSE(fresh.File("dialsift.fon"));  // nothing created either
        EXPECT_TRUE(fresh.host.effects().empty());
      } else {
        EXPECT_EQ(status, 0) << fresh.screen_device.output;
      }
      // Compared in both outcomes. For the stream the old text stays in front of the listing,
      // which shows that it was neither emptied nor written over.
      EXPECT_EQ(fresh.host.Contents("/work/DEST"), c.after);
    }
  }
}

// Whichever is held, and whether the other file is there or not: the refused
// run creates and changes nothing.
TEST_F(StopsTest, AListingOrDirectoryLockedByAnotherRunIsPermissionDeniedAndNeitherChanges) {
  // A proper listing, so the guard has no reason to refuse it and the stop can come from the lock
  // alone.
  const std::string earlier = SourceFileHeader("OLD.LST");
  const std::string directory = DialHeaderBytes(1) + std::string(kDialEntrySize, 'd');
  // The last case has the directory held and no listing. A run that made OUT.TXT first and met the
  // lock afterwards would leave a new file behind, and the comparison of all files would catch it.
  const struct {
    const char* held;
    bool listing_there;
  } kCases[] = {{"OUT.TXT", true}, {"dialsift.fon", true}, {"dialsift.fon", false}};
  for (const auto& c : kCases) {
    const char* held = c.held;
    SCOPED_TRACE(testing::Message() << held << (c.listing_there ? "" : ", no listing yet"));
    RunWorld fresh;
    fresh.Add("LOCAL.TXT", "555\r\n");
    fresh.Add("DENVER.LST", "Star Base  (303) 555-0142  2400\r\n");
    if (c.listing_there) fresh.Add("OUT.TXT", earlier);
    fresh.Add("dialsift.fon", directory);
    fresh.host.HoldLock(held);
    // Taken after the files are added and the lock is held, so a difference later is the run's own
    // doing.
    const auto before = fresh.host.AllFiles();
    EXPECT_EQ(fresh.Run("303 LOCAL.TXT DENVER.LST OUT.TXT S TELIX"), 255);
    EXPECT_TRUE(HasStopLine(fresh.screen_device.output, "Permission denied"));
    EXPECT_TRUE(fresh.host.AllFiles() == before);
    EXPECT_EQ(fresh.File("dialsift.fon"), directory);
    EXPECT_TRUE(fresh.host.effects().empty());
    EXPECT_EQ(fresh.diagnostics.output, std::string("dialsift: Permission denied: ") + held +
                                            ": Locked by another program\n");
  }
}

// A file system without locks (ENOLCK from every lock the host has): the run
// writes its files unlocked and says so once, however it ends.
TEST_F(StopsTest, FilesThatCannotBeLockedAreWrittenUnlockedWithOneNote) {
  using Operation = MemoryHost::Operation;
  // One name and two names need different sentences ("was" and "it", "were" and "them"), so both
  // are spelled out in full.
  const struct {
    std::vector<const char*> unlocked;
    const char* note;
  } kCases[] = {
      {{"OUT.TXT"},
       "dialsift: OUT.TXT was written unlocked: the file system cannot lock files, "
       "so another run could have written to it at the same time\n"},
      {{"OUT.TXT", "dialsift.fon"},
       "dialsift: OUT.TXT and dialsift.fon were written unlocked: the file system cannot lock "
       "files, so another run could have written to them at the same time\n"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.unlocked.size());
    RunWorld fresh;
    fresh.Add("LOCAL.TXT", "555\r\n");
    fresh.Add("DENVER.LST", "Star Base  (303) 555-0142  2400\r\n");
    for (const char* name : c.unlocked) {
      fresh.host.Fail(std::string("/work/") + name, Operation::kLock, HostErrorKind::kNoLocks);
    }
    EXPECT_EQ(fresh.Run("303 LOCAL.TXT DENVER.LST OUT.TXT S TELIX"), 0);
    EXPECT_NE(fresh.File("OUT.TXT")->find("(303) 555-0142"), std::string::npos);
    // The whole output is compared, so a note given once for each file, or twice for one, fails
    // here.
    EXPECT_EQ(fresh.diagnostics.output, c.note);
  }
  // After an error stop, the note follows the cause.
  RunWorld stopped;
  stopped.Add("LOCAL.TXT", "555\r\n");
  stopped.Add("DENVER.LST", "Star Base  (303) 555-0142  2400\r\n");
  stopped.host.Fail("/work/OUT.TXT", Operation::kLock, HostErrorKind::kNoLocks);
  // The run gets past the missing lock and stops at this read, so there is both a cause and a note
  // to put in order.
  stopped.host.Fail("/work/DENVER.LST", Operation::kRead, HostErrorKind::kDeviceIo);
  EXPECT_EQ(stopped.Run("303 LOCAL.TXT DENVER.LST OUT.TXT N"), 255);
  const std::string note =
      "dialsift: OUT.TXT was written unlocked: the file system cannot lock files, so another run "
      "could have written to it at the same time\n";
  EXPECT_EQ(stopped.diagnostics.output,
            "dialsift: Device I/O error: DENVER.LST: Input/output error\n" + note);
  // After a signal, the note alone.
  RunWorld interrupted;
  interrupted.Add("LOCAL.TXT", "555\r\n");
  interrupted.Add("DENVER.LST", "Star Base  (303) 555-0142  2400\r\n");
  interrupted.host.Fail("/work/OUT.TXT", Operation::kLock, HostErrorKind::kNoLocks);
  interrupted.signals.arrive_signal = SIGTERM;
  // With SIGTERM as 15, its number on Linux, this is 143.
  EXPECT_EQ(interrupted.Run("303 LOCAL.TXT DENVER.LST OUT.TXT N"), 128 + SIGTERM);
  EXPECT_EQ(interrupted.diagnostics.output, note);
}

// A stop signal that ends a call waiting in the host (an open, a read) takes
// the stop path: what was found before is kept, and the run ends with the
// signal, not with the call's failure.
TEST_F(StopsTest, AStopSignalThatEndsAWaitingCallEndsTheRunWithItsListing) {
  using Operation = MemoryHost::Operation;
  // Two runs for each call: the first has A.LST alone and counts how often it polls for signals,
  // the second adds B.LST and uses that count to place the signal.
  for (Operation interrupted : {Operation::kOpenRead, Operation::kRead}) {
    SCOPED_TRACE(interrupted == Operation::kOpenRead ? "open" : "read");
    RunWorld first;
    first.Add("LOCAL.TXT", "555\r\n");
    first.Add("A.LST", "Star Base  (303) 555-0142  2400\r\n");
    ASSERT_EQ(first.Run("303 LOCAL.TXT *.LST OUT.TXT N"), 0);
    const std::string listing = *first.File("OUT.TXT");

    RunWorld cut;
    cut.Add("LOCAL.TXT", "555\r\n");
    cut.Add("A.LST", "Star Base  (303) 555-0142  2400\r\n");
    cut.Add("B.LST", "Metro bbs 303-555-0199 2400\r\n");
    // The failure alone would be an error stop. With the signal there as well, the run has to look
    // for the signal before it reports the failure.
    cut.host.Fail("/work/B.LST", interrupted, HostErrorKind::kInterrupted);
    cut.signals.arrive_signal = SIGTERM;
    // Up to B.LST both runs do the same work and poll equally often, so the first run's total is
    // the point where the second reaches the new file. The two worlds must therefore differ in
    // nothing else.
    cut.signals.arrive_after_polls = first.signals.polls;  // at B.LST, the call ended
    EXPECT_EQ(cut.Run("303 LOCAL.TXT *.LST OUT.TXT N"), 128 + SIGTERM);
    // Only the beginning is compared, as the run may have written more once it turned to B.LST.
    EXPECT_EQ(cut.File("OUT.TXT")->substr(0, listing.size()), listing);
    EXPECT_FALSE(HasStopLine(cut.screen_device.output));
    EXPECT_EQ(cut.diagnostics.output, "");
  }
}

TEST_F(StopsTest, ADirectoryAsTheExchangeListIsAnAccessError) {
  world.host.AddDirectory("/work/EXCH");
  EXPECT_EQ(world.Run("303 EXCH *.LST OUT.TXT N"), 255);
  EXPECT_TRUE(HasStopLine(Screen(), "Path/File access error"));
  EXPECT_EQ(Screen().find("DIALSIFT {areacode}"), std::string::npos);
  // The exchange list fails before the destination is made, so no empty listing is left behind.
  EXPECT_FALSE(world.File("OUT.TXT"));
  EXPECT_EQ(world.diagnostics.output, "dialsift: Path/File access error: EXCH: Is a directory\n");
}

TEST_F(StopsTest, TheCauseOfAStopGoesToStandardErrorAfterTheScreen) {
  // The rows also fix how names are written: a backslash in an argument comes out as a slash, and
  // the escape byte in a file name comes out as the four characters \x1B, so that it cannot act on
  // the terminal. 1E999 is beyond what a double can hold, hence the overflow.
  const struct {
    const char* tail;
    const char* diagnostic;
  } kCases[] = {
      {"303 LOCAL.TXT *.LST LOCKED.TXT N",
       "dialsift: Path/File access error: LOCKED.TXT: Permission denied"},
      {"303 LOCAL.TXT SUB\\*.LST OUT.TXT N",
       "dialsift: Path/File access error: SUB/A.LST: Permission denied"},
      {"303 LOCAL.TXT *.LST NODIR\\OUT.TXT N",
       "dialsift: Path not found: NODIR/OUT.TXT: No such file or directory"},
      {"303 LOCAL.TXT *.LST O\x1B[2J.TXT N", "dialsift: Bad file name: O\\x1B[2J.TXT"},
      {"303 LOCAL.TXT *.LST [INPUT] N", "dialsift: Input past end of file"},
      {"1E999 LOCAL.TXT *.LST OUT.TXT N", "dialsift: Overflow"},
      // Listing the pattern's folder fails: the folder as the host has it.
      {"303 LOCAL.TXT lists\\*.LST OUT.TXT N",
       "dialsift: Device I/O error: Lists: Input/output error"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.tail);
    // No list lies directly in the working folder, so "*.LST" matches nothing here. Rows with that
    // pattern must stop for their destination or their area code; one that did not stop would fail
    // on the status.
    RunWorld fresh;
    fresh.Add("LOCAL.TXT", "555\r\n");
    fresh.Add("SUB/A.LST", "a 303-555-0001\r\n");
    fresh.Add("Lists/B.LST", "b 303-555-0002\r\n");
    // The three failures are set for each row, but each is tied to its path and strikes where a
    // row goes there.
    fresh.host.Fail("/work/Lists", MemoryHost::Operation::kList, HostErrorKind::kDeviceIo);
    fresh.host.Fail("/work/LOCKED.TXT", MemoryHost::Operation::kOpenWrite,
                    HostErrorKind::kAccessDenied);
    fresh.host.Fail("/work/SUB/A.LST", MemoryHost::Operation::kOpenRead,
                    HostErrorKind::kAccessDenied);
    EXPECT_EQ(fresh.Run(c.tail), 255);
    EXPECT_EQ(fresh.diagnostics.output, std::string(c.diagnostic) + "\n");
    // The screen's own report is unchanged.
    EXPECT_TRUE(HasStopLine(fresh.screen_device.output));
  }
}

TEST_F(StopsTest, AReadErrorReportsTheReadingPlace) {
  // Both reads fail in the same way with the same text on the screen, so the address is what tells
  // a failed source list from a failed exchange list.
  const struct {
    const char* path;
    const char* place;
  } kCases[] = {{"/work/DENVER.LST", "scan.walk-read"}, {"/work/LOCAL.TXT", "scan.exchange-read"}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.path);
    RunWorld fresh;
    fresh.Add("LOCAL.TXT", "555\r\n");
    fresh.Add("DENVER.LST", "a 303-555-0001\r\n");
    fresh.host.Fail(c.path, MemoryHost::Operation::kRead, HostErrorKind::kDeviceIo);
    EXPECT_EQ(fresh.Run("303 LOCAL.TXT *.LST OUT.TXT N"), 255);
    EXPECT_TRUE(
        HasStopLine(fresh.screen_device.output, "Device I/O error", CodeAddress::Named(c.place)));
  }
}

TEST_F(StopsTest, ARunThatReadNoFileSaysSoOnStandardError) {
  // The world has no LISTS folder, yet this is no error: the run completes with status 0. The
  // pattern is reported as it was typed, with its backslash, unlike the paths of files in the
  // error lines.
  EXPECT_EQ(world.Run("303 LOCAL.TXT LISTS\\*.LST OUT.TXT N"), 0);
  EXPECT_EQ(world.diagnostics.output, "dialsift: no file matches LISTS\\*.LST\n");
  EXPECT_NE(Screen().find("[END OF RUN]"), std::string::npos);
  // The destination alone matching: named as skipped, and no file read.
  RunWorld only;
  only.Add("LOCAL.TXT", "555\r\n");
  EXPECT_EQ(only.Run("303 LOCAL.TXT *.TXT LOCAL.TXT N"), 255);  // refused: not a listing
  // Empty, so the guard lets it be replaced. Its name differs in case from the OUT.TXT of the
  // command, which shows that the comparison with the listing's name ignores case and that the
  // message gives the name as the host has it.
  only.Add("out.txt", "");
  EXPECT_EQ(only.Run("303 LOCAL.TXT OUT.TXT OUT.TXT N"), 0);
  // The refused run before wrote its own line into the same output, so the text up to the first
  // line feed is cut off.
  EXPECT_EQ(only.diagnostics.output.substr(only.diagnostics.output.find('\n') + 1),
            "dialsift: skipped out.txt: it has the listing's name\n"
            "dialsift: no file was read: the one file that matches OUT.TXT has the listing's "
            "name\n");
  // A run that read a file writes nothing there.
  RunWorld found;
  found.Add("LOCAL.TXT", "555\r\n");
  // An empty list still counts as a file that was read, so neither message is due.
  found.Add("A.LST", "");
  EXPECT_EQ(found.Run("303 LOCAL.TXT *.LST OUT.TXT S TELIX"), 0);
  EXPECT_EQ(found.diagnostics.output, "");
}

// A stop signal arriving at every read of a run: the listing is always a
// prefix of the complete run's, ending on a whole line, and the directory
// 64 zero bytes followed by whole entries of the complete run.
TEST_F(StopsTest, ASignalDuringTheScanKeepsWhatWasFound) {
  std::string many;
  // Ten lines of 27 bytes and thirty of 28 make 1110 bytes. Read by 100, A.LST takes 12 reads and
  // B.LST, with 22 bytes more, 12 as well. The reads end inside lines, so signals also come while
  // half a line is waiting.
  for (int i = 0; i < 40; ++i) {
    many += "Board " + std::to_string(i) + " bbs  303-555-" + std::to_string(1000 + i) + "\r\n";
  }
  const char* kTails[] = {"303 LOCAL.TXT *.LST OUT.TXT N", "303 LOCAL.TXT *.LST OUT.TXT S TELIX"};
  for (const char* tail : kTails) {
    RunWorld complete;
    complete.Add("LOCAL.TXT", "555\r\n");
    complete.Add("A.LST", many);
    complete.Add("B.LST", many + "New bbs 303-555-2000\r\n");
    complete.host.SetReadChunk(100);
    ASSERT_EQ(complete.Run(tail), 0);
    const std::string listing = *complete.File("OUT.TXT");
    // A normal run without TELIX has no directory; the empty string stands for that and ends each
    // pass below before the directory is looked at.
    const std::string fon = complete.File("dialsift.fon").value_or("");
    // The number of places where a signal can be seen, taken from the run that none interrupts.
    const int reads = complete.signals.polls;
    // Guards the loop below: with few polls it would pass while trying next to nothing.
    ASSERT_GT(reads, 20);
    for (int k = 0; k < reads; ++k) {
      SCOPED_TRACE(std::string(tail) + " signal after read " + std::to_string(k));
      RunWorld cut;
      cut.Add("LOCAL.TXT", "555\r\n");
      cut.Add("A.LST", many);
      cut.Add("B.LST", many + "New bbs 303-555-2000\r\n");
      // Must be the same as in the complete run, or k would count other places than those measured
      // there.
      cut.host.SetReadChunk(100);
      cut.signals.arrive_signal = SIGTERM;
      cut.signals.arrive_after_polls = k;
      EXPECT_EQ(cut.Run(tail), 128 + SIGTERM);
      EXPECT_FALSE(cut.signals.holding);
      // The listing has to exist even when the signal is there from the first poll; it may then be
      // empty.
      const std::string kept = *cut.File("OUT.TXT");
      EXPECT_LE(kept.size(), listing.size());
      EXPECT_EQ(listing.substr(0, kept.size()), kept);
      // For an empty string the size less 2 would wrap around and substr would throw.
      if (!kept.empty()) {
        EXPECT_EQ(kept.substr(kept.size() - 2), "\r\n");
      }
      EXPECT_FALSE(HasStopLine(cut.screen_device.output));
      EXPECT_EQ(cut.diagnostics.output, "");
      if (fon.empty()) continue;
      const std::string dial = *cut.File("dialsift.fon");
      // An assertion and not an expectation, because the size less 64 below would wrap around on a
      // shorter file.
      ASSERT_GE(dial.size(), 64u);
      EXPECT_EQ(dial.substr(0, 64), std::string(64, '\0'));
      // Entries are 86 bytes: a directory with three boards has 64 + 258 = 322, and a torn entry
      // leaves a remainder.
      EXPECT_EQ((dial.size() - 64) % 86, 0u);
      // Compares as much of the complete directory as the cut one holds. If the cut one were
      // longer, substr would give less and the comparison would fail.
      EXPECT_EQ(dial.substr(64), fon.substr(64, dial.size() - 64));
    }
  }
}

}  // namespace
}  // namespace dialsift
