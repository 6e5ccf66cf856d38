// The Windows build under Wine in a real terminal: tmux runs it and the POSIX
// build on the same files and keys, and the screens they leave must read the
// same. Wine draws the Windows console of the program on the terminal, so
// what is compared is the console's own text, cell by cell as tmux shows it.
#include <gtest/gtest.h>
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

#include "support/echo_list.h"
#include "support/posix_run.h"
#include "support/scratch_directory.h"
#include "support/stop_line.h"

namespace dialsift {
namespace {

namespace fs = std::filesystem;

using Screen = std::vector<std::string>;

// The cross-built program: DIALSIFT_WINDOWS_PROGRAM from the environment, else
// where the build was told to look.
std::string WindowsProgram() {
  const char* given = std::getenv("DIALSIFT_WINDOWS_PROGRAM");
  return given && *given ? given : DIALSIFT_WINDOWS_PROGRAM;
}

std::string WinePrefix() {
  const char* given = std::getenv("WINEPREFIX");
  return given && *given ? given : DIALSIFT_WINE_PREFIX;
}

class WineTmuxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // CI asks for the test by DIALSIFT_REQUIRE_WINE once it has built the
    // program: there a skip would hide a failure.
    const bool required = std::getenv("DIALSIFT_REQUIRE_WINE") != nullptr;
    std::string missing;
    if (std::system("tmux -V >/dev/null 2>&1") != 0) missing = "tmux is not installed";
    if (missing.empty() && std::system("wine --version >/dev/null 2>&1") != 0) {
      missing = "wine is not installed";
    }
    if (missing.empty() && !fs::exists(WindowsProgram())) {
      missing = "no Windows build at " + WindowsProgram() +
                " (cross-build it, or set DIALSIFT_WINDOWS_PROGRAM)";
    }
    if (!missing.empty()) {
      if (required) FAIL() << missing;
      GTEST_SKIP() << missing;
    }
    // Wine makes its prefix on the first run and says so: not in the pane.
    // Its output goes nowhere, so that no Wine service holds ctest's pipe.
    ASSERT_EQ(std::system(("WINEPREFIX=" + ShellQuoted(WinePrefix()) + " WINEDEBUG=-all wine " +
                           ShellQuoted(WindowsProgram()) + " --version >/dev/null 2>&1 </dev/null")
                              .c_str()),
              0);
    WriteFile(dir_ / "LOCAL.TXT", "555\r\n");
    WriteFile(dir_ / "A.LST", EchoTestList());
    // One line too long: an error stop after a full echo window.
    WriteFile(dir_ / "B.LST", std::string(40000, 'x') + "\r\n");
  }
  void TearDown() override { Kill(); }

  int Tmux(const std::string& arguments) {
    return std::system(("tmux -L " + socket_ + " " + arguments).c_str());
  }
  void Kill() {
    if (!socket_.empty()) Tmux("kill-server >/dev/null 2>&1");
  }
  // Starts one build with the arguments (as typed at a shell) in a fresh
  // pane of 80 columns and the rows; the pane then shows "rc=<status>" and keeps still. The
  // shell outlives a Ctrl-C: Wine passes it on as a signal, as a terminal does.
  void Start(bool wine, const std::string& arguments, int rows = 25) {
    // A server of its own for each run: one just told to go may still be
    // going when the next starts.
    Kill();
    socket_ = "dialsift-wine-" + std::to_string(::getpid()) + "-" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name() + "-" +
              std::to_string(++runs_);
    std::string program = wine ? "WINEPREFIX=" + ShellQuoted(WinePrefix()) +
                                     " WINEDEBUG=-all wine " + ShellQuoted(WindowsProgram())
                               : ShellQuoted(DIALSIFT_BINARY);
    WriteFile(dir_ / "run.sh", "cd " + ShellQuoted(dir_.string()) + "\ntrap true INT\n" + program +
                                   " " + arguments + "\necho \"rc=$?\"\nexec sleep 600\n");
    ASSERT_EQ(Tmux("-f /dev/null new-session -d -x 80 -y " + std::to_string(rows) + " -s main " +
                   ShellQuoted("sh " + ShellQuoted((dir_ / "run.sh").string()))),
              0);
  }
  // One key at a time, with a moment between: a key Wine reads in one piece
  // with the next is not the key a person types.
  void Keys(const std::vector<std::string>& keys) {
    for (const std::string& key : keys) {
      ASSERT_EQ(Tmux("send-keys -t main " + key), 0);
      Pause(150);
    }
  }
  Screen Capture(bool colours = false) {
    std::istringstream text(
        CommandOutput("tmux -L " + socket_ + " capture-pane -p -t main" + (colours ? " -e" : "")));
    Screen rows;
    for (std::string row; std::getline(text, row);) rows.push_back(row);
    rows.resize(25);
    return rows;
  }
  // Waits (at most 60 s: Wine starts slowly) until a row holds the text.
  bool WaitFor(const std::string& text) {
    for (int tries = 0; tries < 600; ++tries) {
      for (const std::string& row : Capture()) {
        if (row.find(text) != std::string::npos) return true;
      }
      Pause(100);
    }
    return false;
  }
  int ExitStatus() {
    if (!WaitFor("rc=")) return -1;
    for (const std::string& row : Capture()) {
      if (row.rfind("rc=", 0) == 0) return std::atoi(row.c_str() + 3);
    }
    return -1;
  }
  static void Pause(int milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
  }

  // Runs both builds through drive, which gives the screens it captured and
  // the exit status; expects the Windows build's equal to the POSIX build's.
  // Gives the POSIX build's screens; the Windows build's last one, with its
  // colours, is in wine_colours_.
  std::vector<Screen> Both(const std::string& arguments,
                           const std::function<std::vector<Screen>()>& drive, int rows = 25) {
    std::vector<Screen> screens[2];
    int status[2];
    for (int wine = 0; wine < 2; ++wine) {
      fs::remove(dir_ / "OUT.TXT");
      Start(wine == 1, arguments, rows);
      screens[wine] = drive();
      status[wine] = ExitStatus();
      screens[wine].push_back(Capture());
      if (wine == 1) wine_colours_ = Capture(true);
    }
    EXPECT_EQ(status[1], status[0]);
    EXPECT_EQ(screens[1].size(), screens[0].size());
    for (size_t n = 0; n < screens[0].size() && n < screens[1].size(); ++n) {
      for (size_t row = 0; row < 25; ++row) {
        EXPECT_EQ(screens[1][n][row], screens[0][n][row]) << "screen " << n << ", row " << row + 1;
      }
    }
    return screens[0];
  }

  ScratchDirectory scratch_{"wine-tmux"};
  const fs::path& dir_ = scratch_.path();
  std::string socket_;
  int runs_ = 0;
  Screen wine_colours_;
};

TEST_F(WineTmuxTest, TheScanScreenWithAScrolledEchoWindowIsThatOfThePosixBuild) {
  std::vector<Screen> screens = Both("303 LOCAL.TXT '*.LST' OUT.TXT N", [&] {
    EXPECT_TRUE(WaitFor("Hit any key to return to system"));
    Screen stop = Capture();
    Pause(1000);  // past the pause before a key counts
    Keys({"x"});
    return std::vector<Screen>{stop};
  });
  // What was compared is the scan screen: the banner, the echo window that
  // scrolled its first boards away, the error stop in it, the status line.
  const Screen& stop = screens[0];
  EXPECT_EQ(stop[0], "BBS local board finder.  Version 1.04ß");
  EXPECT_EQ(stop[13], "BOARD 24            SYSOP 24     303-555-0124 2400");
  EXPECT_EQ(stop[14], "EVIL ←[2J←[31MRED•☺ BBS   303-555-0125 2400");
  EXPECT_TRUE(HasStopLine(stop[19], "Line too long"));
  EXPECT_EQ(stop[21], "Hit any key to return to system");
  EXPECT_EQ(stop[23], "MODE : Normal mode");
}

TEST_F(WineTmuxTest, ThePromptsWithTheirEditingKeysAndTheSummaryAreThoseOfThePosixBuild) {
  std::vector<Screen> screens = Both("'[INPUT]' '[INPUT]' A.LST OUT.TXT N", [&] {
    std::vector<Screen> shown;
    EXPECT_TRUE(WaitFor("Enter the Area Code :"));
    Keys({"3", "3", "Left", "0"});
    EXPECT_TRUE(WaitFor("Enter the Area Code : 303"));
    shown.push_back(Capture());
    Keys({"Enter"});
    EXPECT_TRUE(WaitFor("Enter the local prefix filename :"));
    // Ctrl-A and Ctrl-E for Home and End: Wine gives the keys tmux sends
    // for Home and End (ESC [ 1 ~, ESC [ 4 ~) as records that carry no key,
    // no scan code and no character.
    Keys({"g", "a", "r", "b", "Escape"});
    Pause(200);  // lets the lone ESC count as the Esc key
    Keys({"X",   "L",  "O",   "C",      "A",    "L",  ".", "T",      "X",  "T", "Y",
          "C-a", "DC", "C-e", "BSpace", "Left", "IC", "Z", "BSpace", "IC", "T"});
    EXPECT_TRUE(WaitFor("Enter the local prefix filename : LOCAL.TXT"));
    shown.push_back(Capture());
    Keys({"Enter"});
    return shown;
  });
  EXPECT_EQ(screens[0][0], "Enter the Area Code : 303");
  EXPECT_EQ(screens[1][1], "Enter the local prefix filename : LOCAL.TXT");
  const Screen& summary = screens[2];
  EXPECT_EQ(summary[0], "BBS local board finder.  Version 1.04ß");
  EXPECT_EQ(summary[3], "Number of boards found : 25");
  EXPECT_EQ(summary[5], "[END OF RUN]");
  EXPECT_EQ(summary[7], "rc=0");  // the shell's line below the summary
  // The console's colours as Wine shows them on the terminal: the PC's 16.
  EXPECT_EQ(wine_colours_[0].rfind("\x1b[97m\x1b[44mBBS local board finder.", 0), 0u)
      << wine_colours_[0];
  EXPECT_NE(wine_colours_[3].find("\x1b[92mNumber of boards found :\x1b[97m 25 "),
            std::string::npos)
      << wine_colours_[3];
  EXPECT_NE(wine_colours_[5].find("\x1b[93m[END OF RUN]"), std::string::npos) << wine_colours_[5];
}

TEST_F(WineTmuxTest, CtrlCAtAPromptBreaksAsInThePosixBuild) {
  std::vector<Screen> screens = Both("'[INPUT]' LOCAL.TXT A.LST OUT.TXT N", [&] {
    EXPECT_TRUE(WaitFor("Enter the Area Code :"));
    Keys({"3", "0", "C-c"});
    EXPECT_TRUE(WaitFor("Hit any key to return to system"));
    Screen broken = Capture();
    Pause(1000);
    Keys({"x"});
    return std::vector<Screen>{broken};
  });
  EXPECT_EQ(screens[0][0], "Enter the Area Code : 30*Break*");
  EXPECT_EQ(screens[0][1], "Hit any key to return to system");
  EXPECT_FALSE(fs::exists(dir_ / "OUT.TXT"));
}

TEST_F(WineTmuxTest, AConsoleSmallerThan80By24GetsThePlainFormAsInThePosixBuild) {
  std::vector<Screen> screens = Both(
      "'[INPUT]' LOCAL.TXT A.LST OUT.TXT N",
      [&] {
        // The line editor in the plain form: the typing echoed on its row.
        EXPECT_TRUE(WaitFor("Enter the Area Code :"));
        Keys({"3", "3", "Left", "0", "X", "BSpace"});
        EXPECT_TRUE(WaitFor("Enter the Area Code : 303"));
        Screen prompt = Capture();
        Keys({"Enter"});
        return std::vector<Screen>{prompt};
      },
      20);
  EXPECT_EQ(screens[0][0], "Enter the Area Code : 303");
  // The plain form's lines, the summary's last, above the shell's line.
  const Screen& shown = screens[1];
  EXPECT_EQ(shown[11], "BBS local board finder.  Version 1.04ß");
  EXPECT_EQ(shown[14], "Number of boards found : 25");
  EXPECT_EQ(shown[16], "[END OF RUN]");
  EXPECT_EQ(shown[18], "rc=0");
}

TEST_F(WineTmuxTest, CtrlCDuringTheScanKeepsTheListingInWholeLines) {
  // 1000 local boards on lines of 8 KB. The listing is a FIFO this test reads:
  // when it stops reading, the scan waits in mid-list, and Ctrl-C comes then.
  std::string list;
  for (int n = 0; n < 1000; ++n) {
    std::string digits = std::to_string(1000 + n).substr(1);
    list += "b" + digits + " 303-555-0" + digits + " " + std::string(8000, 'x') + "\r\n";
  }
  WriteFile(dir_ / "BIG.LST", list);
  Start(false, "303 LOCAL.TXT BIG.LST OUT.TXT N");  // the whole listing, from the POSIX build
  ASSERT_EQ(ExitStatus(), 0);
  const std::string listing = ReadFile(dir_ / "OUT.TXT");
  ListingFifo fifo(dir_ / "OUT.TXT");
  ASSERT_TRUE(fifo.ok());
  Start(true, "303 LOCAL.TXT BIG.LST OUT.TXT N");
  ASSERT_TRUE(fifo.ReadAtLeast(256 * 1024));
  Keys({"C-c"});
  fifo.ReadRest();
  const std::string& kept = fifo.bytes();
  EXPECT_NE(ExitStatus(), 0);
  // The shell's line comes below the scan screen, which stays as it was.
  Screen shown = Capture();
  auto rc = std::find_if(shown.begin(), shown.end(),
                         [](const std::string& row) { return row.rfind("rc=", 0) == 0; });
  ASSERT_NE(rc, shown.end());
  ASSERT_GE(rc - shown.begin(), 2);
  EXPECT_EQ(rc[-1], "MODE : Normal mode");
  EXPECT_EQ(rc - shown.begin(), 23) << rc[0];
  EXPECT_LT(kept.size(), listing.size() / 2);
  EXPECT_EQ(listing.compare(0, kept.size(), kept), 0);
  EXPECT_EQ(kept.substr(kept.size() - 2), "\r\n");
}

// A character typed at the console is the code page's: é is shown as typed
// and opens the list named with it. (The POSIX build takes the terminal's
// UTF-8 bytes one by one, so its screen differs here by design.)
TEST_F(WineTmuxTest, AnAnswerTypedOutsideAsciiFindsTheListNamedWithIt) {
  WriteFile(dir_ / "caf\u00e9.lst", "Le Bistro BBS  303-555-0177  2400\r\n");
  Start(true, "303 LOCAL.TXT '[INPUT]' OUT.TXT N");
  ASSERT_TRUE(WaitFor("Enter the Source filename :"));
  Keys({"c", "a", "f", "\u00e9", ".", "l", "s", "t"});
  EXPECT_TRUE(WaitFor("Enter the Source filename : caf\u00e9.lst"));
  Keys({"Enter"});
  EXPECT_EQ(ExitStatus(), 0);
  EXPECT_TRUE(WaitFor("Number of boards found : 1"));
  // The section header in the code page's bytes: 0x82 is é.
  EXPECT_NE(ReadFile(dir_ / "OUT.TXT").find("SOURCE FILE - CAF\x82.LST\r\n"), std::string::npos);
}

// A list named with a character the code page lacks is read, and the screen
// shows its name as the code page can: "?" for that character.
TEST_F(WineTmuxTest, AListNamedOutsideTheCodePageIsReadAndShownWithAQuestionMark) {
  WriteFile(dir_ / "Z\u0416.LST", "Zhuk BBS  303-555-0166  2400\r\n");
  // A line too long after it: the error stop keeps the scan screen.
  WriteFile(dir_ / "ZZ.LST", std::string(40000, 'x') + "\r\n");
  Start(true, "303 LOCAL.TXT 'Z*.LST' OUT.TXT N");
  ASSERT_TRUE(WaitFor("Hit any key to return to system"));
  const Screen shown = Capture();
  EXPECT_EQ(shown[4], "SOURCE FILE - Z?.LST");
  EXPECT_EQ(shown[6], "ZHUK BBS  303-555-0166  2400");
  Pause(1000);  // past the pause before a key counts
  Keys({"x"});
  EXPECT_EQ(ExitStatus(), 255);
}

TEST_F(WineTmuxTest, WithTheOutputInAFileThePromptsShowOnTheConsoleAsInThePosixBuild) {
  // The log is the Windows build's, the second run.
  std::vector<Screen> screens = Both("'[INPUT]' LOCAL.TXT A.LST OUT.TXT N > log", [&] {
    EXPECT_TRUE(WaitFor("Enter the Area Code :"));
    Keys({"3", "3", "Left", "0", "Enter"});
    return std::vector<Screen>{};
  });
  EXPECT_EQ(screens[0][0], "Enter the Area Code : 303");
  EXPECT_EQ(screens[0][1], "rc=0");
  // The file holds the plain form, the prompt with the answer as typed, in
  // the code page with CR LF, as type shows it.
  const std::string log = ReadFile(dir_ / "log");
  EXPECT_EQ(log.rfind("Enter the Area Code : 303\r\n", 0), 0u) << log;
  EXPECT_NE(log.find("Number of boards found : 25\r\n"), std::string::npos);
  EXPECT_NE(log.find("Version 1.04\xE1\r\n"), std::string::npos);
}

}  // namespace
}  // namespace dialsift
