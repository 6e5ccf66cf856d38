// The built program as a process: what a shell, a signal, a closed stream or a
// file-size limit does to a run, and what it writes on standard error.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "support/posix_run.h"
#include "support/sanitized.h"
#include "support/scratch_directory.h"
#include "support/stop_line.h"

namespace dialsift {
namespace {

namespace fs = std::filesystem;

// 1000 local boards on lines of about 8 KB: a listing of about 8 MB, far more
// than a pipe and the program's buffers hold.
std::string BigList() {
  std::string list;
  const std::string filler(8000, 'x');
  for (int n = 0; n < 1000; ++n) {
    char number[32];
    std::snprintf(number, sizeof number, "B%04d 303-555-%04d ", n, n);
    list += number + filler + "\r\n";
  }
  return list;
}

bool EndsOnAWholeLine(const std::string& listing) {
  return listing.size() >= 2 && listing.compare(listing.size() - 2, 2, "\r\n") == 0;
}

class ProcessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::copy(fs::path(DIALSIFT_FIXTURES) / "normal" / "input", dir_, fs::copy_options::recursive);
  }

  void Write(const std::string& name, const std::string& bytes) { WriteFile(dir_ / name, bytes); }
  std::string File(const std::string& name) const { return ReadFile(dir_ / name); }
  std::string Expected(const std::string& file) const {
    return ReadFile(fs::path(DIALSIFT_FIXTURES) / "normal" / "expected" / file);
  }

  // Runs the shell text in the scratch directory; "$D" stands for the
  // program. Standard output and error are kept unless the text redirects
  // them. Gives the shell's exit status.
  int Shell(const std::string& text) {
    const int status = RunShellIn(
        dir_, "D='" DIALSIFT_BINARY "' && { " + text + "; } </dev/null >.stdout 2>.stderr");
    stdout_ = File(".stdout");
    stderr_ = File(".stderr");
    return status;
  }

  // Starts the program with the arguments, standard output and error to
  // files, standard input from /dev/null; gives its process id.
  pid_t Spawn(const std::vector<std::string>& arguments) {
    pid_t child = fork();
    if (child == 0) {
      if (chdir(dir_.c_str()) != 0) _exit(126);
      int in = open("/dev/null", O_RDONLY);
      int out = open(".stdout", O_WRONLY | O_CREAT | O_TRUNC, 0644);
      int err = open(".stderr", O_WRONLY | O_CREAT | O_TRUNC, 0644);
      dup2(in, 0);
      dup2(out, 1);
      dup2(err, 2);
      rlimit no_core = {0, 0};
      setrlimit(RLIMIT_CORE, &no_core);
      std::vector<char*> argv = {const_cast<char*>(DIALSIFT_BINARY)};
      for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      execv(DIALSIFT_BINARY, argv.data());
      _exit(127);
    }
    if (child > 0) started_.push_back(child);
    return child;
  }
  // Waits (up to a minute) for the child to end and gives its wait status;
  // one that has not ended by then is killed, and the status is -1.
  int Reap(pid_t child) {
    int status = 0;
    for (int tries = 0; tries < 6000; ++tries) {
      if (waitpid(child, &status, WNOHANG) == child) {
        started_.erase(std::find(started_.begin(), started_.end(), child));
        return status;
      }
      usleep(10000);
    }
    return -1;
  }
  // A test that failed before its child ended leaves no program running.
  void TearDown() override {
    for (pid_t child : started_) {
      kill(child, SIGKILL);
      waitpid(child, nullptr, 0);
    }
  }

  ScratchDirectory scratch_{"process"};
  const fs::path& dir_ = scratch_.path();
  std::vector<pid_t> started_;
  std::string stdout_;
  std::string stderr_;
};

TEST_F(ProcessTest, AnUnquotedPatternIsRefusedAndEveryListKeepsItsBytes) {
  const std::string lists[] = {"ALPHA.LST", "BETA.LST", "GAMMA.LST"};
  std::vector<std::string> before;
  for (const std::string& name : lists) before.push_back(File(name));
  // The shell makes this "303 LOCAL.TXT ALPHA.LST BETA.LST GAMMA.LST OUT.TXT N":
  // BETA.LST would be the listing.
  EXPECT_EQ(Shell("\"$D\" 303 LOCAL.TXT *.LST OUT.TXT N"), 255);
  for (size_t i = 0; i < before.size(); ++i) EXPECT_EQ(File(lists[i]), before[i]) << lists[i];
  EXPECT_FALSE(fs::exists(dir_ / "OUT.TXT"));
  EXPECT_TRUE(HasStopLine(stdout_, "File already exists"));
  EXPECT_EQ(stderr_,
            "dialsift: File already exists: BETA.LST: taken as the listing, but more than the "
            "mode word follows it (\"GAMMA.LST OUT.TXT N\"): an unquoted pattern the shell "
            "expanded, or a name with a space left unquoted; quote it (nothing was changed)\n");
  // Quoted, the run goes through, and a rerun replaces its own listing.
  for (int run = 0; run < 2; ++run) {
    EXPECT_EQ(Shell("\"$D\" 303 LOCAL.TXT '*.LST' OUT.TXT N"), 0);
    EXPECT_EQ(File("OUT.TXT"), Expected("OUT.TXT"));
    EXPECT_EQ(stderr_, "");
  }
}

// What the shell makes of a command line: an unquoted pattern becomes names,
// quotes keep a name with a space whole and a "~" as typed.
TEST_F(ProcessTest, AnExpandedPatternChangesNothingAndAQuotedNameIsOneParameter) {
  fs::rename(dir_ / "ALPHA.LST", dir_ / "a.lst");
  fs::rename(dir_ / "GAMMA.LST", dir_ / "c.lst");
  fs::remove(dir_ / "BETA.LST");
  EXPECT_EQ(Shell("\"$D\" 303 LOCAL.TXT a.lst b.lst N"), 0);  // an earlier listing
  std::map<std::string, std::string> before;
  for (const auto& entry : fs::directory_iterator(dir_)) {
    before[entry.path().filename()] = ReadFile(entry.path());
  }
  // a.lst b.lst c.lst new.lst S: b.lst would be replaced.
  EXPECT_EQ(Shell("\"$D\" 303 LOCAL.TXT *.lst new.lst S"), 255);
  EXPECT_TRUE(HasStopLine(stdout_, "File already exists"));
  EXPECT_EQ(stderr_,
            "dialsift: File already exists: b.lst: taken as the listing, but more than the mode "
            "word follows it (\"c.lst new.lst S\"): an unquoted pattern the shell expanded, "
            "or a name with a space left unquoted; quote it (nothing was changed)\n");
  for (const auto& [name, bytes] : before) {
    if (name[0] != '.') {
      EXPECT_EQ(File(name), bytes) << name;
    }
  }
  EXPECT_FALSE(fs::exists(dir_ / "new.lst"));

  // Quoted, a name with a space is the listing, and "~" the home folder.
  fs::create_directory(dir_ / "home");
  fs::copy(dir_ / "LOCAL.TXT", dir_ / "home" / "my local.txt");
  EXPECT_EQ(Shell("HOME=\"$PWD/home\" \"$D\" 303 '~/my local.txt' '*.lst' 'my out.txt' N"), 0);
  EXPECT_EQ(stderr_, "");
  EXPECT_NE(File("my out.txt").find("SOURCE FILE - A.LST"), std::string::npos);
  EXPECT_FALSE(fs::exists(dir_ / "my"));
}

TEST_F(ProcessTest, TheCauseOfAStopAndAnEmptyWalkGoToStandardError) {
  EXPECT_EQ(Shell("\"$D\" 303 LOCAL.TXT 'NONE/*.LST' OUT.TXT N"), 0);
  EXPECT_EQ(stderr_, "dialsift: no file matches NONE/*.LST\n");
  fs::create_directory(dir_ / "Lists");
  EXPECT_EQ(Shell("\"$D\" 303 LOCAL.TXT 'lists' OUT.TXT N"), 0);
  EXPECT_EQ(stderr_,
            "dialsift: no file matches lists: it is a folder; give lists/* to read its "
            "files\n");
  EXPECT_EQ(stdout_.find("dialsift:"), std::string::npos);

  fs::create_directory(dir_ / "EXCH");
  EXPECT_EQ(Shell("\"$D\" 303 EXCH '*.LST' OUT.TXT N"), 255);
  EXPECT_TRUE(HasStopLine(stdout_, "Path/File access error"));
  EXPECT_EQ(stderr_, "dialsift: Path/File access error: EXCH: Is a directory\n");

  // A list the user may not read; as root, the run is made as nobody.
  fs::remove(dir_ / "OUT.TXT");
  fs::permissions(dir_, fs::perms::all);
  fs::permissions(dir_ / "BETA.LST", fs::perms::none);
  const std::string as_user =
      getuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups " : "";
  if (!as_user.empty() && Shell(as_user + "\"$D\" --version") != 0) {
    GTEST_SKIP() << "running as root, and the program cannot be run as nobody";
  }
  EXPECT_EQ(Shell(as_user + "\"$D\" 303 LOCAL.TXT '*.LST' OUT.TXT N"), 255);
  EXPECT_EQ(stderr_, "dialsift: Path/File access error: BETA.LST: Permission denied\n");
  EXPECT_NE(File("OUT.TXT").find("SOURCE FILE - ALPHA.LST"), std::string::npos);
}

TEST_F(ProcessTest, EveryMatchingListIsReadInTheSortedOrderAndASkippedOneIsNamed) {
  // Names a PC could not hold, two names equal once upper-cased, and the
  // listing's name, in a folder of mixed case.
  const struct {
    const char* name;
    const char* board;
  } kLists[] = {
      {"list[2].lst", "Bracket 303-555-0005"},
      {"c++.lst", "Plus 303-555-0003"},
      {"a.lst", "Small 303-555-0002"},
      {"Denver, CO.lst", "Comma 303-555-0004"},
      {"A.LST", "Capital 303-555-0001"},
      {"out.txt", "Skipped 303-555-0009"},
      {"b\\ack.lst", "Backslash 303-555-0006"},
      // Control bytes (a LF, an ESC) and a byte a terminal may take as CSI.
      {"\x01"
       "c\ntrl\x1B\x9B.lst",
       "Control 303-555-0007"},
  };
  fs::create_directory(dir_ / "Lists");
  for (const auto& list : kLists) {
    Write(std::string("Lists/") + list.name, std::string(list.board) + "\r\n");
  }
  EXPECT_EQ(Shell("\"$D\" 303 local.txt 'lists/*' out.txt N"), 0);
  // Each under its upper-cased name, in the byte order of those (the control
  // byte first, written as '?', the screen showing its glyph); A.LST before
  // a.lst, the byte order of their host names.
  const std::string listing = File("out.txt");  // created as typed
  EXPECT_FALSE(fs::exists(dir_ / "OUT.TXT"));
  size_t at = 0;
  for (const char* line :
       {"SOURCE FILE - ?C?TRL?\x9B.LST", "CONTROL 303-555-0007", "SOURCE FILE - A.LST",
        "CAPITAL 303-555-0001", "SOURCE FILE - A.LST", "SMALL 303-555-0002",
        "SOURCE FILE - B\\ACK.LST", "BACKSLASH 303-555-0006", "SOURCE FILE - C++.LST",
        "PLUS 303-555-0003", "SOURCE FILE - DENVER, CO.LST", "COMMA 303-555-0004",
        "SOURCE FILE - LIST[2].LST", "BRACKET 303-555-0005"}) {
    at = listing.find(std::string("\r\n") + line + "\r\n", at);
    ASSERT_NE(at, std::string::npos) << line << " in\n" << listing;
  }
  EXPECT_EQ(listing.find("SKIPPED"), std::string::npos);
  EXPECT_NE(stdout_.find("SOURCE FILE - \u263AC\u25D9TRL\u2190\u00A2.LST\n"), std::string::npos)
      << stdout_;
  EXPECT_NE(stdout_.find("Number of boards found : 7"), std::string::npos);
  EXPECT_EQ(stderr_, "dialsift: skipped Lists/out.txt: it has the listing's name\n");
}

TEST_F(ProcessTest, StandardErrorNamesFilesAsTheHostHasThem) {
  fs::create_directory(dir_ / "Play");
  const struct {
    std::string arguments;
    std::string diagnostic;
  } kCases[] = {
      // The listing's name as typed, the directory found whatever its case.
      {"303 LOCAL.TXT '*.LST' \"$PWD/play\" N",
       "Path/File access error: " + dir_.string() + "/Play: Is a directory"},
      {"303 \"$PWD/PLAY\" '*.LST' OUT.TXT N",
       "Path/File access error: " + dir_.string() + "/Play: Is a directory"},
      // What does not exist is named as typed.
      {"303 LOCAL.TXT 'play/nodir/*.lst' OUT.TXT N", "no file matches play/nodir/*.lst"},
      {"303 LOCAL.TXT '*.LST' play/nodir/out.txt N",
       "Path not found: Play/nodir/out.txt: No such file or directory"},
      // Nothing a terminal could take as a control: a lone 0x9B and C1 in
      // UTF-8 escaped, UTF-8 text as it is, an ESC and a BEL escaped.
      {"303 LOCAL.TXT \"$(printf 'no\\233\\302\\233\\303\\234/*.lst')\" OUT.TXT N",
       "no file matches no\\x9B\\xC2\\x9B\xC3\x9C/*.lst"},
      {"303 LOCAL.TXT '*.LST' \"$(printf 'o\\033]0;x\\007.txt')\" N",
       "Bad file name: o\\x1B]0;x\\x07.txt"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.arguments);
    Shell("\"$D\" " + c.arguments);
    EXPECT_EQ(stderr_, "dialsift: " + c.diagnostic + "\n");
  }
  // An exchange list that is a pipe has no length: the usage screen says so.
  ASSERT_EQ(mkfifo((dir_ / "Pipe").c_str(), 0644), 0);
  EXPECT_EQ(Shell("\"$D\" 303 pipe '*.LST' OUT.TXT N"), 0);
  EXPECT_EQ(stderr_, "dialsift: Pipe is not a regular file: a pipe or a device has no length\n");
}

TEST_F(ProcessTest, AClosedPipeOnStandardOutputCutsNothingShort) {
  Write("BIG.LST", BigList());
  ASSERT_EQ(Shell("\"$D\" 303 LOCAL.TXT BIG.LST FULL.TXT N TELIX && mv dialsift.fon full.fon"), 0);
  const std::string full = File("FULL.TXT");
  ASSERT_GT(full.size(), 8000000u);
  EXPECT_EQ(Shell("\"$D\" 303 LOCAL.TXT BIG.LST OUT.TXT N TELIX | head -1 >.head"), 0);
  EXPECT_EQ(File("OUT.TXT"), full);
  EXPECT_EQ(File("dialsift.fon"), File("full.fon"));
  EXPECT_EQ(File(".head"), "BBS local board finder.  Version 1.04\xC3\x9F\n");
  EXPECT_EQ(stderr_, "");
  // The program's own status, without the pipe's.
  EXPECT_EQ(Shell("{ \"$D\" 303 LOCAL.TXT BIG.LST OUT.TXT N; echo $? >.status; } | head -1"), 0);
  EXPECT_EQ(File(".status"), "0\n");
  EXPECT_EQ(File("OUT.TXT"), full);
}

TEST_F(ProcessTest, ClosedStandardStreamsDoNotBecomeTheListing) {
  EXPECT_EQ(Shell("\"$D\" 303 LOCAL.TXT '*.LST' OUT.TXT N >&-"), 0);
  EXPECT_EQ(File("OUT.TXT"), Expected("OUT.TXT"));
  EXPECT_EQ(Shell("\"$D\" 303 LOCAL.TXT '*.LST' OUT.TXT N <&- 2>&-"), 0);
  EXPECT_EQ(File("OUT.TXT"), Expected("OUT.TXT"));
  EXPECT_EQ(stdout_, Expected("stdout.txt"));
}

TEST_F(ProcessTest, AFileSizeLimitIsDiskFullWithWhatCameBeforeKept) {
  Write("BIG.LST", BigList());
  ASSERT_EQ(Shell("\"$D\" 303 LOCAL.TXT BIG.LST FULL.TXT N >/dev/null"), 0);
  const std::string full = File("FULL.TXT");
  // 1 MB in blocks of 512 bytes (1 KB in some shells: either way far below).
  EXPECT_EQ(Shell("ulimit -f 2048 && \"$D\" 303 LOCAL.TXT BIG.LST OUT.TXT N >/dev/null"), 255);
  EXPECT_EQ(stderr_, "dialsift: Disk full: OUT.TXT: File too large\n");
  const std::string kept = File("OUT.TXT");
  EXPECT_GT(kept.size(), 500000u);
  EXPECT_LE(kept.size(), 2048u * 1024);
  EXPECT_EQ(full.compare(0, kept.size(), kept), 0);
  EXPECT_TRUE(EndsOnAWholeLine(kept));
}

TEST_F(ProcessTest, ALinkLoopAndAFifoWithoutAReaderEndWithTheirMessages) {
  fs::create_symlink("LOOP", dir_ / "LOOP");
  EXPECT_EQ(Shell("\"$D\" 303 LOOP '*.LST' OUT.TXT N"), 255);
  EXPECT_TRUE(HasStopLine(stdout_, "Path not found"));
  EXPECT_EQ(stderr_, "dialsift: Path not found: LOOP: Too many levels of symbolic links\n");

  ASSERT_EQ(mkfifo((dir_ / "OUT.TXT").c_str(), 0644), 0);
  EXPECT_EQ(Shell("timeout 20 \"$D\" 303 LOCAL.TXT '*.LST' OUT.TXT N"), 255);
  EXPECT_TRUE(HasStopLine(stdout_, "Path/File access error"));
  EXPECT_EQ(stderr_, "dialsift: Path/File access error: OUT.TXT: No such device or address\n");
}

// Two runs at once on one listing: each either completes or finds the
// listing or the directory locked and stops with "Permission denied",
// changing neither; the files are always those of one complete run.
TEST_F(ProcessTest, TwoRunsAtOnceNeverMixTheirFiles) {
  Write("BIG.LST", BigList());
  const std::string run = "\"$D\" 303 LOCAL.TXT BIG.LST OUT.TXT S TELIX >/dev/null";
  ASSERT_EQ(Shell(run), 0);
  const std::string listing = File("OUT.TXT");
  const std::string directory = File("dialsift.fon");
  ASSERT_GT(directory.size(), 64u);
  int refused = 0;
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE(round);
    ASSERT_EQ(Shell("{ " + run + " 2>.err1; echo $? >.st1; } & { " + run +
                    " 2>.err2; echo $? >.st2; } & wait"),
              0);
    for (const char* n : {"1", "2"}) {
      const std::string status = File(std::string(".st") + n);
      const std::string err = File(std::string(".err") + n);
      if (status == "255\n") {
        ++refused;
        EXPECT_TRUE(err == "dialsift: Permission denied: OUT.TXT: Locked by another program\n" ||
                    err == "dialsift: Permission denied: dialsift.fon: Locked by another program\n")
            << err;
      } else {
        EXPECT_EQ(status, "0\n") << err;
      }
    }
    EXPECT_TRUE(File("OUT.TXT") == listing) << "listing mixed";
    EXPECT_TRUE(File("dialsift.fon") == directory) << "directory mixed";
  }
  std::cout << "two runs at once, 20 rounds: " << refused << " runs refused\n";

  // Held by another program for the whole run: refused, both files as they were.
  if (Shell("flock --version") != 0) GTEST_SKIP() << "flock(1) is not installed";
  const std::string earlier = std::string(80, '=') + "\r\nSOURCE FILE - OLD.LST\r\n";
  Write("OUT.TXT", earlier);
  for (const char* held : {"OUT.TXT", "dialsift.fon"}) {
    SCOPED_TRACE(held);
    EXPECT_EQ(Shell(std::string("flock -o ") + held + " " + run), 255);
    EXPECT_EQ(stderr_, std::string("dialsift: Permission denied: ") + held +
                           ": Locked by another program\n");
    EXPECT_EQ(File("OUT.TXT"), earlier);
    EXPECT_TRUE(File("dialsift.fon") == directory);
  }
}

// What the destination is decides, not the size it reports: a disk is never
// written, a /proc file holding text is left alone, a device or FIFO takes
// the listing as a stream.
TEST_F(ProcessTest, TheDestinationIsJudgedByWhatItIs) {
  const std::string run = "\"$D\" 303 LOCAL.TXT '*.LST' ";
  EXPECT_EQ(Shell(run + "/dev/null N"), 0);  // a dry run
  EXPECT_EQ(stderr_, "");

  // A FIFO with a reader gets the listing whole (less than the FIFO holds).
  const fs::path fifo = dir_ / "PIPE";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
  const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  EXPECT_EQ(Shell(run + "PIPE N"), 0);
  std::string piped(65536, '\0');
  const ssize_t got = read(reader, piped.data(), piped.size());
  close(reader);
  piped.resize(static_cast<size_t>(std::max<ssize_t>(got, 0)));
  EXPECT_EQ(piped, Expected("OUT.TXT"));

  if (getuid() != 0) GTEST_SKIP() << "a block device and a private namespace need root";
  if (Shell("mknod DISK b 7 0") == 0) {
    EXPECT_EQ(Shell(run + "DISK N TELIX"), 255);
    EXPECT_TRUE(HasStopLine(stdout_, "File already exists"));
    EXPECT_FALSE(fs::exists(dir_ / "dialsift.fon"));
    fs::remove(dir_ / "DISK");
  } else {
    ADD_FAILURE() << "mknod failed as root";
  }
  // /proc/sys/kernel/hostname reports size 0 and holds the host name; in a
  // namespace of its own the name is this test's.
  if (Shell("unshare -u true") != 0) GTEST_SKIP() << "unshare -u is not available";
  EXPECT_EQ(Shell("unshare -u env D=\"$D\" sh -c 'hostname dialsift-test && \"$D\" 303 "
                  "LOCAL.TXT ALPHA.LST /proc/sys/kernel/hostname N; echo $? && hostname'"),
            0);
  EXPECT_TRUE(stdout_.ends_with("\n255\ndialsift-test\n")) << stdout_;
  EXPECT_TRUE(HasStopLine(stdout_, "File already exists"));
  EXPECT_EQ(stderr_,
            "dialsift: File already exists: /proc/sys/kernel/hostname: not a listing of this "
            "program, so it is left as it is; give the listing another name\n");
}

// A listing that takes no byte stops the run at its first write, before the
// scan: the directory keeps the zeros of its header's place, no header.
TEST_F(ProcessTest, AFullDeviceStopsTheRunAtTheFirstWrite) {
  EXPECT_EQ(Shell("\"$D\" 303 LOCAL.TXT '*.LST' /dev/full S TELIX"), 255);
  EXPECT_TRUE(HasStopLine(stdout_, "Disk full"));
  EXPECT_EQ(File("dialsift.fon"), std::string(64, '\0'));
  EXPECT_EQ(stdout_.find("(303)"), std::string::npos);  // no board echoed
}

// A PATH directory that cannot be searched (a link loop, a file) is a miss:
// the configuration file further along is found.
TEST_F(ProcessTest, APathEntryThatCannotBeSearchedIsAMiss) {
  fs::create_directories(dir_ / "x");
  fs::create_symlink("loop2", dir_ / "x" / "loop1");
  fs::create_symlink("loop1", dir_ / "x" / "loop2");
  fs::create_directories(dir_ / "cfg");
  Write("cfg/dialsift.cfg", "303 LOCAL.TXT *.LST OUT.TXT N\r\n");
  const std::string x = (dir_ / "x").string();
  EXPECT_EQ(Shell("PATH=" + x + "/loop1:" + x + "/loop1/sub:" + (dir_ / "LOCAL.TXT").string() +
                  ":" + (dir_ / "cfg").string() + " \"$D\""),
            0)
      << stdout_;
  EXPECT_EQ(File("OUT.TXT"), Expected("OUT.TXT"));
  EXPECT_EQ(stderr_, "");
}

// A list whose open waits: the test holds a write lease on BETA.LST, so the
// program's open of it waits for the lease to be given up (up to the
// system's lease-break time). The first SIGTERM ends that open: the run
// ends with the signal and the listing of ALPHA.LST written out.
TEST_F(ProcessTest, TheFirstStopSignalEndsAnOpenThatWaits) {
  const fs::path beta = dir_ / "BETA.LST";
  struct sigaction ignore = {}, old_io = {};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGIO, &ignore, &old_io);  // the lease's break notice
  const int lease = open(beta.c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(lease, 0);
  if (fcntl(lease, F_SETLEASE, F_WRLCK) != 0) {
    close(lease);
    sigaction(SIGIO, &old_io, nullptr);
    GTEST_SKIP() << "no write lease on this file system";
  }
  pid_t child = Spawn({"303", "LOCAL.TXT", "*.LST", "OUT.TXT", "N"});
  // The program waits in the open once the lease is being broken.
  for (int i = 0; i < 6000 && fcntl(lease, F_GETLEASE) == F_WRLCK; ++i) usleep(10000);
  const bool breaking = fcntl(lease, F_GETLEASE) != F_WRLCK;
  kill(child, SIGTERM);
  const int status = Reap(child);
  close(lease);
  sigaction(SIGIO, &old_io, nullptr);
  ASSERT_NE(status, -1) << "the program did not end";
  ASSERT_TRUE(breaking) << "the program never opened BETA.LST";
  ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << WEXITSTATUS(status);
  EXPECT_EQ(WTERMSIG(status), SIGTERM);
  const std::string listing = File("OUT.TXT");
  const std::string full = Expected("OUT.TXT");
  EXPECT_EQ(listing, full.substr(0, full.find("SOURCE FILE - BETA.LST") - 82));
  EXPECT_EQ(File(".stderr"), "");
}

// The listing is a FIFO the test reads: once the test stops reading, the
// program waits in the middle of its scan, deterministically, and the signal
// comes then. The test then reads on to the end.
TEST_F(ProcessTest, ASignalDuringTheScanKeepsTheListingAndEndsWithTheSignal) {
  Write("BIG.LST", BigList());
  ASSERT_EQ(Shell("\"$D\" 303 LOCAL.TXT BIG.LST FULL.TXT N >/dev/null"), 0);
  const std::string full = File("FULL.TXT");
  for (int signal_number : {SIGTERM, SIGHUP, SIGQUIT, SIGINT}) {
    SCOPED_TRACE(signal_number);
    ListingFifo fifo(dir_ / "OUT.TXT");
    ASSERT_TRUE(fifo.ok());
    pid_t child = Spawn({"303", "LOCAL.TXT", "BIG.LST", "OUT.TXT", "N"});
    ASSERT_TRUE(fifo.ReadAtLeast(256 * 1024));
    kill(child, signal_number);
    fifo.ReadRest();
    const std::string& listing = fifo.bytes();
    const int status = Reap(child);
    ASSERT_NE(status, -1) << "the program did not end";
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_EQ(WTERMSIG(status), signal_number);
    EXPECT_LT(listing.size(), full.size() / 2);
    EXPECT_EQ(full.compare(0, listing.size(), listing), 0);
    EXPECT_TRUE(EndsOnAWholeLine(listing));
    EXPECT_EQ(File(".stderr"), "");
  }
}

// Eight lists of about 720 KB, a smart run with TELIX: the run of the memory
// limit that once aborted. As in real lists, most boards are in several of
// them.
class LimitsTest : public ProcessTest {
 protected:
  void SetUp() override {
    ProcessTest::SetUp();
    // Under sanitizers the program maps far more than it uses, and needs more
    // stack: the limits are for the plain build.
    if (kSanitized) GTEST_SKIP() << "memory and stack limits are for the plain build";
    for (int f = 0; f < 8; ++f) {
      std::string list;
      for (int n = 0; list.size() < 720 * 1024; ++n) {
        char line[96];
        std::snprintf(line, sizeof line, "Board %d of list %d   303-555-%04d  14400 8N1\r\n", n, f,
                      (n * 7 + f * 131) % 1500);
        list += line;
      }
      Write("L" + std::to_string(f) + ".LST", list);
    }
    ASSERT_EQ(Shell(std::string(kRun) + " >/dev/null"), 0);
    listing_ = File("OUT.TXT");
    directory_ = File("dialsift.fon");
  }

  static constexpr const char* kRun = "\"$D\" 303 LOCAL.TXT 'L*.LST' OUT.TXT S TELIX";
  std::string listing_;
  std::string directory_;
};

TEST_F(LimitsTest, UnderAMemoryLimitTheRunCompletesWhereOneWorkerDoesOrStopsCleanly) {
  // One CPU allowed: the files read in turn, no worker started.
  const bool one_cpu = Shell("command -v taskset >/dev/null") == 0;
  int completed = 0;
  for (int kb : {6000, 7000, 8000, 10000, 14000, 20000, 30000, 40000, 60000, 100000}) {
    SCOPED_TRACE("ulimit -v " + std::to_string(kb));
    const std::string limit = "ulimit -v " + std::to_string(kb) + " && ";
    int in_turn = -1;
    if (one_cpu) in_turn = Shell(limit + "taskset -c 0 " + kRun + " >.out");
    const int status = Shell(limit + kRun + " >.out");
    const std::string out = File(".out");
    const std::string listing = File("OUT.TXT");
    // Too little for the dynamic loader: the program never ran.
    if (status == 127 && out.empty()) continue;
    // Where the run in turn completes, so does the default one: under a
    // small limit it reads in turn too, above it only the workers that fit.
    if (in_turn == 0) {
      EXPECT_EQ(status, 0);
    }
    if (status == 0) {
      ++completed;
      EXPECT_EQ(listing, listing_);
      EXPECT_EQ(File("dialsift.fon"), directory_);
    } else {
      // Never an abort: the error stop, with what was written kept.
      EXPECT_EQ(status, 255) << out;
      EXPECT_TRUE(HasStopLine(out, "Out of memory"));
      EXPECT_EQ(stderr_, "dialsift: Out of memory\n");
      EXPECT_EQ(listing_.compare(0, listing.size(), listing), 0);
    }
  }
  EXPECT_GE(completed, 3);
}

// One list of 16 MiB and a byte, split between two workers near the limit
// where the run in turn just fits: each further C library heap would reserve
// 64 MiB of address space, which the limit counts.
TEST_F(LimitsTest, ASplitListCompletesUnderEveryLimitTheRunInTurnCompletesUnder) {
  if (Shell("command -v taskset >/dev/null") != 0) GTEST_SKIP() << "no taskset";
  std::string list;
  for (int n = 0; list.size() <= 16u << 20; ++n) {
    char line[96];
    std::snprintf(line, sizeof line, "Board %d of the range   Sysop  303-555-%04d  14400\r\n", n,
                  n % 10000);
    list += line;
  }
  list.resize((16u << 20) + 1);
  Write("BIG.LST", list);
  const std::string run = "\"$D\" 303 LOCAL.TXT BIG.LST BIG.TXT S TELIX >/dev/null";
  // The band where the heaps' reservations made a run fail (about 70 to 72
  // MB here, in one run of three or so), in 250 KB steps.
  int both = 0;
  for (int kb = 68000; kb <= 74000; kb += 250) {
    SCOPED_TRACE("ulimit -v " + std::to_string(kb));
    const std::string limit = "ulimit -v " + std::to_string(kb) + " && ";
    if (Shell(limit + "taskset -c 0 " + run) != 0) continue;
    for (int again = 0; again < 3; ++again) EXPECT_EQ(Shell(limit + run), 0) << stderr_;
    ++both;
  }
  EXPECT_GT(both, 0) << "the run in turn never completed";
}

TEST_F(LimitsTest, ASmallStackIsEnough) {
  EXPECT_EQ(Shell(std::string("ulimit -s 64 && ") + kRun + " >/dev/null"), 0) << stderr_;
  EXPECT_EQ(File("OUT.TXT"), listing_);
  EXPECT_EQ(File("dialsift.fon"), directory_);
}

}  // namespace
}  // namespace dialsift
