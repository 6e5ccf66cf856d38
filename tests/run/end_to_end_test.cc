// The built program run as a user runs it: a fixture directory copied to a
// scratch directory, standard output redirected, files compared byte for byte.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "directory/fon_reader.h"

namespace dialsift {
namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

class EndToEndTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("dialsift-e2e-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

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
    std::ofstream(dir_ / ".stdin", std::ios::binary) << input;
    std::string command = "cd '" + dir_.string() + "' && '" DIALSIFT_BINARY "' " + arguments +
                          " <.stdin >.stdout 2>&1";
    int status = std::system(command.c_str());
    stdout_ = ReadFile(dir_ / ".stdout");
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  fs::path dir_;
  std::string stdout_;
};

TEST_F(EndToEndTest, NormalRunFromTheCommandLine) {
  CopyFixture("normal");
  ASSERT_EQ(Run("303 local.txt '*.lst' out.txt N"), 0) << stdout_;
  EXPECT_EQ(Output("OUT.TXT"), Expected("normal", "OUT.TXT"));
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
  EXPECT_GT(parsed.directory.count, 0);
}

TEST_F(EndToEndTest, SmartRunFindingNothingLeavesTheHeadersOnly) {
  CopyFixture("smart_telix");
  ASSERT_EQ(Run("303 LOCAL.TXT '*.NONE' OUT.TXT S TELIX"), 0) << stdout_;
  EXPECT_EQ(Output("OUT.TXT").size(), 124u);
  const std::string fon = Output("dialsift.fon");
  ASSERT_EQ(fon.size(), 64u);
  EXPECT_EQ(fon.substr(6, 2), std::string("\0\0", 2));
}

TEST_F(EndToEndTest, ErrorStopExitsWith255AndNamesTheFault) {
  CopyFixture("normal");
  EXPECT_EQ(Run("303 LOCAL.TXT '*.LST' /dev/full N"), 255);
  EXPECT_NE(stdout_.find("\nDisk full in module DIALSIFT at address "), std::string::npos)
      << stdout_;
  EXPECT_EQ(Run("303 LOCAL.TXT '*.LST' '[INPUT]' N"), 255);
  EXPECT_NE(stdout_.find("\nInput past end of file in module DIALSIFT at address "),
            std::string::npos)
      << stdout_;
  // With standard input and output redirected there is no key wait.
  EXPECT_EQ(stdout_.find("Hit any key"), std::string::npos) << stdout_;
}

TEST_F(EndToEndTest, NoArgumentsRunWhatTheConfigurationFileDescribes) {
  CopyFixture("smart_telix");
  std::ofstream(dir_ / "dialsift.cfg", std::ios::binary) << "303 local.txt *.lst out.txt\r\n"
                                                            "smart telix\r\n";
  ASSERT_EQ(Run(""), 0) << stdout_;
  EXPECT_NE(stdout_.find("MODE : Smart mode"), std::string::npos);
  EXPECT_EQ(Output("OUT.TXT"), Expected("smart_telix", "OUT.TXT"));
  EXPECT_EQ(Output("dialsift.fon"), Expected("smart_telix", "dialsift.fon"));
}

TEST_F(EndToEndTest, UsageWithoutArgumentsCreatesNothing) {
  CopyFixture("normal");
  EXPECT_EQ(Run(""), 0);
  EXPECT_NE(stdout_.find("DIALSIFT {areacode} {locallist} {sourcefiles} {outputfile} {smartmode}"),
            std::string::npos);
  EXPECT_FALSE(fs::exists(dir_ / "OUT.TXT"));
}

}  // namespace
}  // namespace dialsift
