// The built program in a real terminal: tmux runs it at 80 x 25, 80 x 24 or
// another size, from a script or from an interactive shell with job control;
// send-keys types, capture-pane shows the screen (with -e, its colours).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "screen/key_wait.h"
#include "support/echo_list.h"
#include "support/listing_text.h"
#include "support/posix_run.h"
#include "support/scratch_directory.h"
#include "support/stop_line.h"

namespace dialsift {
namespace {

namespace fs = std::filesystem;

// A list of local boards on long lines, and the listing it gives in normal
// mode. The names spell the digits in letters, so that none holds the area
// code.
struct BigList {
  BigList(int boards, size_t width) {
    listing = SourceFileHeader("BIG.LST");
    for (int n = 0; n < boards; ++n) {
      std::string digits = std::to_string(1000 + n).substr(1);
      std::string name;
      for (char digit : digits) name += static_cast<char>('a' + (digit - '0'));
      std::string upper = name;
      for (char& c : upper) c = static_cast<char>(c - 'a' + 'A');
      list += name + " 303-555-0" + digits + " " + std::string(width, 'x') + "\r\n";
      listing += upper + " 303-555-0" + digits + " " + std::string(width, 'X') + "\r\n";
    }
  }
  std::string list;
  std::string listing;
};

// Waits (up to the deadline) until the condition holds; a loaded machine may
// be slow, but a test never waits for ever.
bool Within(int seconds, const std::function<bool()>& condition) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  for (;;) {
    if (condition()) return true;
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

// A file of /proc: empty once the process is gone.
std::string ProcFile(const std::string& path) {
  std::string bytes;
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return bytes;
  char buffer[4096];
  for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;) {
    bytes.append(buffer, static_cast<size_t>(n));
  }
  close(fd);
  return bytes;
}

// The fields of /proc/<pid>/stat after the command name: the state first
// ("R", "S", "T" ...), then the parent, the process group, the session.
std::vector<std::string> ProcessStat(pid_t pid) {
  const std::string stat = ProcFile("/proc/" + std::to_string(pid) + "/stat");
  std::vector<std::string> fields;
  const size_t name_end = stat.rfind(')');
  if (name_end == std::string::npos) return fields;
  std::istringstream rest(stat.substr(name_end + 1));
  for (std::string field; fields.size() < 4 && rest >> field;) fields.push_back(field);
  return fields;
}

// The processes of the session whose leader is the pid.
std::vector<pid_t> SessionProcesses(pid_t leader) {
  std::vector<pid_t> found;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator("/proc", error)) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    const pid_t pid = static_cast<pid_t>(std::atoi(name.c_str()));
    std::vector<std::string> fields = ProcessStat(pid);
    if (fields.size() == 4 && std::atoi(fields[3].c_str()) == leader) found.push_back(pid);
  }
  return found;
}

class TmuxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::system("tmux -V >/dev/null 2>&1") != 0) GTEST_SKIP() << "tmux is not installed";
    const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    socket_ = "dialsift-" + std::to_string(::getpid()) + "-" + name;
    Write("LOCAL.TXT", "555\r\n");
    Write("A.LST", EchoTestList());
  }
  void TearDown() override {
    if (socket_.empty()) return;
    KillServer();
  }

  void Write(const std::string& name, const std::string& bytes) { WriteFile(dir_ / name, bytes); }
  int Tmux(const std::string& arguments) {
    return std::system(("tmux -L " + socket_ + " " + arguments).c_str());
  }
  // Ends the server and everything started in its pane: a failed test may
  // leave the program stopped (Ctrl-Z) or waiting, and a stopped program does
  // not die of the hangup the server's end sends, so all get SIGKILL.
  void KillServer() {
    const std::string panes =
        CommandOutput("tmux -L " + socket_ + " list-panes -a -F '#{pane_pid}' 2>/dev/null");
    std::istringstream leaders(panes);
    for (pid_t leader; leaders >> leader;) {
      if (leader <= 1) continue;
      for (pid_t pid : SessionProcesses(leader)) kill(pid, SIGKILL);
    }
    Tmux("kill-server >/dev/null 2>&1");
  }
  // Starts the program with the arguments (as typed at a shell) in a pane of
  // 80 columns and the rows, with the variables set (NAME=value ...); the
  // pane then shows "rc=<status>" and keeps still. before is printed first.
  void Start(const std::string& arguments, int rows = 25, const std::string& variables = "",
             const std::string& before = "", int columns = 80) {
    Write("run.sh", "cd " + ShellQuoted(dir_.string()) + "\n" +
                        (before.empty() ? "" : "echo " + ShellQuoted(before) + "\n") +
                        RunLines(arguments, variables) + "exec sleep 600\n");
    ASSERT_EQ(Tmux("-f /dev/null new-session -d -x " + std::to_string(columns) + " -y " +
                   std::to_string(rows) + " -s main " +
                   ShellQuoted("sh " + ShellQuoted((dir_ / "run.sh").string()))),
              0);
  }
  // The lines of a script that run the program and note the terminal's modes
  // before and after it.
  static std::string RunLines(const std::string& arguments, const std::string& variables = "") {
    return "stty -g > stty.before\n" + variables + (variables.empty() ? "" : " ") +
           ShellQuoted(DIALSIFT_BINARY) + " " + arguments +
           "\necho \"rc=$?\"\nstty -g > stty.after\n";
  }
  // An interactive shell with job control in a pane of the size, at its
  // prompt "$ ".
  void StartShell(int columns = 80, int rows = 25) {
    ASSERT_EQ(Tmux("-f /dev/null new-session -d -x " + std::to_string(columns) + " -y " +
                   std::to_string(rows) + " -s main -c " + ShellQuoted(dir_.string()) + " " +
                   ShellQuoted("env -i PATH=/usr/bin:/bin TERM=screen PS1='$ ' sh -i")),
              0);
    ASSERT_TRUE(WaitFor("$"));
  }
  // Runs the program as one job of the shell (a script, so that the shell's
  // own echo of the command holds no "rc=").
  void Command(const std::string& arguments) {
    Write("job.sh", RunLines(arguments));
    Keys("'sh job.sh' Enter");
  }
  // Starts a tmux server of its own for the next part of a test.
  void NextServer() {
    KillServer();
    socket_ += "+";
    for (const char* file : {"stty.before", "stty.after", "stty.stopped", "bell", "log"}) {
      fs::remove(dir_ / file);
    }
  }
  // From now on a bell in the pane leaves the file "bell".
  void WatchBell() {
    ASSERT_EQ(Tmux("set-option -g bell-action any"), 0);
    ASSERT_EQ(Tmux("set-hook -g alert-bell " +
                   ShellQuoted("run-shell " +
                               ShellQuoted("touch " + ShellQuoted((dir_ / "bell").string())))),
              0);
  }
  bool Rang() {
    return Within(5, [&] { return fs::exists(dir_ / "bell"); });
  }
  // How many rows of the screen are the text.
  int RowsHolding(const std::string& text) {
    std::vector<std::string> rows = Screen();
    return static_cast<int>(std::count(rows.begin(), rows.end(), text));
  }
  void Keys(const std::string& keys) { ASSERT_EQ(Tmux("send-keys -t main " + keys), 0); }
  std::vector<std::string> Screen(bool colours = false) {
    std::istringstream text(
        CommandOutput("tmux -L " + socket_ + " capture-pane -p -t main" + (colours ? " -e" : "")));
    std::vector<std::string> rows;
    for (std::string row; std::getline(text, row);) rows.push_back(row);
    rows.resize(static_cast<size_t>(std::max(Height(), 25)));
    return rows;
  }
  std::string Row(int row) { return Screen()[static_cast<size_t>(row - 1)]; }
  int Height() {
    return std::atoi(
        CommandOutput("tmux -L " + socket_ + " display -p -t main '#{pane_height}' 2>/dev/null")
            .c_str());
  }
  // The screen and the rows scrolled off it, and the processes of the pane
  // with their states, for a failure's message.
  std::string Shown() {
    std::string shown =
        CommandOutput("tmux -L " + socket_ + " capture-pane -p -S -50 -t main 2>&1 | sed 's/^/|/'");
    std::istringstream leaders(
        CommandOutput("tmux -L " + socket_ + " list-panes -a -F '#{pane_pid}' 2>/dev/null"));
    for (pid_t leader; leaders >> leader;) {
      for (pid_t pid : SessionProcesses(leader)) {
        shown += ProcFile("/proc/" + std::to_string(pid) + "/stat").substr(0, 60) + "\n";
      }
    }
    return shown;
  }
  // Waits (at most 30 s) until the screen holds the text; with scrolled, the
  // rows scrolled off the top count too.
  ::testing::AssertionResult WaitFor(const std::string& text, bool scrolled = false) {
    if (Within(30, [&] {
          if (scrolled) {
            return CommandOutput("tmux -L " + socket_ + " capture-pane -p -S - -t main")
                       .find(text) != std::string::npos;
          }
          for (const std::string& row : Screen()) {
            if (row.find(text) != std::string::npos) return true;
          }
          return false;
        })) {
      return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "no \"" << text << "\" on the screen:\n" << Shown();
  }
  // The exit status the pane shows, once it shows one; -1 when none came.
  int ExitStatus() {
    if (!WaitFor("rc=")) {
      ADD_FAILURE() << "the run did not end:\n" << Shown();
      return -1;
    }
    for (const std::string& row : Screen()) {
      if (row.rfind("rc=", 0) == 0) return std::atoi(row.c_str() + 3);
    }
    return -1;
  }
  // The program running in the pane (0 when there is none).
  pid_t Program() {
    const std::string panes =
        CommandOutput("tmux -L " + socket_ + " list-panes -a -F '#{pane_pid}' 2>/dev/null");
    std::istringstream leaders(panes);
    std::error_code error;
    for (pid_t leader; leaders >> leader;) {
      for (pid_t pid : SessionProcesses(leader)) {
        const fs::path exe = fs::read_symlink("/proc/" + std::to_string(pid) + "/exe", error);
        if (!error && fs::equivalent(exe, DIALSIFT_BINARY, error)) return pid;
      }
    }
    return 0;
  }
  // Waits until the program is stopped (state T), as Ctrl-Z leaves it.
  ::testing::AssertionResult WaitForStop() {
    pid_t pid = 0;
    if (Within(30, [&] {
          if (pid == 0) pid = Program();
          std::vector<std::string> fields = ProcessStat(pid);
          return pid != 0 && !fields.empty() && fields[0] == "T";
        })) {
      return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "the program (pid " << pid << ") never stopped:\n"
                                         << Shown();
  }
  // Waits until the program, showing "Hit any key", is past its pause and
  // reads the keyboard: a key typed earlier is thrown away. It then waits in
  // poll or read; during the pause it sleeps.
  ::testing::AssertionResult WaitForKeyWait() {
    ::testing::AssertionResult shown = WaitFor("Hit any key to return to system");
    if (!shown) return shown;
    pid_t pid = Program();
    const std::string calls = "/proc/" + std::to_string(pid) + "/syscall";
    if (pid != 0 && ProcFile(calls).empty()) {
      // Another user's process whose calls may not be seen: a generous
      // pause instead.
      Pause(4 * kKeyWaitPauseMs);
      return ::testing::AssertionSuccess();
    }
    auto reading = [&] {
      std::istringstream call(ProcFile(calls));
      long number = -1;
      if (!(call >> number)) return false;
#ifdef SYS_poll
      if (number == SYS_poll) return true;
#endif
      return number == SYS_ppoll || number == SYS_read || number == SYS_pselect6;
    };
    if (pid != 0 && Within(30, reading)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "the program (pid " << pid << ") never read the keyboard: " << ProcFile(calls) << "\n"
           << Shown();
  }
  bool TerminalAsFound() {
    Within(30, [&] { return ReadFile(dir_ / "stty.after").find('\n') != std::string::npos; });
    std::string before = ReadFile(dir_ / "stty.before");
    return !before.empty() && before == ReadFile(dir_ / "stty.after");
  }
  static void Pause(int milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
  }

  std::string socket_;
  ScratchDirectory scratch_{"tmux"};
  const fs::path& dir_ = scratch_.path();
};

TEST_F(TmuxTest, TheSummaryStaysWithTheShellBelowIt) {
  Start("303 LOCAL.TXT A.LST OUT.TXT N");
  ASSERT_EQ(ExitStatus(), 0);
  std::vector<std::string> rows = Screen();
  EXPECT_EQ(rows[0], "BBS local board finder.  Version 1.04ß");
  EXPECT_EQ(rows[1], "Finds the boards in your BBS lists that are a local call.");
  EXPECT_EQ(rows[2], "");
  EXPECT_EQ(rows[3], "Number of boards found : 25");
  EXPECT_EQ(rows[5], "[END OF RUN]");
  EXPECT_EQ(rows[7], "rc=0");  // the cursor rested on row 8
  for (int row = 8; row < 25; ++row) EXPECT_EQ(rows[row], "") << row;
  std::vector<std::string> colours = Screen(true);
  EXPECT_EQ(colours[0].rfind("\x1b[97m\x1b[44mBBS local board finder.", 0), 0u) << colours[0];
  EXPECT_NE(colours[3].find("\x1b[92mNumber of boards found :\x1b[97m 25 "), std::string::npos)
      << colours[3];
  EXPECT_NE(colours[5].find("\x1b[93m[END OF RUN]"), std::string::npos) << colours[5];
  EXPECT_TRUE(TerminalAsFound());
}

TEST_F(TmuxTest, TheScanScreenAndAnErrorStopThatWaitsForAKey) {
  // B.LST stops the run with "Line too long" after A.LST has filled the echo
  // window; the stop leaves the scan screen standing until a key is pressed.
  Write("B.LST", std::string(40000, 'x') + "\r\n");
  Start("303 LOCAL.TXT '*.LST' OUT.TXT N");
  ASSERT_TRUE(WaitFor("Hit any key to return to system"));
  std::vector<std::string> rows = Screen();
  EXPECT_EQ(rows[0], "BBS local board finder.  Version 1.04ß");
  EXPECT_EQ(rows[2], "");
  EXPECT_EQ(rows[22], "");
  EXPECT_EQ(rows[23], "MODE : Normal mode");
  EXPECT_EQ(rows[24], "");
  EXPECT_EQ(rows[21], "Hit any key to return to system");
  EXPECT_TRUE(HasStopLine(rows[19], "Line too long"));
  EXPECT_EQ(rows[16], "SOURCE FILE - B.LST");
  // The list's ESC [ 2 J, ESC [ 31 m, BEL and 0x01 are glyphs, not obeyed.
  EXPECT_EQ(rows[14], "EVIL ←[2J←[31MRED•☺ BBS   303-555-0125 2400");
  EXPECT_EQ(rows[13], "BOARD 24            SYSOP 24     303-555-0124 2400");
  for (int row = 3; row < 22; ++row) {
    EXPECT_EQ(rows[row].find("BOARD 01"), std::string::npos) << "row " << row + 1 << " kept";
  }
  std::vector<std::string> colours = Screen(true);
  EXPECT_NE(colours[0].find("\x1b[44m"), std::string::npos) << colours[0];
  EXPECT_NE(colours[23].find("\x1b[44mMODE : Normal mode"), std::string::npos) << colours[23];
  for (const std::string& row : colours) EXPECT_EQ(row.find("\x1b[31m"), std::string::npos);

  ASSERT_TRUE(WaitForKeyWait());  // past the pause; the program still waits
  EXPECT_EQ(Row(23), "");
  Keys("Up");
  EXPECT_EQ(ExitStatus(), 255);
  // The line end after the key scrolled the echo window; the cause follows
  // on standard error below the screen, once it is finished, and the shell
  // after it: the terminal moved up two rows for them.
  EXPECT_EQ(Row(19), "Hit any key to return to system");
  EXPECT_EQ(Row(22), "MODE : Normal mode");
  EXPECT_EQ(Row(23), "dialsift: Line too long: B.LST");
  EXPECT_EQ(Row(24), "rc=255");
  EXPECT_EQ(Row(25), "");
  EXPECT_TRUE(TerminalAsFound());
}

TEST_F(TmuxTest, ThePromptsAreEditedWithTheEditingKeys) {
  Start("'[INPUT]' '[INPUT]' '[INPUT]' '[INPUT]' N");
  ASSERT_TRUE(WaitFor("Enter the Area Code :"));
  Keys("33 Left 0 Enter");
  ASSERT_TRUE(WaitFor("Enter the local prefix filename :"));
  Keys("XLOCAL.TXTY Home DC End BSpace Enter");
  ASSERT_TRUE(WaitFor("Enter the Source filename :"));
  Keys("garbage");
  ASSERT_TRUE(WaitFor("Enter the Source filename : garbage"));
  Keys("Escape");
  Pause(200);  // lets the lone ESC count as the Esc key
  Keys("A.LST Enter");
  ASSERT_TRUE(WaitFor("Enter the Destination filename :"));
  Keys("xut.txt Home IC o Enter");
  ASSERT_EQ(ExitStatus(), 0);
  EXPECT_EQ(Row(4), "Number of boards found : 25");
  EXPECT_TRUE(fs::exists(dir_ / "out.txt"));  // created as typed
  EXPECT_FALSE(fs::exists(dir_ / "xut.txt"));
  EXPECT_NE(ReadFile(dir_ / "out.txt").find("BOARD 24"), std::string::npos);
  EXPECT_TRUE(TerminalAsFound());
}

TEST_F(TmuxTest, CtrlCAtAPromptBreaksAndEndsWithStatusZero) {
  Start("'[INPUT]' LOCAL.TXT A.LST OUT.TXT N");
  ASSERT_TRUE(WaitFor("Enter the Area Code :"));
  Keys("30 C-c");
  ASSERT_TRUE(WaitFor("Hit any key to return to system"));
  EXPECT_EQ(Row(1), "Enter the Area Code : 30*Break*");
  EXPECT_EQ(Row(2), "Hit any key to return to system");
  ASSERT_TRUE(WaitForKeyWait());
  Keys("x");
  EXPECT_EQ(ExitStatus(), 0);
  EXPECT_EQ(Row(3), "rc=0");  // the shell below the screen
  EXPECT_FALSE(fs::exists(dir_ / "OUT.TXT"));
  EXPECT_TRUE(TerminalAsFound());
}

// The SGR parameters of the colours (30 to 49, 90 to 107) in a captured row.
bool HoldsColour(const std::string& row) {
  for (size_t at = row.find("\x1b["); at != std::string::npos; at = row.find("\x1b[", at + 1)) {
    size_t end = row.find_first_not_of("0123456789;", at + 2);
    if (end == std::string::npos || row[end] != 'm') continue;
    std::istringstream parameters(row.substr(at + 2, end - at - 2));
    for (std::string p; std::getline(parameters, p, ';');) {
      int n = p.empty() ? 0 : std::atoi(p.c_str());
      if ((n >= 30 && n <= 49 && n != 39 && n != 49) || (n >= 90 && n <= 107)) return true;
    }
  }
  return false;
}

TEST_F(TmuxTest, At80By24TheScanScreenFillsRows1To24AndTheStopWaitsForAKey) {
  Write("B.LST", std::string(40000, 'x') + "\r\n");
  Start("303 LOCAL.TXT '*.LST' OUT.TXT N", 24);
  ASSERT_TRUE(WaitFor("Hit any key to return to system"));
  std::vector<std::string> rows = Screen();
  ASSERT_EQ(Height(), 24);
  EXPECT_EQ(rows[0], "BBS local board finder.  Version 1.04ß");
  EXPECT_EQ(rows[1], "Finds the boards in your BBS lists that are a local call.");
  EXPECT_EQ(rows[2], "");
  EXPECT_EQ(rows[3], "BOARD 14            SYSOP 14     303-555-0114 2400");
  EXPECT_EQ(rows[16], "SOURCE FILE - B.LST");
  EXPECT_TRUE(HasStopLine(rows[19], "Line too long"));
  EXPECT_EQ(rows[21], "Hit any key to return to system");
  EXPECT_EQ(rows[22], "");
  EXPECT_EQ(rows[23], "MODE : Normal mode");  // the status line on the bottom row
  EXPECT_NE(Screen(true)[23].find("\x1b[44mMODE : Normal mode"), std::string::npos);
  ASSERT_TRUE(WaitForKeyWait());  // past the pause before the key counts
  Keys("x");
  EXPECT_EQ(ExitStatus(), 255);
  // Standard error and the shell below the screen, which moved up for them.
  EXPECT_EQ(Row(21), "MODE : Normal mode");
  EXPECT_EQ(Row(22), "dialsift: Line too long: B.LST");
  EXPECT_EQ(Row(23), "rc=255");
  EXPECT_TRUE(TerminalAsFound());
}

TEST_F(TmuxTest, At80By24TheSummaryStaysWithTheShellBelowIt) {
  Start("303 LOCAL.TXT A.LST OUT.TXT S", 24);
  ASSERT_EQ(ExitStatus(), 0);
  std::vector<std::string> rows = Screen();
  EXPECT_EQ(rows[0], "BBS local board finder.  Version 1.04ß");
  EXPECT_EQ(rows[3], "Number of boards found : 25");
  EXPECT_EQ(rows[5], "[END OF RUN]");
  EXPECT_EQ(rows[7], "rc=0");
  for (size_t row = 8; row < 24; ++row) EXPECT_EQ(rows[row], "") << row;
  EXPECT_TRUE(TerminalAsFound());
}

TEST_F(TmuxTest, WithNoColorTheSameScreenHasNoColourAndReverseBands) {
  Write("B.LST", std::string(40000, 'x') + "\r\n");
  Start("303 LOCAL.TXT '*.LST' OUT.TXT N", 24, "NO_COLOR=1");
  ASSERT_TRUE(WaitFor("Hit any key to return to system"));
  std::vector<std::string> colours = Screen(true);
  EXPECT_EQ(colours[0].rfind("\x1b[7mBBS local board finder.  Version 1.04ß", 0), 0u) << colours[0];
  EXPECT_EQ(colours[23].rfind("\x1b[7mMODE : Normal mode", 0), 0u) << colours[23];
  for (const std::string& row : colours) EXPECT_FALSE(HoldsColour(row)) << row;
  EXPECT_EQ(Screen()[3], "BOARD 14            SYSOP 14     303-555-0114 2400");
  ASSERT_TRUE(WaitForKeyWait());
  Keys("x");
  EXPECT_EQ(ExitStatus(), 255);
  for (const std::string& row : Screen(true)) EXPECT_FALSE(HoldsColour(row)) << row;
  EXPECT_TRUE(TerminalAsFound());
}

TEST_F(TmuxTest, AnEmptyNoColorKeepsTheColours) {
  Start("303 LOCAL.TXT A.LST OUT.TXT N", 24, "NO_COLOR=");
  ASSERT_EQ(ExitStatus(), 0);
  EXPECT_TRUE(HoldsColour(Screen(true)[0]));
}

TEST_F(TmuxTest, ATerminalThatCannotShowTheScreenGetsThePlainForm) {
  const std::string socket = socket_;
  int run = 0;
  for (const char* variables : {"TERM=dumb", "TERM=", "env -u TERM"}) {
    SCOPED_TRACE(variables);
    // A server of its own for each run: one just told to go may still be
    // going when the next starts.
    socket_ = socket + "-" + std::to_string(++run);
    Start("303 LOCAL.TXT A.LST OUT.TXT N", 25, variables);
    ASSERT_EQ(ExitStatus(), 0);
    std::vector<std::string> rows = Screen();
    // The plain form's lines, one after the other: the texts of the summary
    // come last, right above the shell's line, and nothing has colour.
    auto rc = std::find(rows.begin(), rows.end(), "rc=0");
    ASSERT_GE(rc - rows.begin(), 8);
    EXPECT_EQ(rc[-8], "EVIL ←[2J←[31MRED•☺ BBS   303-555-0125 2400");  // glyphs, not obeyed
    EXPECT_EQ(rc[-7], "BBS local board finder.  Version 1.04ß");
    EXPECT_EQ(rc[-5], "");
    EXPECT_EQ(rc[-4], "Number of boards found : 25");
    EXPECT_EQ(rc[-2], "[END OF RUN]");
    for (const std::string& row : Screen(true)) EXPECT_FALSE(HoldsColour(row)) << row;
    KillServer();
  }
}

TEST_F(TmuxTest, AResizeRedrawsTheWholeScreenClippedToWhatFits) {
  Write("B.LST", std::string(40000, 'x') + "\r\n");
  Start("303 LOCAL.TXT '*.LST' OUT.TXT N", 24);
  ASSERT_TRUE(WaitFor("Hit any key to return to system"));
  // Shrinking pushes the top rows out of the pane; the program redraws them
  // while it waits for the key.
  ASSERT_EQ(Tmux("resize-window -t main -x 60 -y 20"), 0);
  ASSERT_TRUE(WaitFor("BBS local board finder."));
  std::vector<std::string> rows = Screen();
  ASSERT_EQ(Height(), 20);
  EXPECT_EQ(rows[0], "BBS local board finder.  Version 1.04ß");
  EXPECT_EQ(rows[3], "BOARD 14            SYSOP 14     303-555-0114 2400");
  EXPECT_EQ(rows[15], std::string(60, '='));
  EXPECT_TRUE(HasStopLine(rows[19], "Line too long"));
  ASSERT_EQ(Tmux("resize-window -t main -x 80 -y 24"), 0);
  ASSERT_TRUE(WaitFor(std::string(80, '=')));  // only a full redraw gives it
  rows = Screen();
  EXPECT_EQ(rows[15], std::string(80, '='));
  EXPECT_EQ(rows[21], "Hit any key to return to system");
  EXPECT_EQ(rows[23], "MODE : Normal mode");
  ASSERT_TRUE(WaitForKeyWait());
  Keys("x");
  EXPECT_EQ(ExitStatus(), 255);
  EXPECT_TRUE(TerminalAsFound());
}

TEST_F(TmuxTest, VersionAndHelpDrawNoScreen) {
  Start("--version", 24, "", "the shell's own line");
  ASSERT_EQ(ExitStatus(), 0);
  std::vector<std::string> rows = Screen();
  EXPECT_EQ(rows[0], "the shell's own line");  // not cleared
  EXPECT_EQ(rows[1], "dialsift 1.04");
  EXPECT_EQ(rows[2].rfind("Copyright (C) ", 0), 0u) << rows[2];
  EXPECT_EQ(rows[6], "rc=0");
  EXPECT_FALSE(HoldsColour(Screen(true)[1]));
  EXPECT_TRUE(TerminalAsFound());
}

TEST_F(TmuxTest, WithTheOutputInAFileThePromptsShowOnTheTerminal) {
  Start("'[INPUT]' LOCAL.TXT '[INPUT]' OUT.TXT N > log", 24);
  ASSERT_TRUE(WaitFor("Enter the Area Code :"));
  Keys("303 Enter");
  ASSERT_TRUE(WaitFor("Enter the Source filename :"));
  Keys("A.LST Enter");
  ASSERT_EQ(ExitStatus(), 0);
  std::vector<std::string> rows = Screen();
  EXPECT_EQ(rows[0], "Enter the Area Code : 303");
  EXPECT_EQ(rows[1], "Enter the Source filename : A.LST");
  EXPECT_EQ(rows[2], "rc=0");
  const std::string log = ReadFile(dir_ / "log");
  EXPECT_EQ(log.rfind("Enter the Area Code : 303\nEnter the Source filename : A.LST\n", 0), 0u)
      << log;
  EXPECT_NE(log.find("Number of boards found : 25\n"), std::string::npos);
  EXPECT_TRUE(TerminalAsFound());
}

TEST_F(TmuxTest, CtrlCDuringTheScanKeepsTheListingAndEndsWithTheSignal) {
  // 1000 local boards on lines of 8 KB. When the test stops reading the
  // listing, the scan waits in mid-list, and Ctrl-C comes then.
  const BigList big(1000, 8000);
  Write("BIG.LST", big.list);
  ListingFifo fifo(dir_ / "OUT.TXT");
  ASSERT_TRUE(fifo.ok());
  // The shell keeps going after the interrupt (a trap, not an ignored signal).
  Write("run.sh", "cd " + ShellQuoted(dir_.string()) + "\ntrap true INT\n" +
                      RunLines("303 LOCAL.TXT BIG.LST OUT.TXT N") + "exec sleep 600\n");
  ASSERT_EQ(Tmux("-f /dev/null new-session -d -x 80 -y 25 -s main " +
                 ShellQuoted("sh " + ShellQuoted((dir_ / "run.sh").string()))),
            0);
  ASSERT_TRUE(fifo.ReadAtLeast(256 * 1024));
  Keys("C-c");
  fifo.ReadRest();
  EXPECT_EQ(ExitStatus(), 128 + SIGINT);
  EXPECT_TRUE(TerminalAsFound());
  const std::string& kept = fifo.bytes();
  EXPECT_LT(kept.size(), big.listing.size() / 2);
  EXPECT_EQ(big.listing.compare(0, kept.size(), kept), 0);
  EXPECT_EQ(kept.substr(kept.size() - 2), "\r\n");
}

TEST_F(TmuxTest, CtrlZAndFgDuringTheScanDrawTheWholeScreenAgain) {
  const BigList big(1000, 2000);
  Write("BIG.LST", big.list);
  ListingFifo fifo(dir_ / "OUT.TXT");
  ASSERT_TRUE(fifo.ok());
  StartShell();
  Command("303 LOCAL.TXT BIG.LST OUT.TXT N");
  // Frames are drawn while the scan writes; it waits once the test stops
  // reading.
  // A slow machine draws fewer frames: the test reads on, a little at a time,
  // until one shows (or half the listing has come).
  while (RowsHolding("MODE : Normal mode") == 0) {
    ASSERT_LT(fifo.bytes().size(), big.listing.size() / 2) << Shown();
    ASSERT_TRUE(fifo.ReadAtLeast(fifo.bytes().size() + 16 * 1024));
    Pause(20);
  }
  ASSERT_EQ(RowsHolding("MODE : Normal mode"), 1);
  Keys("C-z");
  ASSERT_TRUE(WaitForStop());
  // The shell's report; it may come before the program has put the terminal
  // back, which moves the cursor down and can scroll the report off.
  ASSERT_TRUE(WaitFor("Stopped", true));
  // While stopped, the terminal is as the shell had it.
  Keys("'stty -g > stty.stopped' Enter");
  EXPECT_TRUE(
      Within(30, [&] { return ReadFile(dir_ / "stty.stopped").find('\n') != std::string::npos; }));
  EXPECT_EQ(ReadFile(dir_ / "stty.stopped"), ReadFile(dir_ / "stty.before"));
  Keys("fg Enter");
  // The scan goes on and its next frame is whole: the banner and the status
  // line are back, the shell's lines gone.
  ASSERT_TRUE(fifo.ReadAtLeast(fifo.bytes().size() + 128 * 1024));
  // The last frame may still be on its way to the pane.
  Within(30, [&] {
    std::vector<std::string> shown = Screen();
    return shown[0].rfind("BBS local board finder.", 0) == 0 && shown[23] == "MODE : Normal mode";
  });
  std::vector<std::string> rows = Screen();
  EXPECT_EQ(rows[0], "BBS local board finder.  Version 1.04ß");
  EXPECT_EQ(rows[23], "MODE : Normal mode");
  for (const std::string& row : rows) {
    EXPECT_EQ(row.find("Stopped"), std::string::npos) << row;
    EXPECT_NE(row, "$ fg");
  }
  fifo.ReadRest();
  EXPECT_EQ(ExitStatus(), 0);
  EXPECT_TRUE(fifo.bytes() == big.listing);  // the whole listing, nothing lost at the stop
  rows = Screen();
  EXPECT_EQ(rows[0], "BBS local board finder.  Version 1.04ß");
  EXPECT_EQ(rows[1], "Finds the boards in your BBS lists that are a local call.");
  EXPECT_EQ(rows[3], "Number of boards found : 1000");
  EXPECT_EQ(rows[5], "[END OF RUN]");
  EXPECT_EQ(rows[7], "rc=0");
  EXPECT_TRUE(TerminalAsFound());
}

TEST_F(TmuxTest, CtrlZAtAPromptSuspendsAndFgDrawsTheScreenForItsSize) {
  struct Case {
    const char* name;
    int columns;  // after the resize made while stopped
    int rows;
  } cases[] = {
      {"as it was", 80, 25},
      {"resized while stopped", 60, 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (&c != cases) NextServer();
    StartShell();
    Command("'[INPUT]' LOCAL.TXT A.LST OUT.TXT N");
    ASSERT_TRUE(WaitFor("Enter the Area Code :"));
    Keys("30 C-z");
    ASSERT_TRUE(WaitForStop());
    ASSERT_TRUE(WaitFor("Stopped", true));  // it may have scrolled off

    ASSERT_EQ(Tmux("resize-window -t main -x " + std::to_string(c.columns) + " -y " +
                   std::to_string(c.rows)),
              0);
    Keys("fg Enter");
    // The prompt shows before the stop too: the redraw is the shell's lines
    // gone.
    Within(30, [&] {
      std::vector<std::string> shown = Screen();
      return shown[0] == "Enter the Area Code : 30" &&
             std::all_of(shown.begin() + 1, shown.end(), [](auto& row) { return row.empty(); });
    });
    std::vector<std::string> rows = Screen();
    EXPECT_EQ(rows[0], "Enter the Area Code : 30");
    for (size_t row = 1; row < rows.size(); ++row) EXPECT_EQ(rows[row], "") << row + 1;
    Keys("3 Enter");
    ASSERT_EQ(ExitStatus(), 0);
    // The rest of the run is drawn for the size: the summary in view.
    ASSERT_EQ(Height(), c.rows);
    rows = Screen();
    EXPECT_EQ(rows[0], "BBS local board finder.  Version 1.04ß");
    EXPECT_EQ(rows[3], "Number of boards found : 25");
    EXPECT_EQ(rows[5], "[END OF RUN]");
    EXPECT_EQ(rows[7], "rc=0");
    EXPECT_TRUE(TerminalAsFound());
  }
}

TEST_F(TmuxTest, ThePlainFormReadsThePromptsWithTheLineEditor) {
  // 255 characters that name the exchange list; three more are refused.
  std::string longest;
  while (longest.size() < 255 - 9) longest += "./";
  longest += "LOCAL.TXT";
  struct Case {
    const char* name;
    std::string arguments;
    std::string variables;
    int rows;
    std::string keys;   // typed at the prompt (send-keys)
    std::string shown;  // a row at the end
    int times;          // how many rows show it
    std::string log;    // the log, for a run whose output goes to it
    std::string file;   // a file the run creates
    bool bell;
  } cases[] = {
      {"Left, TERM=dumb", "'[INPUT]' LOCAL.TXT A.LST OUT.TXT N", "TERM=dumb", 25, "33 Left 0 Enter",
       "Number of boards found : 25", 1, "", "", false},
      {"Left, 80 x 23", "'[INPUT]' LOCAL.TXT A.LST OUT.TXT N", "", 23, "33 Left 0 Enter",
       "Number of boards found : 25", 1, "", "", false},
      {"Ctrl-D", "'[INPUT]' LOCAL.TXT A.LST OUT.TXT N", "TERM=dumb", 25, "30 C-d 3 Enter",
       "Number of boards found : 25", 1, "", "", false},
      {"255 characters and a bell", "303 '[INPUT]' A.LST OUT.TXT N", "TERM=dumb", 25,
       ShellQuoted(longest + "XYZ") + " Enter", "Number of boards found : 25", 1, "", "", true},
      {"Esc then OUT.TXT at once", "303 LOCAL.TXT A.LST '[INPUT]' N", "TERM=dumb", 25,
       "junk Escape OUT.TXT Enter", "Number of boards found : 25", 1, "", "OUT.TXT", false},
      // Ctrl-C is a key: the other program of the pipeline and the script
      // around it go on; cat then shows the line the terminal showed.
      {"Ctrl-C, piped", "'[INPUT]' LOCAL.TXT A.LST OUT.TXT N | cat", "", 25, "30 C-c",
       "Enter the Area Code : 30*Break*", 2, "", "", false},
      {"Ctrl-C, output in a file", "'[INPUT]' LOCAL.TXT A.LST OUT.TXT N > log", "", 25, "30 C-c",
       "Enter the Area Code : 30*Break*", 1, "Enter the Area Code : 30*Break*\n", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (&c != cases) NextServer();
    Start(c.arguments, c.rows, c.variables);
    WatchBell();
    ASSERT_TRUE(WaitFor("Enter the "));
    Keys(c.keys);
    ASSERT_EQ(ExitStatus(), 0);
    EXPECT_EQ(RowsHolding(c.shown), c.times);
    if (!c.log.empty()) {
      EXPECT_EQ(ReadFile(dir_ / "log"), c.log);
    }
    if (!c.file.empty()) {
      EXPECT_TRUE(fs::exists(dir_ / c.file));
    }
    // Only the refused characters ring (an unexpected bell may come late).
    EXPECT_EQ(c.bell ? Rang() : fs::exists(dir_ / "bell"), c.bell);
    EXPECT_TRUE(TerminalAsFound());
  }
  EXPECT_FALSE(fs::exists(dir_ / "T.TXT"));
}

TEST_F(TmuxTest, AfterEveryEndingTheShellGoesOnBelowTheScreen) {
  Write("B.LST", std::string(40000, 'x') + "\r\n");
  struct Case {
    const char* name;
    std::string arguments;
    int columns;
    int rows;
    bool key_wait;
    int status;
    // Rows (from 1) and how they begin; an empty text is an empty row.
    std::vector<std::pair<int, std::string>> shown;
  } cases[] = {
      {"error stop at 120 x 40",
       "303 LOCAL.TXT '*.LST' OUT.TXT N",
       120,
       40,
       true,
       255,
       {{24, "MODE : Normal mode"}, {25, "dialsift: Line too long: B.LST"}, {26, "rc=255"}}},
      // The screen moves up two rows for the two lines.
      {"error stop without the key wait",
       "303 LOCAL.TXT '*.LST' OUT.TXT N < /dev/null",
       80,
       25,
       false,
       255,
       {{22, "MODE : Normal mode"}, {23, "dialsift: Line too long: B.LST"}, {24, "rc=255"}}},
      {"usage screen",
       "303 LOCAL.TXT",
       80,
       25,
       false,
       0,
       {{2, "DIALSIFT {areacode} {locallist} {sourcefiles} {outputfile} {smartmode}"},
        {3, ""},
        {4, "dialsift: "}}},
      {"usage screen after the status line",
       "303 NONE.TXT A.LST OUT.TXT N",
       80,
       25,
       false,
       0,
       {{22, "MODE : Normal mode"}, {23, "dialsift: NONE.TXT"}, {24, "rc=0"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (&c != cases) NextServer();
    Start(c.arguments, c.rows, "", "", c.columns);
    if (c.key_wait) {
      ASSERT_TRUE(WaitForKeyWait());  // past the pause before the key counts
      Keys("x");
    }
    ASSERT_EQ(ExitStatus(), c.status);
    std::vector<std::string> rows = Screen();
    for (const auto& [row, text] : c.shown) {
      const std::string& got = rows[static_cast<size_t>(row - 1)];
      EXPECT_TRUE(text.empty() ? got.empty() : got.rfind(text, 0) == 0) << row << ": " << got;
    }
    // Below the shell's line nothing: the shell did not write over the screen.
    auto rc = std::find_if(rows.begin(), rows.end(),
                           [](const std::string& row) { return row.rfind("rc=", 0) == 0; });
    ASSERT_NE(rc, rows.end());
    for (auto row = rc + 1; row != rows.end(); ++row) EXPECT_EQ(*row, "");
    EXPECT_TRUE(TerminalAsFound());
  }
}

}  // namespace
}  // namespace dialsift
