/*
 * Checks how a run's parameters are cut from one text or from separate command-line words, and how
 * the number reader and the validation then judge them. One table of texts feeds both cutters, so
 * the two paths must agree wherever a text could have come from a command line. Input that starts
 * outside comes from a MemoryEnvironment, through CommandLineWords as a list or through
 * ReadCommandLineText as one upper-cased text. The tests share nothing but constant data, so their
 * order does not matter.
 */
#include "run/run_parameters.h"

#include <gtest/gtest.h>

#include "platform/environment.h"
#include "platform/error_stop.h"
#include "run/numeric_value.h"
#include "support/memory_environment.h"

namespace dialsift {
namespace {

// One text and the fields expected from it. The first four are cut off the front in order; a text
// with too few spaces leaves the later ones empty.
struct CutCase {
  const char* text;
  const char* areacode;
  const char* locallist;
  const char* sourcefiles;
  const char* outputfile;
  // What remains after the four cuts, without trailing spaces but with inner ones: "SMART  " gives
  // "SMART", "S TELIX" stays whole.
  const char* smartmode;
  // 1 for mode texts such as S, YES, SMART and S TELIX; an S further along, as in "O.TXT S", gives
  // 0.
  int smart;
  // 1 when TELIX occurs anywhere in the text, even inside a path such as C:\TELIX\BBS*.LST.
  int telix;
};

// The parameter text as the command line or the configuration file gives it
// (already upper-cased).
const CutCase kCutCases[] = {
    {"303 LOCAL.TXT C:\\LISTS\\BBS*.LST OUT.TXT S", "303", "LOCAL.TXT", "C:\\LISTS\\BBS*.LST",
     "OUT.TXT", "S", 1, 0},
    {"303   LOCAL.TXT  *.LST OUT.TXT  N", "303", "LOCAL.TXT", "*.LST", "OUT.TXT", "N", 0, 0},
    // Four words only: the last is taken as the mode text.
    {"303 LOCAL.TXT *.LST OUT.TXT", "303", "LOCAL.TXT", "*.LST", "", "OUT.TXT", 0, 0},
    {"303 LOCAL.TXT C:\\TELIX\\BBS*.LST OUT.TXT N", "303", "LOCAL.TXT", "C:\\TELIX\\BBS*.LST",
     "OUT.TXT", "N", 0, 1},
    {"[INPUT] [INPUT] [INPUT] [INPUT] YES", "[INPUT]", "[INPUT]", "[INPUT]", "[INPUT]", "YES", 1,
     0},
    {"303 L *.LST O.TXT S TELIX", "303", "L", "*.LST", "O.TXT", "S TELIX", 1, 1},
    {"303 L *.LST O.TXT SMART  ", "303", "L", "*.LST", "O.TXT", "SMART", 1, 0},
    {"303 L *.LST O.TXT NORMAL", "303", "L", "*.LST", "O.TXT", "NORMAL", 0, 0},
    {"303 L *.LST O.TXT [INPUT]", "303", "L", "*.LST", "O.TXT", "[INPUT]", 0, 0},
    // TELIX before the positional parameters still sets the flag and is cut.
    {"TELIX 303 L *.LST O.TXT", "TELIX", "303", "L", "*.LST", "O.TXT", 0, 1},
    // A leading space (configuration file) empties the first parameter and
    // moves every later one up a place.
    {" 303 L *.LST O.TXT S ", "", "303", "L", "*.LST", "O.TXT S", 0, 0},
    // Only the space separates: a tab belongs to the parameter.
    {"303\tL *.LST O.TXT", "303\tL", "*.LST", "", "", "O.TXT", 0, 0},
    // No space left: the parameter is empty and the text stays.
    {"303", "", "", "", "", "303", 0, 0},
    {"", "", "", "", "", "", 0, 0},
    // Configuration text: every line followed by a space.
    {"303 LOCAL.TXT *.LST OUT.TXT ", "303", "LOCAL.TXT", "*.LST", "OUT.TXT", "", 0, 0},
    {"303 LOCAL.TXT  *.LST OUT.TXT YES ", "303", "LOCAL.TXT", "*.LST", "OUT.TXT", "YES", 1, 0},
};

TEST(CutParametersTest, CutsFourParametersAndTheModeText) {
  for (const CutCase& c : kCutCases) {
    // All rows fail on the same source lines, so the trace tells which text was being cut.
    SCOPED_TRACE(c.text);
    RunParameters p = CutParameters(c.text);
    EXPECT_EQ(p.areacode, c.areacode);
    EXPECT_EQ(p.locallist, c.locallist);
    EXPECT_EQ(p.sourcefiles, c.sourcefiles);
    EXPECT_EQ(p.outputfile, c.outputfile);
    EXPECT_EQ(p.smartmode, c.smartmode);
    EXPECT_EQ(p.smartFlag, c.smart);
    EXPECT_EQ(p.telixFlag, c.telix);
  }
}

TEST(CutCommandLineWordsTest, WordsWithoutASpaceGiveThePcParametersOfTheirText) {
  for (const CutCase& c : kCutCases) {
    // The emptiness test has to come first, because front() and back() are undefined on an empty
    // string.
    const std::string text = c.text;
    // A command line never begins or ends with a space.
    if (text.empty() || text.front() == ' ' || text.back() == ' ') continue;
    SCOPED_TRACE(text);
    MemoryEnvironment environment;
    environment.tail = text;
    // The table's own values are checked by the test above; here the text cutter is the reference,
    // down to a lone "303" ending up as the mode text.
    const RunParameters pc = CutParameters(text);
    const RunParameters words = CutCommandLineWords(CommandLineWords(environment));
    EXPECT_EQ(words.areacode, pc.areacode);
    EXPECT_EQ(words.locallist, pc.locallist);
    EXPECT_EQ(words.sourcefiles, pc.sourcefiles);
    EXPECT_EQ(words.outputfile, pc.outputfile);
    EXPECT_EQ(words.smartmode, pc.smartmode);
    EXPECT_EQ(words.smartFlag, pc.smartFlag);
    EXPECT_EQ(words.telixFlag, pc.telixFlag);
  }
}

// A word may hold spaces, which a single text cannot express. The typed_ fields keep the user's
// case, while the plain ones are upper-cased.
TEST(CutCommandLineWordsTest, EachWordIsOneParameter) {
  const RunParameters p =
      CutCommandLineWords({"303", "My Local.txt", "Denver, CO.lst", "my out.txt", "s", "telix"});
  EXPECT_EQ(p.typed_locallist, "My Local.txt");
  EXPECT_EQ(p.locallist, "MY LOCAL.TXT");
  EXPECT_EQ(p.typed_sourcefiles, "Denver, CO.lst");
  EXPECT_EQ(p.typed_outputfile, "my out.txt");
  EXPECT_EQ(p.outputfile, "MY OUT.TXT");
  // Words from the fifth on are joined by one space and upper-cased for the mode text; mode_words
  // keeps them separate and as typed.
  EXPECT_EQ(p.smartmode, "S TELIX");
  EXPECT_EQ(p.mode_words, (std::vector<std::string>{"s", "telix"}));
  EXPECT_TRUE(p.SmartMode());
  EXPECT_TRUE(p.WritesDialDirectory());
  EXPECT_EQ(p.telix_inside, "");
  // Four words: the fourth is the mode text, as on the PC.
  const RunParameters four = CutCommandLineWords({"303", "l", "a b.lst", "out.txt"});
  EXPECT_EQ(four.typed_sourcefiles, "a b.lst");
  EXPECT_EQ(four.outputfile, "");
  EXPECT_EQ(four.smartmode, "OUT.TXT");
}

// The flag is set whether TELIX is a word or part of one. telix_inside names the longer word as
// typed, and is empty once TELIX also stands alone.
TEST(CutCommandLineWordsTest, TelixInsideALongerWordIsNamed) {
  const std::pair<std::vector<std::string>, const char*> cases[] = {
      {{"303", "l", "a.lst", "hotelix.txt", "S"}, "hotelix.txt"},
      {{"303", "l", "Telix/*.lst", "out.txt", "S"}, "Telix/*.lst"},
      {{"303", "l", "Telix/*.lst", "out.txt", "S", "TELIX"}, ""},  // the word itself
      {{"303", "l", "a.lst", "out.txt", "S"}, ""},
  };
  for (const auto& [words, inside] : cases) {
    const RunParameters p = CutCommandLineWords(words);
    EXPECT_EQ(p.telix_inside, inside) << words[2];
    // False for the last row alone: the first differs in its fourth word, the second and third in
    // their third.
    EXPECT_EQ(p.WritesDialDirectory(), words[2] != "a.lst" || words[3] != "out.txt");
  }
  EXPECT_EQ(CutTypedParameters("303 L C:\\TELIX\\*.LST OUT.TXT N ").telix_inside,
            "C:\\TELIX\\*.LST");
}

TEST(CommandLineWordsTest, ACrOrNulEndsTheWordsAndSpacesAloneAreNone) {
  // Arguments that are empty or all spaces are dropped, but spaces around a real word stay. A CR
  // or NUL ends its own argument and discards the later ones, so "\r303" yields no word. The
  // explicit length 3 keeps the NUL inside the string.
  const std::pair<std::vector<std::string>, std::vector<std::string>> cases[] = {
      {{"303", "", "a.lst"}, {"303", "a.lst"}},
      {{"  ", "303"}, {"303"}},
      {{"303", "a\rb", "c"}, {"303", "a"}},
      {{"303", std::string("a\0b", 3), "c"}, {"303", "a"}},
      {{"\r303"}, {}},
      {{" 303 "}, {" 303 "}},
  };
  for (const auto& [arguments, words] : cases) {
    MemoryEnvironment environment;
    environment.arguments = arguments;
    EXPECT_EQ(CommandLineWords(environment), words) << arguments[0];
  }
}

TEST(CutParametersTest, CutOneParameterShortensTheText) {
  std::string text = "303   LOCAL.TXT";
  // The cut takes the whole run of spaces along, so the next parameter starts at once. The second
  // call finds no space, returns nothing and leaves the text for the mode.
  EXPECT_EQ(CutOneParameter(text), "303");
  EXPECT_EQ(text, "LOCAL.TXT");
  EXPECT_EQ(CutOneParameter(text), "");
  EXPECT_EQ(text, "LOCAL.TXT");
}

TEST(ReadCommandLineTextTest, UpperCasesTrimsAndStopsAtCrOrNul) {
  // The length 9 counts the embedded NUL, where a string built from the bare literal would end.
  const std::pair<std::string, std::string> cases[] = {
      {"303 local.txt *.lst out.txt s", "303 LOCAL.TXT *.LST OUT.TXT S"},
      {"   303 x  ", "303 X"},
      {"     ", ""},
      {"", ""},
      {"\t303", "\t303"},  // a tab is not skipped
      {std::string("303 a\rb c", 9), "303 A"},
      {std::string("303 a\0b c", 9), "303 A"},
      {"caf\xe9 abc", "CAF\xe9 ABC"},  // only a to z change
  };
  for (const auto& [tail, text] : cases) {
    MemoryEnvironment environment;
    environment.tail = tail;
    EXPECT_EQ(ReadCommandLineText(environment), text) << tail;
  }
}

TEST(NumericValueTest, ReadsTheNumberAtTheFront) {
  // Blanks between decimal digits are skipped ("3 03" is 303), but one after &H ends the number
  // ("&H 1" is 0). D works as E does, an exponent without digits is ignored, and & without a
  // letter reads octal, so "&8" is 0.
  const std::pair<const char*, double> cases[] = {
      {"303", 303},   {"0", 0},       {"000", 0},
      {"ABC", 0},     {"X303", 0},    {"-303", -303},
      {"303X", 303},  {"0303", 303},  {"2.5", 2.5},
      {"3 03", 303},  {" 303", 303},  {"\t\n303", 303},
      {"+7", 7},      {"- 7", -7},    {"--7", 0},
      {"7-1", 7},     {".", 0},       {".5", 0.5},
      {"1.2.3", 1.2}, {"1E3", 1000},  {"1d2", 100},
      {"1E", 1},      {"1E+", 1},     {"1E-2", 0.01},
      {"1 E 2", 100}, {"1E2E3", 100}, {"&H1", 1},
      {"&h1f", 31},   {"&HFF", 255},  {"&O17", 15},
      {"&17", 15},    {"&8", 0},      {"&H", 0},
      {"&H0", 0},     {"&H 1", 0},    {"  &H10", 16},
      {"1E-400", 0},  {"0E999", 0},   {"1.7E308", 1.7e308},
      {"\r303", 303},  // CR is ignored inside a decimal only, so it counts here
  };
  for (const auto& [text, value] : cases) {
    EXPECT_DOUBLE_EQ(NumericValue(text), value) << text;
  }
}

TEST(NumericValueTest, ExaminesOnly128Characters) {
  EXPECT_EQ(NumericValue(std::string(200, ' ') + "5"), 5);  // leading blanks are skipped first
  // The 1 and 127 zeros fill the 128 characters; were the 9 read too, the value would be about
  // 1e128.
  EXPECT_DOUBLE_EQ(NumericValue("1" + std::string(127, '0') + "9"), 1e127);
  EXPECT_EQ(NumericValue(std::string(128, '0') + "5"), 0);
}

TEST(NumericValueTest, BeyondTheDoubleRangeIsOverflow) {
  // The last exponent does not fit in 32 bits, so it must not wrap round to a small one. Values
  // too small for a double become 0 instead, as "1E-400" does above.
  for (const char* text : {"1E309", "1.8E308", "-1E400", "1D99999999999"}) {
    try {
      NumericValue(text);
      ADD_FAILURE() << text;
    } catch (const ErrorStop& stop) {
      EXPECT_EQ(stop.message(), "Overflow") << text;
    }
  }
}

TEST(ValidateParametersTest, NeedsANonZeroAreaCodeAndThreeNames) {
  // Four words leave O.TXT as the mode text and outputfile empty, hence the assignment below.
  // Validation passes with that odd mode text.
  RunParameters good = CutParameters("303 L *.LST O.TXT");
  good.outputfile = "O.TXT";
  EXPECT_TRUE(ValidateParameters(good));
  // Blanks one name at a time in a new copy, so a failure is due to that field alone.
  for (auto field :
       {&RunParameters::locallist, &RunParameters::sourcefiles, &RunParameters::outputfile}) {
    RunParameters p = good;
    p.*field = "";
    EXPECT_FALSE(ValidateParameters(p));
  }
  RunParameters zero = good;
  // Not empty, but its numeric value is 0, and the value is what counts.
  zero.areacode = "000";
  EXPECT_FALSE(ValidateParameters(zero));
}

}  // namespace
}  // namespace dialsift
