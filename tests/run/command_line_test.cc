// Command lines as a POSIX shell passes them, one word an argument: what an
// unquoted pattern or name becomes, what a quoted one is, and which files each
// leaves as they were.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "directory/dial_directory.h"
#include "support/listing_text.h"
#include "support/run_world.h"
#include "support/stop_line.h"

namespace dialsift {
namespace {

// Runs the whole program in memory through RunWorld: a case plants files, supplies words, a
// command tail or a configuration file, and compares the outcome with exact text. Checks cover the
// diagnostics, the files left behind and mostly the exit status, 0 for a finished run and 255 for
// a stop. The strings below are shared by input files and expected results, so a change in the
// program's listing format or wording has to be made here too.
const std::string kSmartStart = "\rDialsift Version 1.04\xE1 Smart Mode Run.\r\n";
// Two CRs stand before the LF. Files are compared byte for byte, so both must stay.
const std::string kSmartRule = std::string(80, '-') + "\r\r\n";
const std::string kBoard = "Star Base Online BBS  (713) 555-0142  2400\r\n";
// What the run makes of kBoard for area 713 and the local prefix 555: the name in capitals, blanks
// up to the number, and the speed 2400 left out.
const std::string kSmartBoard = "STAR BASE ONLINE BBS                    (713) 555-0142\r\n";
// The same bytes a smart run over kBoard writes, so it can stand for an existing listing that the
// program recognises as its own.
const std::string kEarlierListing = kSmartStart + kSmartRule + kSmartBoard;

const std::string kUnquoted =
    ": an unquoted pattern the shell expanded, or a name with a space left unquoted; quote it "
    "(nothing was changed)\n";

// Builds the whole diagnostic line. For "b.lst" it starts "dialsift: File already exists: b.lst:
// taken as the listing, but", then comes why, then the shared advice to quote.
std::string Stopped(const std::string& listing, const std::string& why) {
  return "dialsift: File already exists: " + listing + ": taken as the listing, but " + why +
         kUnquoted;
}

// The names are relative to /work. When written is empty, the tree must end exactly as it began.
struct Case {
  const char* what;
  std::map<std::string, std::string> files;  // besides local.txt
  std::vector<std::string> words;            // after "713 local.txt"
  int status;
  std::map<std::string, std::string> written;  // the files the run writes
  std::string diagnostics;
};

// The words stand for source pattern, listing, mode word and TELIX, so an expansion shifts them:
// *.lst new.lst S becomes a.lst b.lst c.lst new.lst S, and b.lst lands in the listing's place. The
// run stops when more than a mode word, with or without TELIX, follows, or when the one word after
// it names a file and is no mode word. A file called S does not stop it, since S is a mode word.
// "S X" counts as two words though it is one argument, and "my" stops the run even where no such
// file exists.
const Case kShellCases[] = {
    {"three matches, the second an earlier listing",
     {{"a.lst", kBoard}, {"b.lst", kEarlierListing}, {"c.lst", kBoard}},
     {"a.lst", "b.lst", "c.lst", "new.lst", "S"},
     255,
     {},
     Stopped("b.lst", "more than the mode word follows it (\"c.lst new.lst S\")")},
    {"two matches, the second an earlier listing",
     {{"a.lst", kBoard}, {"b.lst", kEarlierListing}},
     {"a.lst", "b.lst", "new.lst", "S"},
     255,
     {},
     Stopped("b.lst", "more than the mode word follows it (\"new.lst S\")")},
    {"two matches, the second empty",
     {{"a.lst", kBoard}, {"b.lst", ""}},
     {"a.lst", "b.lst", "new.lst", "S", "TELIX"},
     255,
     {},
     Stopped("b.lst", "more than the mode word follows it (\"new.lst S TELIX\")")},
    {"two matches, the second a list",
     {{"a.lst", kBoard}, {"b.lst", kBoard}},
     {"a.lst", "b.lst", "new.lst", "S"},
     255,
     {},
     Stopped("b.lst", "more than the mode word follows it (\"new.lst S\")")},
    {"three matches and no mode word",
     {{"a.lst", kBoard}, {"b.lst", kEarlierListing}, {"c.lst", kBoard}},
     {"a.lst", "b.lst", "c.lst"},
     255,
     {},
     Stopped("b.lst", "the word after it, \"c.lst\", names a file and is no mode word")},
    {"one match, the earlier listing itself",
     {{"b.lst", kEarlierListing}},
     {"b.lst", "new.lst", "S"},
     0,
     {{"new.lst", kSmartStart + kSmartRule + kSmartBoard}},
     ""},
    {"the mode word and TELIX",
     {{"a.lst", kBoard}},
     {"a.lst", "out.txt", "S", "TELIX"},
     0,
     {{"out.txt", kSmartStart + kSmartRule + kSmartBoard},
      {"dialsift.fon", DialHeaderBytes(1) + DialEntryBytes("STAR BASE ONLINE BBS", "7135550142")}},
     ""},
    {"a file named S beside the lists",
     {{"a.lst", kBoard}, {"S", "notes\r\n"}},
     {"a.lst", "out.txt", "S"},
     0,
     {{"out.txt", kSmartStart + kSmartRule + kSmartBoard}},
     ""},
    {"a quoted name with a space",
     {{"a.lst", kBoard}, {"my", "notes\r\n"}},
     {"a.lst", "my out.txt", "s"},
     0,
     {{"my out.txt", kSmartStart + kSmartRule + kSmartBoard}},
     ""},
    {"an unquoted name with a space",
     {{"a.lst", kBoard}, {"my", kEarlierListing}},
     {"a.lst", "my", "out.txt", "S"},
     255,
     {},
     Stopped("my", "more than the mode word follows it (\"out.txt S\")")},
    {"an unquoted name with a space, the mode word left out",
     {{"a.lst", kBoard}, {"out.txt", ""}},
     {"a.lst", "my", "out.txt"},
     255,
     {},
     Stopped("my", "the word after it, \"out.txt\", names a file and is no mode word")},
    {"a quoted mode text of two words",
     {{"a.lst", kBoard}},
     {"a.lst", "out.txt", "S X"},
     255,
     {},
     Stopped("out.txt", "more than the mode word follows it (\"S X\")")},
    {"a word after the mode word",
     {{"a.lst", kBoard}},
     {"a.lst", "out.txt", "N", "x"},
     255,
     {},
     Stopped("out.txt", "more than the mode word follows it (\"N x\")")},
};

TEST(CommandLineTest, AnExpandedPatternOrNameChangesNoFileAndAQuotedOneIsOneParameter) {
  for (const Case& c : kShellCases) {
    SCOPED_TRACE(c.what);
    RunWorld world;
    world.Add("local.txt", "555\r\n");
    for (const auto& [name, bytes] : c.files) world.Add(name, bytes);
    // Taken after the case's files are planted and before the run, as the base of the expected
    // tree.
    const auto before = world.host.AllFiles();
    std::vector<std::string> words = {"713", "local.txt"};
    words.insert(words.end(), c.words.begin(), c.words.end());
    // Each element reaches the program as one argument, blanks included, as from a shell; the tail
    // given to Run stays empty.
    world.environment.arguments = words;
    EXPECT_EQ(world.Run(""), c.status);
    // Starts from the old tree and lays the written files over it: "new.lst" becomes the key
    // "/work/new.lst". Comparing whole trees also catches a file that was changed or created
    // unasked.
    auto expected = before;
    for (const auto& [name, bytes] : c.written) expected["/work/" + name] = bytes;
    EXPECT_EQ(world.host.AllFiles(), expected);
    if (c.status == 255) {
      // The screen carries the short stop line; the full explanation goes to the diagnostics,
      // which are compared for finished runs as well and must then be empty.
      EXPECT_TRUE(HasStopLine(world.screen_device.output, "File already exists"));
      EXPECT_TRUE(world.host.effects().empty());  // nothing created, emptied or locked
    }
    EXPECT_EQ(world.diagnostics.output, c.diagnostics);
  }
}

TEST(CommandLineTest, ADialingDirectoryIsReplacedOnlyWhenItIsOneOfThisProgram) {
  const std::string user = "My own Telix numbers\r\n";
  // A header for two entries followed by two entries of filler: the file passes for this program's
  // own although the entries hold no real data.
  const std::string earlier = DialHeaderBytes(2) + std::string(2 * kDialEntrySize, 'e');
  // A zeroed header with five bytes of an entry behind it is also accepted and replaced.
  const std::string interrupted = std::string(kDialHeaderSize, '\0') + "ROCKY";
  // One entry, with the number as bare digits: (713) 555-0142 becomes 7135550142.
  const std::string written =
      DialHeaderBytes(1) + DialEntryBytes("STAR BASE ONLINE BBS", "7135550142");
  // A file of ten header bytes and an empty one are replaced too; only the user's own text is
  // refused. TELIX is looked for inside words and in either case, so hotelix.txt asks for the
  // directory as well.
  const struct {
    std::string fon;
    std::string tail;
    int status;
    std::string diagnostics;
  } kCases[] = {
      {earlier, "713 local.txt a.lst out.txt S TELIX", 0, ""},
      {interrupted, "713 local.txt a.lst out.txt S TELIX", 0, ""},
      {earlier.substr(0, 10), "713 local.txt a.lst out.txt S TELIX", 0, ""},
      {"", "713 local.txt a.lst out.txt S TELIX", 0, ""},
      {user, "713 local.txt a.lst out.txt S TELIX", 255,
       "dialsift: File already exists: dialsift.fon: not a dialing directory of this program, "
       "so it is left as it is\n"},
      // TELIX inside a name: the directory is still asked for, and the note
      // names the word.
      {earlier, "713 local.txt a.lst hotelix.txt S", 0,
       "dialsift: \"hotelix.txt\" holds TELIX, so the dialing directory dialsift.fon was "
       "written too\n"},
      {user, "713 local.txt a.lst hotelix.txt S", 255,
       "dialsift: File already exists: dialsift.fon: not a dialing directory of this program, "
       "so it is left as it is; TELIX inside \"hotelix.txt\" asked for one\n"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.tail + " over " + std::to_string(c.fon.size()) + " bytes");
    RunWorld world;
    world.Add("local.txt", "555\r\n");
    world.Add("a.lst", kBoard);
    // Both listing names used by the cases already hold a listing that may be replaced, so a stop
    // can only be about dialsift.fon.
    world.Add("out.txt", kEarlierListing);
    world.Add("hotelix.txt", kEarlierListing);
    world.Add("dialsift.fon", c.fon);
    const auto before = world.host.AllFiles();
    EXPECT_EQ(world.Run(c.tail), c.status);
    EXPECT_EQ(world.diagnostics.output, c.diagnostics);
    if (c.status == 0) {
      // The new directory replaces the old bytes whole; nothing of the earlier two entries remains
      // behind the one entry.
      EXPECT_EQ(world.File("dialsift.fon"), written);
    } else {
      // The listing is unchanged too, so the directory must be checked before the listing is
      // opened and emptied. Moving that check later would lose the user's earlier listing on a
      // refused run.
      EXPECT_EQ(world.host.AllFiles(), before);
      EXPECT_TRUE(world.host.effects().empty());
    }
  }
}

TEST(CommandLineTest, TheListingNamedDialsiftFonIsAlreadyOpen) {
  RunWorld world;
  world.Add("local.txt", "555\r\n");
  world.Add("a.lst", kBoard);
  // An earlier listing, so the name is acceptable as the listing and the run gets as far as the
  // clash.
  world.Add("dialsift.fon", kEarlierListing);
  // The listing and the dialing directory are one file here, as names are matched without regard
  // to case. The run must stop and not write both into it.
  EXPECT_EQ(world.Run("713 local.txt a.lst DIALSIFT.FON S TELIX"), 255);
  EXPECT_TRUE(HasStopLine(world.screen_device.output, "File already open"));
}

TEST(CommandLineTest, ATildeIsTheHomeFolderWhereTheHostHasThatRule) {
  for (bool posix : {true, false}) {
    SCOPED_TRACE(posix);
    RunWorld world;
    // The rule belongs to the host and the folder comes from HOME, so the two are set separately;
    // HOME is set in both rounds, but only the first uses it.
    world.host.tilde_is_home = posix;
    world.environment.variables["HOME"] = "/home/user";
    world.host.AddFile("/home/user/local.txt", "555\r\n");
    world.host.AddFile("/home/user/lists/a.lst", kBoard);
    // The tilde is tried in each place that takes a name: the local file, a pattern in a
    // subfolder, and the listing.
    world.environment.arguments =
        std::vector<std::string>{"713", "~/local.txt", "~/lists/*.lst", "~/out.txt", "S"};
    if (posix) {
      EXPECT_EQ(world.Run(""), 0);
      EXPECT_EQ(world.host.Contents("/home/user/out.txt"), kSmartStart + kSmartRule + kSmartBoard);
      EXPECT_EQ(world.diagnostics.output, "");
    } else {
      // Elsewhere "~" is a name like any other.
      EXPECT_EQ(world.Run(""), 255);
      // The run stops at the first name it opens, with the tilde shown as typed.
      EXPECT_EQ(world.diagnostics.output,
                "dialsift: Path not found: ~/local.txt: No such file or directory\n");
    }
  }
  // At a prompt and in the configuration file alike.
  RunWorld world;
  world.host.tilde_is_home = true;
  // Ends in a slash this time, and the path made from it must still come out as
  // /home/user/Out.txt.
  world.environment.variables["HOME"] = "/home/user/";
  world.host.AddFile("/home/user/local.txt", "555\r\n");
  world.host.AddFile("/home/user/a.lst", kBoard);
  // With no arguments the parameters come from this file, and [INPUT] leaves the listing's name to
  // be typed.
  world.Add("dialsift.cfg", "713 ~/local.txt ~/a.lst [INPUT] S\r\n");
  // The CR ends the typed answer. The capital O must survive into the name of the file created.
  world.keys.input = "~/Out.txt\r";
  EXPECT_EQ(world.Run(""), 0);
  EXPECT_EQ(world.host.Contents("/home/user/Out.txt"), kSmartStart + kSmartRule + kSmartBoard);
}

TEST(CommandLineTest, MessagesNameWhatDoesNotExistAsTyped) {
  // A folder name with a backslash at its end reads the folder's files and draws no message;
  // without one it matches nothing, and the hint repeats the separator that was typed. The advice
  // to quote depends on order: a.lst then notes.txt could be one expanded pattern, as shells sort
  // matches, while z.lst then notes.txt could not, and *.lst reached the program unexpanded.
  const struct {
    std::vector<std::string> words;
    std::string diagnostics;
  } kCases[] = {
      {{"713", "Missing.txt", "a.lst", "out.txt", "S"}, "dialsift: Missing.txt: no such file\n"},
      {{"713", "local.txt", "Lists/*.Lst", "out.txt", "S"},
       "dialsift: no file matches Lists/*.Lst\n"},
      // A folder as the pattern: the hint to read its files.
      {{"713", "local.txt", "Folder", "out.txt", "S"},
       "dialsift: no file matches Folder: it is a folder; give Folder/* to read its files\n"},
      {{"713", "local.txt", "C:FOLDER\\", "out.txt", "S"}, ""},
      {{"713", "local.txt", "folder\\", "out.txt", "S"}, ""},
      {{"713", "local.txt", "folder\\sub", "out.txt", "S"},
       "dialsift: no file matches folder\\sub: it is a folder; give folder\\sub\\* to read its "
       "files\n"},
      // The hint to quote only where the two names may be matches of one
      // pattern the shell expanded.
      {{"713", "local.txt", "a.lst", "notes.txt", "S"},
       "dialsift: File already exists: notes.txt: not a listing; quote the source file pattern "
       "so that the shell does not expand it\n"},
      {{"713", "local.txt", "z.lst", "notes.txt", "S"},
       "dialsift: File already exists: notes.txt: not a listing of this program, so it is left "
       "as it is; give the listing another name\n"},
      {{"713", "local.txt", "*.lst", "notes.txt", "S"},
       "dialsift: File already exists: notes.txt: not a listing of this program, so it is left "
       "as it is; give the listing another name\n"},
  };
  for (const auto& c : kCases) {
    // The third word, the source pattern, names the case in a failure.
    SCOPED_TRACE(c.words[2]);
    RunWorld world;
    world.Add("local.txt", "555\r\n");
    world.Add("a.lst", kBoard);
    world.Add("z.lst", kBoard);
    world.Add("notes.txt", "my notes\r\n");
    world.Add("folder/a.lst", kBoard);
    world.Add("folder/sub/a.lst", kBoard);
    world.environment.arguments = c.words;
    // The exit status is left unchecked, as these cases mix finished runs with stops and only the
    // wording is at issue.
    world.Run("");
    EXPECT_EQ(world.diagnostics.output, c.diagnostics);
  }
}

}  // namespace
}  // namespace dialsift
