/*
 * Exercises the search for dialsift.cfg from its smallest step up to whole runs on an in-memory
 * host. The first tests split a path list and probe for the file directly, comparing the name of
 * the probe that hit. The later ones call Run with an empty command tail, so that the
 * configuration file supplies the parameters, and judge the result by exit status, screen text and
 * files left behind. A RunWorld holds the files, environment and screen of a run, so whatever a
 * test adds must be in place before the call.
 */
#include "run/config_search.h"

#include <gtest/gtest.h>

#include "platform/error_stop.h"
#include "support/run_world.h"
#include "support/stop_line.h"

namespace dialsift {
namespace {

TEST(NextPathElementTest, TakesUpToTheFirstSemicolonAndTrimsOneCharacter) {
  std::string list = ".;C:\\DOS;C:\\;;C:\\UTIL\\";
  // Ends only because the call cuts what it took off list; the empty element between two
  // semicolons still uses up one character.
  std::vector<std::string> elements;
  while (!list.empty()) elements.push_back(NextPathElement(list));
  // One character goes from the end of what was taken, whatever it is: "C:\;" loses its semicolon
  // and keeps the backslash, while the final "C:\UTIL\" has no semicolon and loses the backslash
  // instead.
  EXPECT_EQ(elements, (std::vector<std::string>{".", "C:\\DOS", "C:\\", "", "C:\\UTIL"}));
}

// config uses host paths and found uses DOS names: /work is the current directory, probed as ".",
// and /UTIL is reached as C:\UTIL.
struct ProbeCase {
  const char* path;                 // PATH as presented, nullptr for none
  std::vector<const char*> config;  // host directories holding dialsift.cfg
  const char* found;                // the probe name found, nullptr for none
};

// The probes run ".", each PATH entry in order, then the root; an empty entry
// probes the root at its place.
const ProbeCase kProbeCases[] = {
    {nullptr, {"/work", "/"}, ".\\dialsift.cfg"},
    {nullptr, {"/"}, "\\dialsift.cfg"},
    {nullptr, {}, nullptr},
    {"C:\\DOS;C:\\UTIL\\", {"/UTIL", "/"}, "C:\\UTIL\\dialsift.cfg"},
    {"C:\\DOS;C:\\UTIL\\", {"/"}, "\\dialsift.cfg"},
    {"C:\\DOS;C:\\UTIL\\", {"/work", "/DOS"}, ".\\dialsift.cfg"},
    {"C:\\;D:\\BIN;", {"/"}, "C:\\\\dialsift.cfg"},
    {"C:\\DOS;;C:\\BIN", {"/BIN", "/"}, "\\dialsift.cfg"},
    {"C:\\DOS;;C:\\BIN", {"/BIN"}, "C:\\BIN\\dialsift.cfg"},
    {"c:\\dos;", {"/DOS"}, "c:\\dos\\dialsift.cfg"},
    {";C:\\DOS", {"/", "/DOS"}, "\\dialsift.cfg"},
    {"NOWHERE;C:\\DOS", {"/DOS"}, "C:\\DOS\\dialsift.cfg"},
};

TEST(FindConfigFileTest, ProbesInOrderAndStopsAtTheFirstOrdinaryFile) {
  for (const ProbeCase& c : kProbeCases) {
    SCOPED_TRACE(c.path ? c.path : "(no PATH)");
    // A new world per case, or a file placed for one case would be found by the next.
    RunWorld world;
    for (const char* dir : {"/DOS", "/UTIL", "/BIN"}) world.host.AddDirectory(dir);
    for (const char* dir : c.config) {
      // The root already ends in a slash: "/" gives "/dialsift.cfg", "/DOS" gives
      // "/DOS/dialsift.cfg".
      world.host.AddFile(std::string(dir) + (std::string(dir) == "/" ? "" : "/") + "dialsift.cfg",
                         "x");
    }
    if (c.path) world.environment.variables["PATH"] = c.path;
    std::optional<std::string> found =
        FindConfigFile(world.files, BuildPathList(world.environment));
    EXPECT_EQ(found.value_or("(none)"), c.found ? c.found : "(none)");
  }
}

TEST(FindConfigFileTest, DirectoriesAndOtherNamesNeverMatch) {
  RunWorld world;
  world.host.AddDirectory("/work/dialsift.cfg");
  world.host.AddFile("/work/dialsift.cfg.bak", "x");
  world.host.AddFile("/DIALSIFT.CFG", "x");
  // The directory of that name in /work is passed over and the root probe hits. The host file is
  // in upper case, yet the result is the name as probed.
  EXPECT_EQ(FindConfigFile(world.files, ".;"), "\\dialsift.cfg");
}

TEST(FindConfigFileTest, AProbeWhoseDirectoryCannotBeSearchedIsAMiss) {
  RunWorld world;
  world.host.AddLink("/LOOP1", "/LOOP2");
  world.host.AddLink("/LOOP2", "/LOOP1");
  world.host.AddFile("/FILE", "x");
  world.host.AddDirectory("/DENIED");
  world.host.Fail("/DENIED", MemoryHost::Operation::kList, HostErrorKind::kAccessDenied);
  // The only file to find lies in the last PATH entry, so a hit proves that the five entries
  // before it were passed.
  world.host.AddFile("/BIN/dialsift.cfg", "x");
  // A link loop, a loop on the way, a file, a directory that may not be
  // listed, a drive the host does not have: each probe finds nothing, and the
  // search goes on.
  world.environment.variables["PATH"] =
      "C:\\LOOP1;C:\\LOOP1\\SUB;C:\\FILE;C:\\DENIED;E:\\BIN;C:\\BIN";
  EXPECT_EQ(FindConfigFile(world.files, BuildPathList(world.environment)), "C:\\BIN\\dialsift.cfg");
}

// Unlike a directory that cannot be searched, a malformed name is no miss: the run ends with
// status 255.
TEST(FindConfigFileTest, ABadProbeNameStopsTheRun) {
  const std::pair<const char*, const char*> cases[] = {
      {"C:\\A+B", "Bad file name"},
      {"C:\\A\x01", "Bad file name"},
  };
  for (const auto& [path, message] : cases) {
    RunWorld world;
    world.environment.variables["PATH"] = path;
    EXPECT_EQ(world.Run(""), 255) << path;
    EXPECT_TRUE(HasStopLine(world.screen_device.output, message)) << path;
  }
}

class ConfigRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // One exchange and one board number within it, hence the count of 1 expected below.
    world.Add("LOCAL.TXT", "555\r\n");
    world.Add("A.LST", "Star Base  303-555-0142  2400\r\n");
  }
  bool ScreenHas(const std::string& text) const {
    return world.screen_device.output.find(text) != std::string::npos;
  }
  RunWorld world;
};

TEST_F(ConfigRunTest, AnEmptyCommandLineRunsWhatTheFileDescribes) {
  // Both lines form one command line, and the lower-case names still match the upper-case files.
  world.Add("dialsift.cfg", "303 local.txt *.lst out.txt\r\nsmart telix\r\n");
  EXPECT_EQ(world.Run(""), 0);
  EXPECT_TRUE(ScreenHas("MODE : Smart mode"));
  EXPECT_TRUE(ScreenHas("Number of boards found : 1"));
  EXPECT_EQ(world.File("out.txt")->size(), 124u + 56u);  // created as written there
  // The 64 leading bytes and one entry of 86 for the single board, 150 in all.
  EXPECT_EQ(world.File("dialsift.fon")->size(), 64u + 86u);
}

TEST_F(ConfigRunTest, ANonEmptyCommandLineNeverReadsTheFile) {
  world.Add("dialsift.cfg", "303 LOCAL.TXT *.LST OUT.TXT\r\n");
  EXPECT_EQ(world.Run("303"), 0);
  EXPECT_TRUE(ScreenHas("DIALSIFT {areacode}"));
  // Has to be checked before the second run, which creates OUT.TXT.
  EXPECT_FALSE(world.File("OUT.TXT"));
  EXPECT_EQ(world.Run("   "), 0);  // spaces only count as empty
  EXPECT_TRUE(world.File("OUT.TXT"));
}

TEST_F(ConfigRunTest, TheFileIsCutLikeACommandLine) {
  struct Case {
    const char* file;
    bool runs;
    // Expected wherever the letters occur, even inside the output name: TELIXOUT.TXT also produces
    // dialsift.fon.
    bool telix;
  } cases[] = {
      {"303 LOCAL.TXT *.LST OUT.TXT", true, false},  // last line without a line end
      {"303 LOCAL.TXT\r\n*.LST OUT.TXT YES\r\n", true, false},
      {"\r\n303 LOCAL.TXT *.LST OUT.TXT\r\n", false, false},  // first line empty
      {" 303 LOCAL.TXT *.LST OUT.TXT\r\n", false, false},     // leading space
      {"", false, false},
      {"303 LOCAL.TXT\n*.LST OUT.TXT\n", true, false},  // LF line ends
      {"303 LOCAL.TXT *.LST TELIXOUT.TXT\r\n", true, true},
      {"303 LOCAL.TXT *.LST OUT.TXT\x1A junk\r\n", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    RunWorld fresh;
    fresh.Add("LOCAL.TXT", "555\r\n");
    fresh.Add("A.LST", "Star Base  303-555-0142  2400\r\n");
    fresh.Add("dialsift.cfg", c.file);
    EXPECT_EQ(fresh.Run(""), 0);
    // The status is 0 whether or not the parameters were accepted, so the board count on the
    // screen tells the two apart.
    bool found = fresh.screen_device.output.find("Number of boards found : 1") != std::string::npos;
    EXPECT_EQ(found, c.runs);
    EXPECT_EQ(fresh.File("dialsift.fon").has_value(), c.telix);
  }
}

TEST_F(ConfigRunTest, AFileOfMoreThan32767CharactersStopsTheRun) {
  // The first line alone would be a valid command; with its 27 characters the text reaches 32794
  // before line ends are counted.
  world.Add("dialsift.cfg", "303 LOCAL.TXT *.LST OUT.TXT\r\n" + std::string(32767, 'x') + "\r\n");
  EXPECT_EQ(world.Run(""), 255);
  EXPECT_TRUE(HasStopLine(world.screen_device.output, "Configuration file too long"));
}

}  // namespace
}  // namespace dialsift
