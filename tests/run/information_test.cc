// --help and --version: recognised only as the whole command line, answered in
// plain text before any screen, and nothing else changes.
#include "run/information.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "support/scratch_directory.h"

namespace dialsift {
namespace {

namespace fs = std::filesystem;

// --version in the GNU form: the first line is the name and the version alone.
constexpr std::string_view kVersionText =
    "dialsift 1.04\n"
    "Copyright (C) 2026-2027 the DIALSIFT developers\n"
    "License MIT: the MIT licence <https://opensource.org/license/mit>\n"
    "This is free software: you are free to change and redistribute it.\n"
    "There is NO WARRANTY, to the extent permitted by law.\n";

TEST(InformationTest, OnlyTheExactWordsAsTheWholeTailAreRequests) {
  struct Case {
    const char* tail;
    const char* starts;  // nullptr: a run as before
  } cases[] = {
      {"--help", "Usage: dialsift AREACODE"},
      {"-h", "Usage: dialsift AREACODE"},
      {"-?", "Usage: dialsift AREACODE"},
      {"/?", "Usage: dialsift AREACODE"},
      {"--version", "dialsift 1.04\n"},
      {"-V", "dialsift 1.04\n"},
      {"--HELP", nullptr},  // what the upper-cased command line would hold
      {"-H", nullptr},
      {"-v", nullptr},
      {"--Version", nullptr},
      {"--help x", nullptr},
      // A blank kept before a redirection, or quoted around the word.
      {" --help", "Usage: dialsift AREACODE"},
      {"/? ", "Usage: dialsift AREACODE"},
      {"\t-V\t", "dialsift 1.04\n"},
      {"-- help", nullptr},
      {"303 LOCAL.TXT *.LST OUT.TXT --help", nullptr},
      {"", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tail);
    std::optional<std::string> text = InformationFor(c.tail);
    ASSERT_EQ(text.has_value(), c.starts != nullptr);
    if (text) {
      EXPECT_EQ(text->rfind(c.starts, 0), 0u) << *text;
    }
  }
}

TEST(InformationTest, TheHelpTextIsPlainAndFitsAnEightyColumnTerminal) {
  for (HelpWords words : {HelpWords::kPosix, HelpWords::kWindows}) {
    const std::string help = *InformationFor("--help", words);
    std::istringstream lines(help);
    for (std::string line; std::getline(lines, line);) {
      EXPECT_LE(line.size(), 79u) << line;
      for (char c : line) EXPECT_TRUE(c >= 0x20 && c < 0x7F) << line;
    }
    EXPECT_EQ(help.back(), '\n');
  }
  const std::string posix = *InformationFor("--help");
  EXPECT_NE(posix.find("'lists/*.lst'"), std::string::npos);  // the quoting
  EXPECT_NE(posix.find("man dialsift"), std::string::npos);
  // cmd.exe and PowerShell hand the pattern on as typed: no shell quoting,
  // no signals, the statuses as Windows gives them.
  const std::string windows = *InformationFor("/?", HelpWords::kWindows);
  for (std::string_view posix_only : {"'lists", "'[INPUT]'", "man dialsift", "128+n", "signal"}) {
    EXPECT_EQ(windows.find(posix_only), std::string::npos) << posix_only;
  }
  for (std::string_view word : {"%ERRORLEVEL%", "$LASTEXITCODE", "-1073741510", "LISTS\\*.LST",
                                "\"MY OUT.TXT\"", "DIALSIFT.TXT"}) {
    EXPECT_NE(windows.find(word), std::string::npos) << word;
  }
  // The page's prompt expands nothing and has no manual page; its drive is C:.
  const std::string web = *InformationFor("-?", HelpWords::kWeb);
  for (std::string_view posix_only : {"'lists", "'[INPUT]'", "man dialsift"}) {
    EXPECT_EQ(web.find(posix_only), std::string::npos) << posix_only;
  }
  for (std::string_view word : {"drive C:", "DIR, TYPE and DEL", "*.LST OUT.TXT S TELIX\r\n"}) {
    EXPECT_NE(web.find(word), std::string::npos) << word;
  }
}

// The built program in a directory of its own, output captured beside it.
class InformationRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
#ifdef _WIN32
    // A skip in SetUp also keeps the test body from running.
    GTEST_SKIP() << "runs the program through a POSIX shell; a Windows build is run from Linux";
#endif
    fs::create_directory(dir_);
  }

  // Arguments as typed at a shell; standard output and error kept apart.
  int Run(const std::string& arguments) {
    // The redirections name the parent directory because a capture file inside dir_ would make the
    // is_empty checks fail. They follow the arguments, so they override any output redirection
    // given there.
    const int status = RunShellIn(
        dir_, "'" DIALSIFT_BINARY "' " + arguments + " </dev/null >../run.out 2>../run.err");
    out_ = ReadFile(scratch_.path() / "run.out");
    err_ = ReadFile(scratch_.path() / "run.err");
    return status;
  }

  ScratchDirectory scratch_{"info"};
  // Members are initialised in the order declared, so scratch_ must stay above dir_.
  const fs::path dir_ = scratch_.path() / "run";
  std::string out_;
  std::string err_;
};

TEST_F(InformationRunTest, HelpAndVersionExitZeroDrawNothingAndCreateNothing) {
  struct Case {
    const char* arguments;
    const char* out;
  } cases[] = {
      {"--help", "Usage: dialsift"}, {"-h", "Usage: dialsift"},        {"'-?'", "Usage: dialsift"},
      {"'/?'", "Usage: dialsift"},   {"--version", "dialsift 1.04\n"}, {"-V", "dialsift 1.04\n"},
      {"'/? '", "Usage: dialsift"},  {"'' -V", "dialsift 1.04\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    EXPECT_EQ(Run(c.arguments), 0);
    EXPECT_EQ(out_.rfind(c.out, 0), 0u) << out_;
    EXPECT_EQ(out_.find("BBS local board finder"), std::string::npos);
    EXPECT_EQ(out_.find('\x1b'), std::string::npos);
    EXPECT_EQ(err_, "");
    EXPECT_TRUE(fs::is_empty(dir_));
  }
  EXPECT_EQ(Run("--version"), 0);
  EXPECT_EQ(out_, kVersionText);
}

TEST_F(InformationRunTest, HelpAndVersionThatCannotBeWrittenFailWithAMessage) {
  const struct {
    const char* arguments;
    const char* reason;
  } kCases[] = {
      {"--help >/dev/full", "No space left on device"},
      {"--version >/dev/full", "No space left on device"},
      {"--version >&-", "Bad file descriptor"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.arguments);
    // Only the cases that need the device are passed over where it is missing; the closed output
    // case still runs.
    if (!fs::exists("/dev/full") && std::string_view(c.arguments).ends_with("full")) continue;
    // Run is not used here because its own redirection of standard output would replace the one
    // under test.
    const int status = RunShellIn(
        dir_, "'" DIALSIFT_BINARY "' " + std::string(c.arguments) + " </dev/null 2>../run.err");
    EXPECT_EQ(status, 1);
    EXPECT_EQ(ReadFile(scratch_.path() / "run.err"),
              "dialsift: write error: " + std::string(c.reason) + "\n");
  }
}

TEST_F(InformationRunTest, EveryOtherCommandLineStillGivesTheUsageScreen) {
  const std::string usage =
      "\nDIALSIFT {areacode} {locallist} {sourcefiles} {outputfile} {smartmode}\n\n";
  // The last entry joins two words that are each a request alone, but together they are not.
  for (const char* arguments : {"--HELP", "-H", "-v", "--help x", "x --version", "'-?' '/?'"}) {
    SCOPED_TRACE(arguments);
    EXPECT_EQ(Run(arguments), 0);
    EXPECT_EQ(out_, usage);
    EXPECT_TRUE(fs::is_empty(dir_));
  }
}

}  // namespace
}  // namespace dialsift
