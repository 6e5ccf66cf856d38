// Stop signals sent to the built program: one, two or three of them, at the
// same instant or a little apart, while it scans and at random moments. The
// listing and the dialing directory keep every board found before the first
// signal, in whole records, agree with each other, and the program ends of
// the first signal.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "support/scratch_directory.h"

namespace dialsift {
namespace {

namespace fs = std::filesystem;

constexpr int kBoards = 1000;

// About 1000 local boards among lines that are not local, so that a scan
// lasts a while.
std::string Boards() {
  std::string list = "Name                       Sysop             Number\r\n";
  for (int n = 0; n < kBoards; ++n) {
    char line[128];
    for (int filler = 0; filler < 20; ++filler) {
      std::snprintf(line, sizeof line, "Far away board %d.%d    A. Sysop   212-555-%04d\r\n", n,
                    filler, n);
      list += line;
    }
    std::snprintf(line, sizeof line, "Board number %04d          A. Sysop   303-555-%04d\r\n", n,
                  n);
    list += line;
  }
  return list;
}

size_t Lines(const std::string& text) {
  size_t lines = 0;
  for (size_t at = 0; (at = text.find("\r\n", at)) != std::string::npos; at += 2) ++lines;
  return lines;
}

void Sleep(std::chrono::microseconds time) {
  const timespec wait = {static_cast<time_t>(time.count() / 1000000),
                         static_cast<long>(time.count() % 1000000) * 1000};
  nanosleep(&wait, nullptr);
}

class SignalProcessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteFile(dir_ / "LOCAL.TXT", "555\r\n");
    WriteFile(dir_ / "BOARDS.LST", Boards());
    const pid_t child = Spawn(-1);
    ASSERT_EQ(Reap(child), 0);
    full_listing_ = ReadFile(dir_ / "OUT.TXT");
    full_directory_ = ReadFile(dir_ / "dialsift.fon");
    ASSERT_GT(full_directory_.size(), 64 + 86u * 900);
    boards_ = (full_directory_.size() - 64) / 86;
    header_lines_ = Lines(full_listing_) - boards_;
  }

  void TearDown() override {
    for (pid_t child : started_) {
      kill(child, SIGKILL);
      waitpid(child, nullptr, 0);
    }
  }

  // Starts a smart run with TELIX on the lists, standard output to out (to
  // /dev/null when -1); the listing and dialsift.fon of an earlier run gone.
  pid_t Spawn(int out, const char* lists = "BOARDS.LST") {
    fs::remove(dir_ / "OUT.TXT");
    fs::remove(dir_ / "dialsift.fon");
    const pid_t child = fork();
    if (child == 0) {
      if (chdir(dir_.c_str()) != 0) _exit(126);
      const int in = open("/dev/null", O_RDONLY);
      if (out < 0) out = open("/dev/null", O_WRONLY);
      const int err = open(".stderr", O_WRONLY | O_CREAT | O_TRUNC, 0644);
      dup2(in, 0);
      dup2(out, 1);
      dup2(err, 2);
      rlimit no_core = {0, 0};
      setrlimit(RLIMIT_CORE, &no_core);
      execl(DIALSIFT_BINARY, DIALSIFT_BINARY, "303", "LOCAL.TXT", lists, "OUT.TXT", "S", "TELIX",
            static_cast<char*>(nullptr));
      _exit(127);
    }
    if (child > 0) started_.push_back(child);
    return child;
  }

  // The wait status once the child has ended (-1 after a minute: killed).
  int Reap(pid_t child) {
    int status = 0;
    for (int tries = 0; tries < 60000; ++tries) {
      if (waitpid(child, &status, WNOHANG) == child) {
        std::erase(started_, child);
        return status;
      }
      Sleep(std::chrono::microseconds(1000));
    }
    return -1;
  }

  // The listing and the directory as a run that ended of a signal leaves
  // them: none of either (the signal came before they were made), an empty
  // listing alone (it came while they were made), both empty (it came before
  // the listing's first line), or the
  // same boards in both, whole records of the complete run's, the directory
  // without its header unless the run had come to its end. Gives the boards.
  int CheckAgree() {
    const bool listing_exists = fs::exists(dir_ / "OUT.TXT");
    const bool directory_exists = fs::exists(dir_ / "dialsift.fon");
    // The listing is made first: a signal then ends the making of the
    // directory, and the listing stays empty.
    if (listing_exists && !directory_exists) {
      EXPECT_EQ(fs::file_size(dir_ / "OUT.TXT"), 0u);
    }
    EXPECT_TRUE(listing_exists || !directory_exists);
    if (!listing_exists || !directory_exists) return 0;
    const std::string listing = ReadFile(dir_ / "OUT.TXT");
    const std::string directory = ReadFile(dir_ / "dialsift.fon");
    // Both made, the signal before the listing's first line: nothing found.
    if (listing.empty() && directory.empty()) return 0;
    EXPECT_EQ(full_listing_.compare(0, listing.size(), listing), 0) << "not the start";
    EXPECT_TRUE(listing.size() >= 2 && listing.ends_with("\r\n")) << "a torn line";
    const size_t lines = Lines(listing);
    EXPECT_GE(lines, header_lines_);
    const size_t boards = lines - header_lines_;
    EXPECT_EQ(directory.size(), 64 + 86 * boards) << "directory and listing disagree";
    if (directory.size() < 64) return -1;
    EXPECT_EQ(directory.compare(64, std::string::npos, full_directory_, 64, directory.size() - 64),
              0);
    const std::string header = directory.substr(0, 64);
    if (boards < boards_) {
      EXPECT_EQ(header, std::string(64, '\0'));
    } else if (header != std::string(64, '\0')) {
      EXPECT_EQ(header, full_directory_.substr(0, 64));
    }
    return static_cast<int>(boards);
  }

  ScratchDirectory scratch_{"signals"};
  const fs::path& dir_ = scratch_.path();
  std::vector<pid_t> started_;
  std::string full_listing_;
  std::string full_directory_;
  size_t boards_ = 0;
  size_t header_lines_ = 0;
};

// Two lists, the second held by the test's write lease: the program waits
// in the open of B.LST (until the lease is given up) with the boards of
// A.LST found and buffered for both files, when the signals come.
TEST_F(SignalProcessTest, LaterSignalsLoseNothingOfWhatTheFirstFound) {
  std::string a;
  std::string b;
  for (int n = 0; n < 400; ++n) {
    char line[96];
    std::snprintf(line, sizeof line, "Board number %04d          A. Sysop   303-555-%04d\r\n", n,
                  n);
    (n < 300 ? a : b) += line;
  }
  WriteFile(dir_ / "A.LST", a);
  WriteFile(dir_ / "B.LST", b);
  const fs::path only_a = dir_ / "ONLY";
  fs::create_directory(only_a);
  WriteFile(only_a / "A.LST", a);
  ASSERT_EQ(Reap(Spawn(-1, "ONLY/*.LST")), 0);
  const std::string listing_of_a = ReadFile(dir_ / "OUT.TXT");
  const std::string directory_of_a = ReadFile(dir_ / "dialsift.fon").substr(64);
  const struct {
    std::vector<int> signals;
    int apart_us;
  } kCases[] = {
      {{SIGHUP, SIGHUP}, 0},           // a terminal window closed
      {{SIGINT, SIGINT}, 1000},        // Ctrl-C pressed twice
      {{SIGTERM, SIGINT}, 0},          //
      {{SIGHUP, SIGTERM, SIGINT}, 0},  //
      {{SIGQUIT, SIGHUP, SIGTERM}, 1000},
      {{SIGTERM, SIGINT}, 20000},
  };
  struct sigaction ignore = {}, old_io = {};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGIO, &ignore, &old_io);  // the lease's break notice
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << "first " << c.signals[0] << ", " << c.signals.size()
                                    << " signals " << c.apart_us << " us apart");
    const int lease = open((dir_ / "B.LST").c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(lease, 0);
    if (fcntl(lease, F_SETLEASE, F_WRLCK) != 0) {
      close(lease);
      sigaction(SIGIO, &old_io, nullptr);
      GTEST_SKIP() << "no write lease on this file system";
    }
    const pid_t child = Spawn(-1, "?.LST");
    for (int i = 0; i < 6000 && fcntl(lease, F_GETLEASE) == F_WRLCK; ++i) {
      Sleep(std::chrono::microseconds(1000));
    }
    const bool breaking = fcntl(lease, F_GETLEASE) != F_WRLCK;
    for (size_t i = 0; i < c.signals.size(); ++i) {
      if (i > 0) Sleep(std::chrono::microseconds(c.apart_us));
      kill(child, c.signals[i]);
    }
    const int status = Reap(child);
    close(lease);
    ASSERT_TRUE(breaking) << "the program never opened B.LST";
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    // Sent at the same instant, or on a busy machine a millisecond apart,
    // the signals are all pending at once: the program handles one of them
    // first, on whichever thread. Far enough apart, the first is first.
    if (c.apart_us >= 20000) {
      EXPECT_EQ(WTERMSIG(status), c.signals[0]);
    } else {
      EXPECT_NE(std::find(c.signals.begin(), c.signals.end(), WTERMSIG(status)), c.signals.end());
    }
    const std::string listing = ReadFile(dir_ / "OUT.TXT");
    const std::string directory = ReadFile(dir_ / "dialsift.fon");
    EXPECT_TRUE(listing == listing_of_a) << listing.size() << " bytes of " << listing_of_a.size();
    EXPECT_TRUE(directory == std::string(64, '\0') + directory_of_a)
        << directory.size() << " bytes of " << 64 + directory_of_a.size();
    EXPECT_EQ(ReadFile(dir_ / ".stderr"), "");
  }
  sigaction(SIGIO, &old_io, nullptr);
}

// One, two or three signals at a random moment of the run, a random time
// apart: whenever they come, the files agree and one of them ends it.
TEST_F(SignalProcessTest, SignalsAtRandomMomentsKeepTheFilesWholeAndInAgreement) {
  using Clock = std::chrono::steady_clock;
  const auto since = [](Clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start);
  };
  // The first signal comes within the time a whole run takes (the median of
  // five, on a machine that may be busy).
  std::vector<std::chrono::microseconds> times;
  for (int i = 0; i < 5; ++i) {
    const auto start = Clock::now();
    ASSERT_EQ(Reap(Spawn(-1)), 0);
    times.push_back(since(start));
  }
  std::sort(times.begin(), times.end());
  // The window the first signal falls in; it narrows whenever a run ends
  // before its signals (the machine got faster), so that enough runs end by
  // a signal however busy the machine is.
  int64_t window = times[2].count() * 5 / 4 + 1;
  std::mt19937 random(std::random_device{}());
  const int kSignals[] = {SIGHUP, SIGINT, SIGTERM, SIGQUIT};
  int ended_by_signal = 0;
  for (int run = 0; run < 120 || (ended_by_signal < 30 && run < 600); ++run) {
    const int count = 1 + run % 3;
    std::vector<int> signals;
    std::vector<std::chrono::microseconds> apart;
    for (int i = 0; i < count; ++i) {
      signals.push_back(kSignals[random() % 4]);
      apart.emplace_back(i == 0 ? random() % window : random() % 1500);
    }
    SCOPED_TRACE(testing::Message() << "run " << run << ": " << count << " signals, first "
                                    << signals[0] << " after " << apart[0].count() << " us");
    const pid_t child = Spawn(-1);
    for (int i = 0; i < count; ++i) {
      Sleep(apart[i]);
      kill(child, signals[i]);
    }
    const int status = Reap(child);
    ASSERT_NE(status, -1);
    if (WIFEXITED(status)) {
      // Every signal came after the program had ended.
      EXPECT_EQ(WEXITSTATUS(status), 0);
      EXPECT_TRUE(ReadFile(dir_ / "OUT.TXT") == full_listing_);
      window = window * 4 / 5 + 1;
      continue;
    }
    ASSERT_TRUE(WIFSIGNALED(status));
    // The first the program handled: those sent less than a scheduling
    // delay apart may come to it in another order.
    EXPECT_NE(std::find(signals.begin(), signals.end(), WTERMSIG(status)), signals.end());
    ++ended_by_signal;
    CheckAgree();
  }
  EXPECT_GE(ended_by_signal, 30);
}

}  // namespace
}  // namespace dialsift
