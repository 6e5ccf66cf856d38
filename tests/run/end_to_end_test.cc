// The built program run as a user runs it: a fixture directory copied to a
// scratch directory, standard output redirected, files compared byte for byte.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "directory/fon_reader.h"
#include "support/scratch_directory.h"
#include "support/stop_line.h"

namespace dialsift {
namespace {

namespace fs = std::filesystem;

class EndToEndTest : public ::testing::Test {
 protected:
  // Call once per test: without an overwrite option, fs::copy throws when a file is already there.
  void CopyFixture(const std::string& name) {
    fs::copy(fs::path(DIALSIFT_FIXTURES) / name / "input", dir_, fs::copy_options::recursive);
  }
  std::string Expected(const std::string& fixture, const std::string& file) const {
    return ReadFile(fs::path(DIALSIFT_FIXTURES) / fixture / "expected" / file);
  }
  std::string Output(const std::string& file) const { return ReadFile(dir_ / file); }

  // Runs the program in the scratch directory with the arguments as a shell
  // would pass them; standard input from a file, standard output captured.
  int Run(const std::string& arguments, const std::string& input = "") {
    // The default input is an empty file, so a program that reads standard input meets its end at
    // once instead of waiting for a terminal.
    WriteFile(dir_ / ".stdin", input);
    const int status =
        RunShellIn(dir_, "'" DIALSIFT_BINARY "' " + arguments + " <.stdin >.stdout 2>&1");
    // Standard error is merged in by 2>&1, so stdout_ holds both streams. Each Run replaces it, so
    // check it before the next one.
    stdout_ = ReadFile(dir_ / ".stdout");
    return status;
  }

  // Must stay declared before dir_, which is initialized from it.
  ScratchDirectory scratch_{"e2e"};
  const fs::path& dir_ = scratch_.path();
  std::string stdout_;
};

TEST_F(EndToEndTest, NormalRunFromTheCommandLine) {
  CopyFixture("normal");
  // The quotes keep the shell from expanding the pattern, so the program gets *.lst itself and
  // does the matching.
  ASSERT_EQ(Run("303 local.txt '*.lst' out.txt N"), 0) << stdout_;
  EXPECT_EQ(Output("out.txt"), Expected("normal", "OUT.TXT"));
  EXPECT_EQ(stdout_, Expected("normal", "stdout.txt"));
}

TEST_F(EndToEndTest, SmartTelixRunWritesTheListingAndTheDirectory) {
  CopyFixture("smart_telix");
  ASSERT_EQ(Run("303 LOCAL.TXT '*.LST' OUT.TXT S TELIX"), 0) << stdout_;
  EXPECT_EQ(Output("OUT.TXT"), Expected("smart_telix", "OUT.TXT"));
  const std::string fon = Output("dialsift.fon");
  EXPECT_EQ(fon, Expected("smart_telix", "dialsift.fon"));
  fon::Parse parsed = fon::ReadDirectory(fon);
  EXPECT_EQ(parsed.error, "");
  EXPECT_EQ(parsed.directory.entries.size(), parsed.directory.count);
  // Without this, an empty directory would pass the comparison of entries with count as 0 equal to
  // 0.
  EXPECT_GT(parsed.directory.count, 0);
}

TEST_F(EndToEndTest, SmartRunFindingNothingLeavesTheHeadersOnly) {
  CopyFixture("smart_telix");
  ASSERT_EQ(Run("303 LOCAL.TXT '*.NONE' OUT.TXT S TELIX"), 0) << stdout_;
  EXPECT_EQ(Output("OUT.TXT").size(), 124u);
  const std::string fon = Output("dialsift.fon");
  // An assertion, because substr(6, 2) throws on a string shorter than 6 bytes.
  ASSERT_EQ(fon.size(), 64u);
  // The length 2 is needed: built from the literal alone, the string would end at the first zero
  // byte and be empty.
  EXPECT_EQ(fon.substr(6, 2), std::string("\0\0", 2));
}

TEST_F(EndToEndTest, ErrorStopExitsWith255AndNamesTheFault) {
  CopyFixture("normal");
  // On Linux every write to /dev/full fails for lack of space, which gives a full disk without
  // filling one.
  EXPECT_EQ(Run("303 LOCAL.TXT '*.LST' /dev/full N"), 255);
  EXPECT_TRUE(HasStopLine(stdout_, "Disk full"));
  EXPECT_EQ(Run("303 LOCAL.TXT '*.LST' '[INPUT]' N"), 255);
  EXPECT_TRUE(HasStopLine(stdout_, "Input past end of file"));
  // With standard input and output redirected there is no key wait.
  EXPECT_EQ(stdout_.find("Hit any key"), std::string::npos) << stdout_;
}

TEST_F(EndToEndTest, NoArgumentsRunWhatTheConfigurationFileDescribes) {
  CopyFixture("smart_telix");
  // The shell never sees this text, so *.lst needs no quotes here. Split over two lines and in
  // lower case, it must give the same bytes as the command line with S TELIX.
  WriteFile(dir_ / "dialsift.cfg", "303 local.txt *.lst out.txt\r\nsmart telix\r\n");
  ASSERT_EQ(Run(""), 0) << stdout_;
  EXPECT_NE(stdout_.find("MODE : Smart mode"), std::string::npos);
  EXPECT_EQ(Output("out.txt"), Expected("smart_telix", "OUT.TXT"));
  EXPECT_EQ(Output("dialsift.fon"), Expected("smart_telix", "dialsift.fon"));
}

TEST_F(EndToEndTest, UsageWithoutArgumentsCreatesNothing) {
  CopyFixture("normal");
  // Here the search for dialsift.cfg must come up empty; the run then prints its usage and still
  // ends with status 0, as usage is no error stop.
  EXPECT_EQ(Run(""), 0);
  EXPECT_NE(stdout_.find("DIALSIFT {areacode} {locallist} {sourcefiles} {outputfile} {smartmode}"),
            std::string::npos);
  EXPECT_FALSE(fs::exists(dir_ / "OUT.TXT"));
}

}  // namespace
}  // namespace dialsift
