// Whole runs in memory: parameters, exchange list, source walk and matcher
// together, as the listing file and the plain screen show them.
#include <gtest/gtest.h>

#include "directory/dial_directory.h"
#include "support/listing_text.h"
#include "support/run_world.h"
#include "support/stop_line.h"

namespace dialsift {
namespace {

// Googletest builds a new fixture object for each test, so files, screen and diagnostics start
// afresh. A test adds files, calls Run with the command-line text, then looks at what was left
// behind. Tests that need several runs or another starting point make further RunWorld objects.
class RunTest : public ::testing::Test {
 protected:
  // The default exchange list. A test that needs other exchanges adds LOCAL.TXT again or names a
  // different file.
  void SetUp() override { world.Add("LOCAL.TXT", "555\r\n556\r\n"); }

  std::string Screen() const { return world.screen_device.output; }
  bool ScreenHasLine(const std::string& line) const {
    // Newlines on both sides make this a whole-line match: "Number of boards found : 1" is not
    // found in a line ending in 1000. The one put in front lets the first line match too.
    return ("\n" + Screen()).find("\n" + line + "\n") != std::string::npos;
  }

  RunWorld world;
};

TEST_F(RunTest, NormalRunListsEachNewLocalLineUpperCasedUnderItsFileHeader) {
  world.Add("A.LST",
            "Star Base  (303) 555-0142  2400\r\n"
            "Far Away   (719) 555-0100  2400\r\n"
            "Not local  (303) 999-0100\r\n"
            "Zebra bbs\t303-556-7777 x\r\n");
  world.Add("B.LST", "again star base 303.555.0142 n/a\r\nnew one 3035550199 n/a\r\n");
  EXPECT_EQ(world.Run("303 local.txt *.lst out.txt N"), 0);
  EXPECT_EQ(*world.File("out.txt"), SourceFileHeader("A.LST") +
                                        "STAR BASE  (303) 555-0142  2400\r\n"
                                        "ZEBRA BBS\t303-556-7777 X\r\n" +
                                        SourceFileHeader("B.LST") + "NEW ONE 3035550199 N/A\r\n");
  EXPECT_TRUE(ScreenHasLine("BBS local board finder.  Version 1.04\xC3\x9F"));
  EXPECT_TRUE(ScreenHasLine("MODE : Normal mode"));
  EXPECT_TRUE(ScreenHasLine("STAR BASE  (303) 555-0142  2400"));
  EXPECT_TRUE(ScreenHasLine("SOURCE FILE - B.LST"));
  EXPECT_TRUE(ScreenHasLine("NEW ONE 3035550199 N/A"));
  EXPECT_TRUE(ScreenHasLine("Number of boards found : 3"));
  EXPECT_TRUE(ScreenHasLine("[END OF RUN]"));
}

TEST_F(RunTest, FilesWithLfLineEndsAreReadLineByLine) {
  // As a Linux editor writes them: the exchange list and a list with LF ends,
  // another list by the PC's rules, its lone LF an ordinary byte.
  RunWorld lf;
  lf.Add("LOCAL.TXT", "555\n556\n");
  // Both lists mix the two line ends; A.LST's first is a lone LF, B.LST's first is CR LF. In A.LST
  // either end closes a line, and the last line needs none.
  lf.Add("A.LST", "Star Base  (303) 555-0142\nNight Owl 303-556-0001 x\r\nLast 3035550199");
  // The LF after "Cut" stays inside its line, so both halves reach the listing as one board.
  lf.Add("B.LST", "Mesa 303-555-0300 x\r\nCut\n303-556-0002 x\r\n");
  EXPECT_EQ(lf.Run("303 local.txt *.lst out.txt N"), 0);
  EXPECT_EQ(*lf.File("out.txt"), SourceFileHeader("A.LST") +
                                     "STAR BASE  (303) 555-0142\r\n"
                                     "NIGHT OWL 303-556-0001 X\r\n"
                                     "LAST 3035550199\r\n" +
                                     SourceFileHeader("B.LST") +
                                     "MESA 303-555-0300 X\r\n"
                                     "CUT\n303-556-0002 X\r\n");
}

// Bad parameters are not an error stop: the usage line goes to the screen, one reason to the
// diagnostics, and the status is 0. No listing may be created on the way.
TEST_F(RunTest, UsageEndsTheRunWithStatusZeroAndSaysWhyOnStandardError) {
  const struct {
    const char* tail;
    const char* keys;  // the answers to [INPUT]
    // The reasons speak of the words given, not of the cut fields. For "303 LOCAL.TXT *.LST
    // OUT.TXT" the cut leaves outputfile empty and OUT.TXT as the mode text, yet the mode word is
    // the one reported missing.
    const char* reason;
  } kCases[] = {
      {"", "", "no parameters on the command line, and no dialsift.cfg was found"},
      {"    ", "", "no parameters on the command line, and no dialsift.cfg was found"},
      {"303 LOCAL.TXT *.LST OUT.TXT", "",
       "the mode word is missing: give S or N after the listing's name"},
      {"303 LOCAL.TXT *.LST", "",
       "the listing's name and the mode word are missing: give them after the source file "
       "pattern"},
      {"303", "",
       "the exchange list's name, the source file pattern, the listing's name and the mode "
       "word are missing: give them after the area code"},
      {"0 LOCAL.TXT *.LST OUT.TXT N", "", "the area code \"0\" reads as 0"},
      {"ABC LOCAL.TXT *.LST OUT.TXT N", "", "the area code \"ABC\" is not a number"},
      {"[INPUT] LOCAL.TXT *.LST OUT.TXT N", "\x1B[A\r\n",
       "the area code \"\\x1B[A\" is not a number"},
      {"303 [INPUT] *.LST OUT.TXT N", "\r\n", "the exchange list's name is empty"},
      {"303 LOCAL.TXT *.LST [INPUT] N", "\r\n", "the listing's name is empty"},
      {"303 MISSING.TXT *.LST OUT.TXT N", "", "MISSING.TXT: no such file"},
      {"303 empty.txt *.LST OUT.TXT N", "", "Empty.Txt is empty"},  // as the host has it
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.tail);
    // A new world for each row, since a file or message left by an earlier row would spoil the
    // exact comparisons below.
    RunWorld fresh;
    fresh.Add("LOCAL.TXT", "555\r\n");
    fresh.Add("Empty.Txt", "");
    fresh.keys.input = c.keys;
    EXPECT_EQ(fresh.Run(c.tail), 0);
    // ScreenHasLine looks at the fixture's world, so the whole-line search is repeated here for
    // the local one.
    EXPECT_TRUE(("\n" + fresh.screen_device.output)
                    .find("\nDIALSIFT {areacode} {locallist} {sourcefiles} {outputfile} "
                          "{smartmode}\n") != std::string::npos);
    EXPECT_EQ(fresh.diagnostics.output, "dialsift: " + std::string(c.reason) + "\n");
    EXPECT_FALSE(fresh.File("OUT.TXT"));
    // Looking for a missing exchange list must not create it.
    EXPECT_FALSE(fresh.File("MISSING.TXT"));
  }
  // Parameters from the configuration file.
  const struct {
    // Line ends become spaces, so a blank first line turns into a leading space, which empties the
    // area code. The space after the last line also lets four words fill all four fields, leaving
    // just the mode empty.
    const char* config;
    const char* reason;
  } kConfigs[] = {
      {"", ".\\dialsift.cfg holds no parameters"},
      {"\r\n303 LOCAL.TXT *.LST OUT.TXT S\r\n",
       "the area code is empty (in dialsift.cfg it stands in the first column of the first "
       "line)"},
      {"303 LOCAL.TXT\r\n",  // the mode may be left out there, the listing may not
       "the source file pattern and the listing's name are missing: give them after the "
       "exchange list's name"},
      {"303 LOCAL.TXT *.LST\r\n",
       "the listing's name is missing: give it after the source file pattern"},
  };
  for (const auto& c : kConfigs) {
    SCOPED_TRACE(c.config);
    RunWorld fresh;
    fresh.Add("LOCAL.TXT", "555\r\n");
    fresh.Add("dialsift.cfg", c.config);
    // The configuration file comes into play because the command line is empty.
    EXPECT_EQ(fresh.Run(""), 0);
    EXPECT_EQ(fresh.diagnostics.output, "dialsift: " + std::string(c.reason) + "\n");
  }
}

TEST_F(RunTest, WarningsThatSaveBoardsComeAtTheEndOneLineEach) {
  // Four exchange lines that can never match: the first three shown.
  world.Add("LOCAL.TXT",
            "\xEF\xBB\xBF"
            "555\r\n556 \r\n\r\n55\r\n0555\r\n720\r\n");
  std::string boards;
  // The area code passes validation because its front reads as 303, but matching uses the text
  // "303,720" itself. The loop makes 1003 different numbers, three more than the table holds.
  for (int i = 0; i < 1003; ++i) boards += "b 303,720-" + std::to_string(1000 + i) + "\r\n";
  world.Add("A.LST", boards);
  EXPECT_EQ(world.Run("303,720 LOCAL.TXT *.LST OUT.TXT N"), 0);
  EXPECT_TRUE(ScreenHasLine("Number of boards found : 1000"));
  EXPECT_EQ(
      world.diagnostics.output,
      "dialsift: LOCAL.TXT line 1: \"\\xEF\\xBB\\xBF555\" (a UTF-8 byte-order mark), line 2: "
      "\"556 \", line 4: \"55\" are not three digits and match nothing (4 such lines in all)\n"
      "dialsift: the area code \"303,720\" is not digits alone: only lines holding that very "
      "text can match\n"
      "dialsift: 3 further local boards were left out: the table holds 1000\n");
  // One line of one kind, in the singular.
  RunWorld one;
  // The warning names the file as the host spells it, not as the command line does.
  one.Add("local.txt", "557\r\n55\r\n");
  one.Add("A.LST", "b 303-557-0001\r\n");
  EXPECT_EQ(one.Run("303 LOCAL.TXT *.LST OUT.TXT N"), 0);
  EXPECT_EQ(one.diagnostics.output,
            "dialsift: local.txt line 2: \"55\" is not three digits and matches nothing\n");
}

// The mode line shows that the parameters were accepted first; the usage screen comes from the
// list having no bytes.
TEST_F(RunTest, AnEmptyExchangeListGivesTheUsageScreenAfterTheBannerAndIsKept) {
  world.Add("EMPTY.TXT", "");
  EXPECT_EQ(world.Run("303 EMPTY.TXT *.LST OUT.TXT N"), 0);
  EXPECT_TRUE(ScreenHasLine("MODE : Normal mode"));
  EXPECT_TRUE(
      ScreenHasLine("DIALSIFT {areacode} {locallist} {sourcefiles} {outputfile} {smartmode}"));
  // An absent file would compare unequal to "", so this also proves that the empty list was not
  // deleted.
  EXPECT_EQ(world.File("EMPTY.TXT"), "");
  EXPECT_FALSE(world.File("OUT.TXT"));
}

TEST_F(RunTest, ExchangeListLinesMatchOnlyWhenExactlyThreeDigits) {
  // Entries are neither trimmed nor padded: "555 " does not match 555, "0556" does not match 556,
  // and "55" matches neither 555 nor 055.
  world.Add("X.TXT", "555 \r\n0556\r\n55\r\n\r\n557");  // last line without a line end
  world.Add("A.LST",
            "a 303-555-0001 x\r\nb 303-556-0002 x\r\nc 303-055-0003 x\r\nd 303-557-0004 x\r\n");
  EXPECT_EQ(world.Run("303 X.TXT A.LST OUT.TXT N"), 0);
  EXPECT_EQ(*world.File("OUT.TXT"), SourceFileHeader("A.LST") + "D 303-557-0004 X\r\n");
}

TEST_F(RunTest, ExchangeListOfLineEndsOnlyListsNothing) {
  // Two bytes are enough to avoid the usage screen. The blank entry they make must not match every
  // exchange.
  world.Add("X.TXT", "\r\n");
  world.Add("A.LST", "a 303-555-0001 x\r\n");
  EXPECT_EQ(world.Run("303 X.TXT A.LST OUT.TXT N"), 0);
  EXPECT_EQ(*world.File("OUT.TXT"), SourceFileHeader("A.LST"));
  EXPECT_TRUE(ScreenHasLine("Number of boards found : 0"));
}

TEST_F(RunTest, MoreThanAThousandExchangesStopBeforeTheListingIsCreated) {
  std::string many;
  // The remainder keeps the values within 100 to 999, so the last 101 lines repeat earlier ones.
  // The limit therefore counts lines, not different exchanges.
  for (int i = 0; i < 1001; ++i) many += std::to_string(100 + i % 900) + "\r\n";
  world.Add("X.TXT", many);
  world.Add("OUT.TXT", "old listing");
  EXPECT_EQ(world.Run("303 X.TXT *.LST OUT.TXT N"), 255);
  EXPECT_TRUE(HasStopLine(Screen(), "Too many exchanges"));
  // The exchange list is read before the listing is opened, so this stop leaves the old one
  // intact.
  EXPECT_EQ(world.File("OUT.TXT"), "old listing");
}

TEST_F(RunTest, TheDestinationIsSkippedByItsBareName) {
  world.host.AddDirectory("/work/LISTS");
  world.Add("LISTS/A.LST", "a 303-555-0001 x\r\n");
  world.Add("LISTS/OUT.TXT", "b 303-555-0002 x\r\n");
  // Pattern in another directory: the file there with the destination's bare
  // name is skipped.
  EXPECT_EQ(world.Run("303 LOCAL.TXT LISTS\\*.* out.txt N"), 0);
  EXPECT_EQ(*world.File("out.txt"), SourceFileHeader("A.LST") + "A 303-555-0001 X\r\n");
  EXPECT_EQ(world.diagnostics.output,
            "dialsift: skipped LISTS/OUT.TXT: it has the listing's name\n");
  // The listing itself in the current directory, named in lower case.
  RunWorld here;
  here.Add("LOCAL.TXT", "555\r\n");
  // Its board is local, so it would show up in the new listing if the old one were read as a
  // source.
  here.Add("OUT.TXT", SourceFileHeader("OLD.LST") + "c 303-555-0003 x\r\n");  // an earlier listing
  EXPECT_EQ(here.Run("303 LOCAL.TXT *.TXT out.txt N"), 0);
  // The pattern also takes in the exchange list, which gets a header but holds no board.
  EXPECT_EQ(*here.File("OUT.TXT"), SourceFileHeader("LOCAL.TXT"));  // found whatever its case
  EXPECT_FALSE(here.File("out.txt"));
  EXPECT_EQ(here.diagnostics.output, "dialsift: skipped OUT.TXT: it has the listing's name\n");
  // Two spellings of the destination's name, each skipped and named; nothing
  // read.
  RunWorld both;
  both.Add("LOCAL.TXT", "555\r\n");
  both.Add("LISTS/out.txt", "a 303-555-0001 x\r\n");
  both.Add("LISTS/OUT.TXT", "b 303-555-0002 x\r\n");
  // The pattern has no wildcard but matches both spellings. Their upper-cased names are equal, and
  // the capital one is reported first.
  EXPECT_EQ(both.Run("303 LOCAL.TXT LISTS\\OUT.TXT out.txt N"), 0);
  // The listing is created even though no source was read, and it has no header because headers
  // belong to files that are opened.
  EXPECT_EQ(*both.File("out.txt"), "");
  EXPECT_EQ(both.diagnostics.output,
            "dialsift: skipped LISTS/OUT.TXT: it has the listing's name\n"
            "dialsift: skipped LISTS/out.txt: it has the listing's name\n"
            "dialsift: no file was read: every file that matches LISTS\\OUT.TXT has the "
            "listing's name\n");
}

// The skip compares the bare name OUT.TXT with the destination as given, .\OUT.TXT, and they
// differ. The file is then opened as a source while it is still open for writing.
TEST_F(RunTest, TheListingReachedThroughADirectoryPartIsAlreadyOpen) {
  world.Add("A.LST", "a 303-555-0001 x\r\n");
  EXPECT_EQ(world.Run("303 LOCAL.TXT *.* .\\OUT.TXT N"), 255);
  EXPECT_TRUE(HasStopLine(Screen(), "File already open"));
  // What was written before the stop is kept.
  EXPECT_EQ(*world.File("OUT.TXT"),
            SourceFileHeader("A.LST") + "A 303-555-0001 X\r\n" + SourceFileHeader("LOCAL.TXT"));
}

TEST_F(RunTest, PatternsListOrdinaryVisibleFilesInByteOrder) {
  world.host.AddDirectory("/work/lists");
  world.Add("lists/b.lst", "b 303-555-0002 x\r\n");
  world.Add("lists/a.txt", "a 303-555-0001 x\r\n");
  world.Add("lists/.hidden", "h 303-555-0003 x\r\n");
  world.host.AddDirectory("/work/lists/sub.lst");
  // A trailing slash stands for all files in the directory. The dot file and the subdirectory
  // sub.lst are left out, although the latter looks like a list.
  EXPECT_EQ(world.Run("303 LOCAL.TXT lists/ OUT.TXT N"), 0);
  EXPECT_EQ(*world.File("OUT.TXT"), SourceFileHeader("A.TXT") + "A 303-555-0001 X\r\n" +
                                        SourceFileHeader("B.LST") + "B 303-555-0002 X\r\n");
  // No match, a missing directory and a directory named without a slash all count as no files, not
  // as errors. The listing is then created empty.
  for (const char* pattern : {"lists\\*.zzz", "nodir\\*.*", "lists"}) {
    RunWorld none;
    none.Add("LOCAL.TXT", "555\r\n");
    none.host.AddDirectory("/work/lists");
    none.Add("lists/b.lst", "b 303-555-0002 x\r\n");
    EXPECT_EQ(none.Run(std::string("303 LOCAL.TXT ") + pattern + " OUT.TXT N"), 0) << pattern;
    EXPECT_EQ(*none.File("OUT.TXT"), "") << pattern;
    EXPECT_NE(none.screen_device.output.find("Number of boards found : 0"), std::string::npos);
  }
}

// The underscore sorts after the capital letters but before the small ones, so comparing
// upper-cased names puts _z.lst last.
TEST_F(RunTest, FilesAreVisitedInByteOrderOfTheirUpperCasedNames) {
  // Host byte order would be B.LST, _z.lst, a.lst, c.lst.
  auto add_lists = [](RunWorld& to) {
    to.host.AddDirectory("/work/lists");
    to.Add("lists/c.lst", "Third Board Online  303-556-0003 x\r\n");
    to.Add("lists/_z.lst", "Last Board Online  303-555-0004 x\r\n");
    // 555-0001 is also in a.lst. By host byte order this file would come first and "Copy Board
    // Online" would win, so the duplicate reveals the order used.
    to.Add("lists/B.LST",
           "Copy Board Online  303-555-0001 x\r\nSecond Board Online  303-555-0002 x\r\n");
    to.Add("lists/a.lst", "First Board Online  303-555-0001 x\r\n");
  };
  add_lists(world);
  EXPECT_EQ(world.Run("303 LOCAL.TXT lists\\*.lst OUT.TXT N"), 0);
  EXPECT_EQ(*world.File("OUT.TXT"),
            SourceFileHeader("A.LST") + "FIRST BOARD ONLINE  303-555-0001 X\r\n" +
                SourceFileHeader("B.LST") + "SECOND BOARD ONLINE  303-555-0002 X\r\n" +
                SourceFileHeader("C.LST") + "THIRD BOARD ONLINE  303-556-0003 X\r\n" +
                SourceFileHeader("_Z.LST") + "LAST BOARD ONLINE  303-555-0004 X\r\n");
  // The smart listing follows the same order; the number found twice keeps
  // the board of the file visited first.
  RunWorld smart;
  // This world does not go through SetUp and needs its own exchange list.
  smart.Add("LOCAL.TXT", "555\r\n556\r\n");
  add_lists(smart);
  EXPECT_EQ(smart.Run("303 LOCAL.TXT lists\\*.lst OUT.TXT S"), 0);
  const std::string board_lines = *smart.File("OUT.TXT");
  // The smart listing's own heading ends at the first CR CR LF, and the comparison starts after
  // it. The numbers are rewritten in one form, (303) 555-0001, in an aligned column.
  EXPECT_EQ(board_lines.substr(board_lines.find("\r\r\n") + 3),
            "FIRST BOARD ONLINE                      (303) 555-0001\r\n"
            "SECOND BOARD ONLINE                     (303) 555-0002\r\n"
            "THIRD BOARD ONLINE                      (303) 556-0003\r\n"
            "LAST BOARD ONLINE                       (303) 555-0004\r\n");
}

TEST_F(RunTest, NormalModeWithTelixWritesTheDirectoryHeaderAlone) {
  world.Add("A.LST", "a 303-555-0001 x\r\nb 303-556-0002 x\r\n");
  // An older directory is replaced.
  world.Add("dialsift.fon", DialHeaderBytes(5) + std::string(5 * kDialEntrySize, 'x'));
  EXPECT_EQ(world.Run("303 LOCAL.TXT *.LST OUT.TXT N TELIX"), 0);
  EXPECT_TRUE(ScreenHasLine("Number of boards found : 2"));
  // The count is the number of entries in the file: none in normal mode.
  EXPECT_EQ(world.File("dialsift.fon"),
            std::string("\x1A\x29\x2B\x2E\x01\x00\x00\x00", 8) + "0" + std::string(55, ' '));
}

TEST_F(RunTest, TheExchangeListIsNeverMadeTheListing) {
  world.Add("A.LST", "a 303-555-0001 x\r\n");
  // The exchange list is named again as the destination; the run stops instead of overwriting it.
  EXPECT_EQ(world.Run("303 LOCAL.TXT A.LST LOCAL.TXT N"), 255);
  EXPECT_TRUE(HasStopLine(Screen(), "File already exists"));
  EXPECT_EQ(*world.File("LOCAL.TXT"), "555\r\n556\r\n");
}

TEST_F(RunTest, AnEmptySourceFileStillGetsItsHeader) {
  world.Add("A.LST", "");
  EXPECT_EQ(world.Run("303 LOCAL.TXT A.LST OUT.TXT N"), 0);
  // The header does not depend on the file having any line.
  EXPECT_EQ(*world.File("OUT.TXT"), SourceFileHeader("A.LST"));
  EXPECT_TRUE(ScreenHasLine("SOURCE FILE - A.LST"));
}

// Unlike the usage cases, these end with status 255 and a stop message on the screen. [INPUT] with
// no input at all is such a stop, whereas an empty answer leads to the usage screen. In the last
// row the listing and the dial directory would be the same file.
TEST_F(RunTest, ErrorStopsReportTheirMessageAndKeepTheListing) {
  struct Case {
    const char* tail;
    const char* message;
  } cases[] = {
      {"303 LOCAL.TXT *.LST O+T.TXT N", "Bad file name"},
      {"303 LOCAL.TXT *.LST NODIR\\OUT.TXT N", "Path not found"},
      {"303 LOCAL.TXT *.LST D:OUT.TXT N", "Device unavailable"},
      {"303 LOC?L.TXT *.LST OUT.TXT N", "Bad file name"},
      {"303 LOCAL.TXT *.LST [INPUT] N", "Input past end of file"},
      {"303 LOCAL.TXT *.LST DIALSIFT.FON S TELIX", "File already open"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tail);
    RunWorld fresh;
    fresh.Add("LOCAL.TXT", "555\r\n");
    EXPECT_EQ(fresh.Run(c.tail), 255);
    EXPECT_TRUE(HasStopLine(fresh.screen_device.output, c.message));
  }
}

TEST_F(RunTest, DiskFullStopsTheRunAndKeepsWhatWasWritten) {
  world.Add("A.LST", "a 303-555-0001 x\r\nb 303-555-0002 x\r\n");
  // "A 303-555-0001 X" and its line end make 18 bytes, so the disk is full exactly after the first
  // board and the second one fails.
  const size_t header = SourceFileHeader("A.LST").size();
  world.host.Fail("/work/OUT.TXT", MemoryHost::Operation::kWrite, HostErrorKind::kDiskFull,
                  header + 18);
  EXPECT_EQ(world.Run("303 LOCAL.TXT *.LST OUT.TXT N"), 255);
  EXPECT_TRUE(HasStopLine(Screen(), "Disk full"));
  EXPECT_EQ(*world.File("OUT.TXT"), SourceFileHeader("A.LST") + "A 303-555-0001 X\r\n");
}

TEST_F(RunTest, PromptsTakeAnswersFromTheRedirectedInput) {
  world.Add("A.LST", "a 303-555-0001 x\r\n");
  // Answers may end in CR LF or in LF alone. The space before 303 is kept, hence the two spaces in
  // the echoed line below; the number reader skips it.
  world.keys.input = " 303\r\nlocal.txt\na.lst\r\nout.txt\r\n";
  EXPECT_EQ(world.Run("[INPUT] [INPUT] [INPUT] [INPUT] YES"), 0);
  EXPECT_TRUE(ScreenHasLine("Enter the Area Code :  303"));
  EXPECT_TRUE(ScreenHasLine("Enter the local prefix filename : local.txt"));
  EXPECT_TRUE(ScreenHasLine("Enter the Destination filename : out.txt"));
  EXPECT_TRUE(ScreenHasLine("MODE : Smart mode"));
  EXPECT_TRUE(world.File("out.txt"));  // created as typed
}

TEST_F(RunTest, AnEmptyAnswerForAFileNameGivesTheUsageScreen) {
  // One empty line is an answer of no characters, so the run ends with the usage screen and status
  // 0.
  world.keys.input = "\r\n";
  EXPECT_EQ(world.Run("303 LOCAL.TXT [INPUT] OUT.TXT N"), 0);
  EXPECT_TRUE(
      ScreenHasLine("DIALSIFT {areacode} {locallist} {sourcefiles} {outputfile} {smartmode}"));
  EXPECT_FALSE(world.File("OUT.TXT"));
}

TEST_F(RunTest, ALineLongerThan32767CharactersStopsTheRun) {
  // One character over the limit.
  world.Add("A.LST", std::string(32768, 'x') + "\r\n");
  EXPECT_EQ(world.Run("303 LOCAL.TXT *.LST OUT.TXT N"), 255);
  EXPECT_TRUE(HasStopLine(Screen(), "Line too long"));
  // The header was written before the line was read, and it survives the stop.
  EXPECT_EQ(*world.File("OUT.TXT"), SourceFileHeader("A.LST"));
}

TEST_F(RunTest, BoardsBeyondTheThousandthAreLeftOutAndCounted) {
  std::string list;
  // The last four digits run from 1000 to 2002. The first thousand boards end at 1999, leaving
  // 2000, 2001 and 2002 out.
  for (int i = 0; i < 1003; ++i) list += "b 303-555-" + std::to_string(1000 + i) + " x\r\n";
  list += "again 303-555-2002 x\r\n";  // a left-out number met twice counts once
  world.Add("A.LST", list);
  EXPECT_EQ(world.Run("303 LOCAL.TXT *.LST OUT.TXT N"), 0);
  EXPECT_TRUE(ScreenHasLine("Number of boards found : 1000"));
  // The warning is looked for on the screen here, so it does not go to the diagnostics alone.
  EXPECT_NE(Screen().find("3 further local boards were left out"), std::string::npos);
  std::string listing = *world.File("OUT.TXT");
  // The two sides of the limit: the thousandth board is listed, the next is not.
  EXPECT_NE(listing.find("303-555-1999"), std::string::npos);
  EXPECT_EQ(listing.find("303-555-2000"), std::string::npos);
}

}  // namespace
}  // namespace dialsift
