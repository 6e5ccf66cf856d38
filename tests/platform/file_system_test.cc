// The PC-name file system over the build's real host (POSIX or Windows) and
// over the in-memory host, one table of cases for all.
#include "platform/file_system.h"

#include <gtest/gtest.h>

#include <optional>

#include "platform/line_reader.h"
#include "platform/line_writer.h"
#include "support/build_host.h"
#include "support/memory_host.h"
#include "test_world.h"

namespace dialsift {
namespace {

constexpr CodeAddress kAt = CodeAddress::Named("test.files");

// What a case needs of the host beyond ordinary files.
enum class Need {
  kNothing,
  kCase,   // a case-sensitive file system (same.txt beside SAME.TXT)
  kLinks,  // symbolic links
  kNoD,    // no drive D:
  kNoZ,    // no drive Z:
};

// What the world of a host could hold.
struct Abilities {
  bool case_sensitive = true;
  bool links = true;
  bool drive_d = false;
  bool drive_z = false;

  bool Has(Need need) const {
    switch (need) {
      case Need::kNothing:
        return true;
      case Need::kCase:
        return case_sensitive;
      case Need::kLinks:
        return links;
      case Need::kNoD:
        return !drive_d;
      case Need::kNoZ:
        return !drive_z;
    }
    return true;
  }
};

// The world every case runs in, built out of byte order on purpose. On a
// host that folds case the names that differ in case alone are left out.
Abilities BuildWorld(TestWorld& world) {
  Abilities abilities;
  abilities.case_sensitive = world.CaseSensitive();
  abilities.drive_d = world.HasDrive('D');
  abilities.drive_z = world.HasDrive('Z');
  world.File("top.txt", "top");
  world.File("work/local.txt", "555\r\n");
  world.File("work/Lists/c.LsT", "c");
  world.File("work/Lists/x.y.z", "xyz");
  world.File("work/Lists/a.lst", "a");
  world.File("work/Lists/readme.txt", "readme");
  world.File("work/Lists/B.LST", "b");
  world.File("work/Lists/_z.lst", "z");
  world.File("work/Lists/abc", "abc");
  world.File("work/Lists/.hidden.lst", "hidden");
  world.File("work/Lists/a+b.lst", "not a PC name");
  world.Directory("work/Lists/sub.lst");
  abilities.links = world.Link("work/Lists/link.lst", "work/Lists/readme.txt") &&
                    world.Link("work/Lists/dirlink.lst", "work/Lists/sub.lst");
  world.File("work/Case/same.txt", "lower");
  world.File("work/Case/Only.Txt", "only");
  if (abilities.case_sensitive) {
    world.File("work/Case/SAME.TXT", "upper");
    world.File("work/Case/Same.txt", "mixed");
    world.File("work/Case/dup", "dup file");
    world.Directory("work/Case/Dup");
  }
  return abilities;
}

// What a call gave: the bytes read (or listed names, or length) or the stop.
std::string StopText(const ErrorStop& stop) {
  EXPECT_EQ(stop.address().Text(), kAt.Text());
  return "stop: " + stop.message();
}

std::string ReadAll(FileSystem& files, std::string_view name) {
  try {
    std::unique_ptr<InputFile> file = files.OpenForReading(name, kAt);
    std::string bytes(100, '\0');
    bytes.resize(file->Read(bytes.data(), bytes.size()));
    return bytes;
  } catch (const ErrorStop& stop) {
    return StopText(stop);
  }
}

class FileSystemTest : public testing::TestWithParam<HostType> {
 protected:
  void SetUp() override {
    world_ = MakeTestWorld(GetParam());
    abilities_ = BuildWorld(*world_);
    files_ = std::make_unique<FileSystem>(world_->host());
  }
  void TearDown() override { files_.reset(); }

  std::unique_ptr<TestWorld> world_;
  Abilities abilities_;
  std::unique_ptr<FileSystem> files_;
};

TEST_P(FileSystemTest, OpensForReadingByPcName) {
  const struct {
    std::string name;
    std::string result;
    Need need = Need::kNothing;
  } kCases[] = {
      {"LOCAL.TXT", "555\r\n"},    // case-insensitive
      {"c:Local.Txt", "555\r\n"},  // C: is the current drive, relative
      {"\\TOP.TXT", "top"},        // the root
      {"C:/top.txt", "top"},
      {"\\..\\TOP.TXT", "top"},  // never above the root
      {"lists/B.lst", "b"},
      {".\\LISTS\\\\C.LST", "c"},  // ".", doubled separator
      {"lists\\..\\local.txt", "555\r\n"},
      {"C:\\WORK\\LISTS\\X.Y.Z", "xyz"},
      {"lists\\LINK.LST", "readme", Need::kLinks},  // a link reads as its target
      {"CASE\\SAME.TXT", "upper", Need::kCase},     // the exact-case entry wins
      {"case\\same.txt", "lower"},
      {"case\\Same.txt", "mixed", Need::kCase},
      {"case\\sAME.TXT", "upper", Need::kCase},  // else the first in byte order
      {"case\\dup", "dup file", Need::kCase},
      {"case\\DUP", "stop: Path/File access error", Need::kCase},  // "Dup" is a directory
      {"D:LOCAL.TXT", "stop: Device unavailable", Need::kNoD},
      {"z:\\local.txt", "stop: Device unavailable", Need::kNoZ},
      {"", "stop: Bad file name"},
      {"lo?al.txt", "stop: Bad file name"},
      {"*.txt", "stop: Bad file name"},
      {"li*\\a.lst", "stop: Bad file name"},
      {"lists\\a:b", "stop: Bad file name"},
      {"1:local.txt", "stop: Bad file name"},
      {std::string("a\x01"
                   "b"),
       "stop: Bad file name"},
      {std::string(5000, 'a'), "stop: Bad file name"},
      {"nodir\\local.txt", "stop: Path not found"},
      {"local.txt\\x", "stop: Path not found"},
      {"missing.txt", "stop: File not found"},
      {"lists", "stop: Path/File access error"},
      {"lists\\", "stop: Path/File access error"},
      {"lists\\dirlink.lst", "stop: Path/File access error", Need::kLinks},
  };
  for (const auto& c : kCases) {
    if (!abilities_.Has(c.need)) continue;
    EXPECT_EQ(ReadAll(*files_, c.name), c.result) << c.name;
  }
  for (char bad : std::string_view("\"+,;<=>[]|")) {
    EXPECT_EQ(ReadAll(*files_, std::string("a") + bad + "b"), "stop: Bad file name") << bad;
  }
}

TEST_P(FileSystemTest, CreatesOrEmptiesForWriting) {
  const struct {
    std::string name;
    std::string host_path;  // the file that receives the bytes
    bool created;           // a new entry in its directory
    Need need = Need::kNothing;
  } kCases[] = {
      {"OUT.TXT", "work/OUT.TXT", true},  // under the name as given
      {"dialsift.fon", "work/dialsift.fon", true},
      {"LOCAL.TXT", "work/local.txt", false},  // the existing file
      {"lists\\NEW.LST", "work/Lists/NEW.LST", true},
      {"\\NEW.TXT", "NEW.TXT", true},
      {"case\\SAME.TXT", "work/Case/SAME.TXT", false},
      {"lists\\link.lst", "work/Lists/readme.txt", false, Need::kLinks},
  };
  for (const auto& c : kCases) {
    if (!abilities_.Has(c.need)) continue;
    std::string directory = c.host_path.substr(0, c.host_path.rfind('/') + 1);
    size_t entries = world_->Names(directory).size();
    std::unique_ptr<OutputFile> out = files_->OpenForWriting(c.name, kAt);
    WriteTextLine(*out, "new");
    out->Close();
    EXPECT_EQ(world_->Contents(c.host_path), "new\r\n") << c.name;
    EXPECT_EQ(world_->Names(directory).size(), entries + (c.created ? 1 : 0)) << c.name;
  }
  const struct {
    std::string name;
    std::string stop;
    Need need = Need::kNothing;
  } kStops[] = {
      {"lists", "stop: Path/File access error"},
      {"nodir\\OUT.TXT", "stop: Path not found"},
      {"D:OUT.TXT", "stop: Device unavailable", Need::kNoD},
      {"OUT?.TXT", "stop: Bad file name"},
      {"OUT+.TXT", "stop: Bad file name"},
  };
  for (const auto& c : kStops) {
    if (!abilities_.Has(c.need)) continue;
    try {
      files_->OpenForWriting(c.name, kAt);
      ADD_FAILURE() << c.name << " opened";
    } catch (const ErrorStop& stop) {
      EXPECT_EQ(StopText(stop), c.stop) << c.name;
    }
  }
}

TEST_P(FileSystemTest, TakesFileLength) {
  EXPECT_EQ(files_->FileLength("LOCAL.TXT", kAt), 5u);
  if (abilities_.links) {
    EXPECT_EQ(files_->FileLength("lists\\LINK.LST", kAt), 6u);
  }
  EXPECT_EQ(files_->FileLength("missing.txt", kAt), std::nullopt);
  for (std::string_view name : {"nodir\\x", "a+b", "D:x", "lists", "lists\\"}) {
    if (name == "D:x" && abilities_.drive_d) continue;
    EXPECT_THROW(files_->FileLength(name, kAt), ErrorStop) << name;
  }
}

TEST_P(FileSystemTest, TellsWhatANameIsWithoutStopping) {
  const std::pair<std::string_view, std::optional<HostKind>> cases[] = {
      {"LOCAL.TXT", HostKind::kFile},
      {"lists", HostKind::kDirectory},
      {"LISTS\\SUB.LST", HostKind::kDirectory},
      {"Lists/a+b.lst", HostKind::kFile},  // the host's own name, as a shell makes it
      {"lists/a+b.lst", std::nullopt},     // no PC name: found only as the host has it
      {"missing.txt", std::nullopt},
      {"nodir/x", std::nullopt},
      {"lists/*.lst", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& [name, kind] : cases) {
    if (name == "lists/a+b.lst" && !abilities_.case_sensitive) continue;
    EXPECT_EQ(files_->EntryKind(name), kind) << name;
  }
  if (!abilities_.drive_d) {
    EXPECT_EQ(files_->EntryKind("D:x"), std::nullopt);
  }
}

TEST(FileSystemHomeTest, ALeadingTildeIsTheHomeFolderWhereTheHostSaysSo) {
  MemoryHost host;
  FileSystem files(host);
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"~", "/home/u"},     {"~/a.lst", "/home/u/a.lst"}, {"~\\a.lst", "/home/u\\a.lst"},
      {"~a.lst", "~a.lst"}, {"a/~/b", "a/~/b"},           {"./~", "./~"},
      {"~~/x", "~~/x"},
  };
  host.tilde_is_home = true;
  for (const auto& [name, path] : cases) EXPECT_EQ(files.WithHomeFolder(name, "/home/u"), path);
  EXPECT_EQ(files.WithHomeFolder("~/a", "/home/u/"), "/home/u/a");
  EXPECT_EQ(files.WithHomeFolder("~/a", "/"), "/a");
  EXPECT_EQ(files.WithHomeFolder("~/a", ""), "~/a");  // no home: the name as it is
  host.tilde_is_home = false;
  EXPECT_EQ(files.WithHomeFolder("~/a", "/home/u"), "~/a");
}

TEST_P(FileSystemTest, ListsMatchingFiles) {
  // Byte order of the upper-cased names, whatever the case on the host:
  // "a.lst" before "B.LST" (host order has "B.LST" first) and "_z.lst" last
  // ('_' sorts after the capitals, before the small letters).
  // Every file is listed, "a+b.lst" too, whose name a PC could not hold.
  const std::vector<std::string> kAll = {"A+B.LST",  "A.LST",      "ABC",   "B.LST", "C.LST",
                                         "LINK.LST", "README.TXT", "X.Y.Z", "_Z.LST"};
  const struct {
    std::string pattern;
    std::vector<std::string> names;
  } kCases[] = {
      {"lists\\*", kAll},
      {"LISTS\\*.*", kAll},
      {"lists\\", kAll},
      {"C:\\WORK\\LISTS/", kAll},
      {"lists\\*.LST", {"A+B.LST", "A.LST", "B.LST", "C.LST", "LINK.LST", "_Z.LST"}},
      {"lists\\?.lst", {"A.LST", "B.LST", "C.LST"}},
      {"lists\\A*.*", {"A+B.LST", "A.LST", "ABC"}},
      {"lists\\*.", {"ABC"}},
      {"lists\\*y*", {"X.Y.Z"}},
      {"lists\\a.lst", {"A.LST"}},  // a plain name probes for one file
      {"lists\\.*", {}},            // hidden names never
      {"lists\\sub.lst", {}},       // nor directories
      {"lists", {}},
      {"nodir\\*.*", {}},  // a missing directory lists nothing
      // Each of the names equal once upper-cased, in byte order of the host
      // names (SAME.TXT, Same.txt, same.txt); the file dup beside the
      // directory Dup.
      {"case\\*", {"DUP", "ONLY.TXT", "SAME.TXT", "SAME.TXT", "SAME.TXT"}},
      {".\\local.txt", {"LOCAL.TXT"}},
      {"C:\\\\top.txt", {"TOP.TXT"}},
      {"\\*.txt", {"TOP.TXT"}},
      {"C:*.*", {"LOCAL.TXT"}},
  };
  for (const auto& c : kCases) {
    std::vector<std::string> expected = c.names;
    if (!abilities_.links) std::erase(expected, "LINK.LST");
    const bool case_pattern = c.pattern.starts_with("case");
    if (case_pattern && !abilities_.case_sensitive) expected = {"ONLY.TXT", "SAME.TXT"};
    std::vector<std::string> names;
    std::vector<std::string> found_bytes;  // each opened as listed, by its host entry
    for (std::string name = files_->FindFirst(c.pattern, kAt); !name.empty();
         name = files_->FindNext()) {
      names.push_back(name);
      std::unique_ptr<InputFile> file = files_->OpenFound(kAt);
      std::string bytes(100, '\0');
      found_bytes.push_back(bytes.substr(0, file->Read(bytes.data(), bytes.size())));
      EXPECT_EQ(file->size(), found_bytes.back().size()) << name;  // what the opened file says
    }
    EXPECT_EQ(names, expected) << c.pattern;
    EXPECT_EQ(files_->FoundCount(), names.size()) << c.pattern;
    // The directory prefix plus a listed name opens that same file, where
    // that name is a PC name of one file only.
    std::string prefix = c.pattern.substr(0, c.pattern.find_last_of("\\/:") + 1);
    for (size_t i = 0; i < names.size(); ++i) {
      if (names[i] == "A+B.LST" || c.pattern.starts_with("case")) continue;
      EXPECT_EQ(ReadAll(*files_, prefix + names[i]), found_bytes[i]) << names[i];
    }
    if (case_pattern) {
      EXPECT_EQ(found_bytes,
                abilities_.case_sensitive
                    ? (std::vector<std::string>{"dup file", "only", "upper", "mixed", "lower"})
                    : (std::vector<std::string>{"only", "lower"}));
    }
    if (names.size() > 1 && names.front() == "A+B.LST") {
      EXPECT_EQ(found_bytes[0], "not a PC name");
    }
  }
  try {
    files_->OpenFound(kAt);  // the lookup has nothing (more)
    ADD_FAILURE() << "opened";
  } catch (const ErrorStop& stop) {
    EXPECT_EQ(StopText(stop), "stop: Illegal function call");
  }
  EXPECT_EQ(ReadAll(*files_, "case\\SAME.TXT"), abilities_.case_sensitive ? "upper" : "lower");
  for (std::string_view pattern : {"li*\\*.lst", "lists\\a+*", "", "D:*.*"}) {
    if (pattern == "D:*.*" && abilities_.drive_d) continue;
    EXPECT_THROW(files_->FindFirst(pattern, kAt), ErrorStop) << pattern;
  }
}

TEST_P(FileSystemTest, FileOpenForWritingCannotBeOpenedAgain) {
  world_->File("work/data.txt", "old");
  const bool alias = world_->Link("work/alias.txt", "work/data.txt");
  std::unique_ptr<OutputFile> out = files_->OpenForWriting("data.txt", kAt);
  const std::string bytes(70000, 'x');  // more than the buffer: on the host already
  out->Write(bytes);
  for (std::string_view name :
       {"DATA.TXT", ".\\Data.Txt", "lists\\..\\DATA.TXT", "C:\\WORK\\DATA.TXT", "alias.txt"}) {
    if (name == "alias.txt" && !alias) continue;
    EXPECT_EQ(ReadAll(*files_, name), "stop: File already open") << name;
    try {
      files_->OpenForWriting(name, kAt);
      ADD_FAILURE() << name << " opened";
    } catch (const ErrorStop& stop) {
      EXPECT_EQ(StopText(stop), "stop: File already open") << name;
    }
  }
  out->Close();
  EXPECT_EQ(world_->Contents("work/data.txt"), bytes);  // nothing emptied
  if (alias) {
    EXPECT_EQ(ReadAll(*files_, "ALIAS.TXT"), bytes.substr(0, 100));
  }
}

TEST_P(FileSystemTest, SeeksAndWritesOverTheStart) {
  std::unique_ptr<OutputFile> out = files_->OpenForWriting("dialsift.fon", kAt);
  out->Seek(4);
  out->Write("xy");
  out->Seek(0);
  out->Write("ab");
  out->Close();
  out->Close();  // twice does nothing
  EXPECT_EQ(world_->Contents("work/dialsift.fon"), std::string("ab\0\0xy", 6));
}

// Says which cases of the tables above this host left out, and why.
TEST_P(FileSystemTest, TheHostHoldsEveryCaseOfTheTables) {
  std::string left_out;
  if (!abilities_.case_sensitive)
    left_out += " names that differ in case alone (the file system folds case);";
  if (!abilities_.links)
    left_out += " symbolic links (none can be made here: Wine, or no right to);";
  if (abilities_.drive_d) left_out += " drive D: missing (the system has one);";
  if (abilities_.drive_z) left_out += " drive Z: missing (the system has one);";
  if (!left_out.empty()) GTEST_SKIP() << "left out:" << left_out;
}

TEST_P(FileSystemTest, FullDeviceStopsWithDiskFull) {
  if (!world_->FullDevice("work/full"))
    GTEST_SKIP() << "the host has no device that is always full";
  std::unique_ptr<OutputFile> out = files_->OpenForWriting("FULL", kAt);
  // The first write goes out at once and stops, however small.
  try {
    out->Write("abc");
    ADD_FAILURE() << "written";
  } catch (const ErrorStop& stop) {
    EXPECT_EQ(StopText(stop), "stop: Disk full");
  }
  out->CloseQuietly();
  // A write that fills the buffer stops at once; closing afterwards is quiet.
  std::unique_ptr<OutputFile> again = files_->OpenForWriting("full", kAt);
  EXPECT_THROW(again->Write(std::string(70000, 'x')), ErrorStop);
  files_->CloseAll();
}

INSTANTIATE_TEST_SUITE_P(Hosts, FileSystemTest,
                         testing::Values(HostType::kBuild, HostType::kMemory),
                         [](const testing::TestParamInfo<HostType>& host) {
                           return host.param == HostType::kBuild ? kBuildHostName : "Memory";
                         });

}  // namespace
}  // namespace dialsift

namespace dialsift {
namespace {

// A list replaced by a link to the listing between the directory's listing
// and the open: the file actually opened is the listing.
TEST(FileSystemIdentityTest, AListSwappedForALinkToTheListingIsAlreadyOpen) {
  MemoryHost host;
  host.AddFile("/work/A.LST", "a 303-555-0001\r\n");
  FileSystem files(host);
  std::unique_ptr<OutputFile> listing = files.OpenForWriting("OUT.TXT", kAt);
  listing->Write("listed so far\r\n");
  ASSERT_EQ(files.FindFirst("*.LST", kAt), "A.LST");
  host.AddLink("/work/A.LST", "/work/OUT.TXT");
  try {
    files.OpenFound(kAt);
    ADD_FAILURE() << "the listing was opened as a list";
  } catch (const ErrorStop& stop) {
    EXPECT_EQ(StopText(stop), "stop: File already open");
  }
  listing->Close();
  EXPECT_EQ(host.Contents("/work/OUT.TXT"), "listed so far\r\n");
}

}  // namespace
}  // namespace dialsift
