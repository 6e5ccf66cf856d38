// What only the Windows host does: share modes, attributes, the system's
// drives, network names, its error codes and the command line as typed.
#include "platform/windows/windows_host.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "platform/host_error.h"
#include "platform/windows/windows_environment.h"
#include "platform/windows/windows_host_error.h"
#include "platform/windows/windows_text.h"
#include "support/scratch_directory.h"

namespace dialsift {
namespace {

namespace fs = std::filesystem;

// Drives the Windows host, its error mapping and its command-line environment against the running
// system. The fixture makes a scratch directory current, so relative names given to FileSystem and
// paths built from dir_ reach the same files. Tests set up locks, attributes and device-like names
// through the Win32 API, then check what FileSystem lists, opens or refuses. A refusal arrives as
// an ErrorStop, which StopMessage turns into text to compare.
constexpr CodeAddress kAt = CodeAddress::Named("test.windows");

// Catches ErrorStop alone; another exception escapes and fails the test. "no stop" stands for a
// normal return, so one EXPECT_EQ form can check success and refusal alike.
std::string StopMessage(const auto& action) {
  try {
    action();
  } catch (const ErrorStop& stop) {
    return stop.message();
  }
  return "no stop";
}

class WindowsHostTest : public testing::Test {
 protected:
  // The old directory is saved while the members are built; the change comes in the body, when
  // scratch_ and dir_ already exist.
  WindowsHostTest() : saved_cwd_(fs::current_path()) { fs::current_path(dir_); }
  // Leaves the scratch directory before the members are destroyed: Windows does not remove a
  // directory that is some process's current one.
  ~WindowsHostTest() override { fs::current_path(saved_cwd_); }

  fs::path saved_cwd_;
  ScratchDirectory scratch_{"windows"};
  // A reference into scratch_, so it must stay declared after it.
  const fs::path& dir_ = scratch_.path();
  WindowsHost host_{WindowsCodePage()};
  FileSystem files_{host_};
};

TEST_F(WindowsHostTest, AFileAnotherProgramHoldsIsPermissionDenied) {
  WriteFile(dir_ / "held.lst", "555\r\n");
  WriteFile(dir_ / "OUT.TXT", "");
  for (const char* name : {"held.lst", "OUT.TXT"}) {
    // Share mode 0 shuts out every later open for reading or writing, so the host's own open meets
    // a sharing violation. ASSERT_NE below makes sure the lock is really held.
    HANDLE held = CreateFileA((dir_ / name).string().c_str(), GENERIC_READ | GENERIC_WRITE, 0,
                              nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    EXPECT_EQ(StopMessage([&] { files_.OpenForReading(name, kAt); }), "Permission denied");
    EXPECT_EQ(StopMessage([&] { files_.OpenForWriting(name, kAt); }), "Permission denied");
    // OUT.TXT is opened again below, which this handle would still block.
    CloseHandle(held);
  }
  // The listing is shared with readers only: a second writer is refused and
  // the file is not emptied; readers are welcome.
  std::unique_ptr<OutputFile> listing = files_.OpenForWriting("OUT.TXT", kAt);
  listing->Write("BOARD\r\n");
  listing->Close();
  // The second open empties the file: "BOARD" is gone and the last check finds "NEW" alone.
  listing = files_.OpenForWriting("OUT.TXT", kAt);
  listing->Write("NEW\r\n");
  // This handle offers to share both reading and writing, so a refusal can only come from what the
  // open listing lets others do. OPEN_EXISTING would not empty the file even if the open went
  // through.
  HANDLE other =
      CreateFileA((dir_ / "OUT.TXT").string().c_str(), GENERIC_WRITE,
                  FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
  EXPECT_EQ(other, INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
  listing->Close();
  EXPECT_EQ(ReadFile(dir_ / "OUT.TXT"), "NEW\r\n");
}

TEST_F(WindowsHostTest, HiddenAndSystemFilesAreNeverListed) {
  for (const char* name : {"a.lst", "hidden.lst", "system.lst", "readonly.lst"}) {
    WriteFile(dir_ / name, name);
  }
  // The call replaces the whole attribute set, so each of the three files carries just the one
  // attribute under test.
  SetFileAttributesA((dir_ / "hidden.lst").string().c_str(), FILE_ATTRIBUTE_HIDDEN);
  SetFileAttributesA((dir_ / "system.lst").string().c_str(), FILE_ATTRIBUTE_SYSTEM);
  SetFileAttributesA((dir_ / "readonly.lst").string().c_str(), FILE_ATTRIBUTE_READONLY);
  std::vector<std::string> names;
  // FindFirst starts a search that files_ remembers and FindNext continues it; an empty name ends
  // it. The capital pattern matches the lower-case names on disk.
  for (std::string name = files_.FindFirst("*.LST", kAt); !name.empty(); name = files_.FindNext()) {
    names.push_back(name);
  }
  // Read-only is no reason to leave a file out, and the names come back in capitals.
  EXPECT_EQ(names, (std::vector<std::string>{"A.LST", "READONLY.LST"}));
  // A hidden file is still opened by name, and emptied as the listing.
  std::unique_ptr<OutputFile> out = files_.OpenForWriting("HIDDEN.LST", kAt);
  // Nothing is written, so the empty file found next is the work of the open alone.
  out->Close();
  EXPECT_EQ(ReadFile(dir_ / "hidden.lst"), "");
  // The attribute has to survive the emptying. CreateFile with CREATE_ALWAYS fails with access
  // denied on a hidden file unless it is passed the hidden attribute, so a change of open mode in
  // the host can break this test.
  EXPECT_NE(GetFileAttributesA((dir_ / "hidden.lst").string().c_str()) & FILE_ATTRIBUTE_HIDDEN, 0u);
  // DeleteFile refuses a read-only file, so the attribute is cleared before the scratch directory
  // is removed.
  SetFileAttributesA((dir_ / "readonly.lst").string().c_str(), FILE_ATTRIBUTE_NORMAL);
}

// Each listed file is opened by its own wide name, past the device names and
// whatever the code page can show of it; a pattern matches short names too.
TEST_F(WindowsHostTest, AListedFileIsReadWhateverItsNameAndShortNamesMatch) {
  // The name on disk beside the name as listed under code page 437. U+0416 has no byte there and
  // becomes '?'; the accented e becomes 0x82 and keeps its case while the ASCII letters are
  // raised.
  const std::pair<const wchar_t*, const char*> kFiles[] = {
      {L"A.LST", "A.LST"},
      {L"AUX", "AUX"},
      {L"COM1.LST", "COM1.LST"},
      {L"NUL.LST", "NUL.LST"},
      {L"CON.LST", "CON.LST"},
      {L"Z\u0416.LST", "Z?.LST"},
      {L"caf\u00e9.lst", "CAF\x82.LST"},
  };
  for (const auto& [wide, shown] : kFiles) {
    HANDLE file = CreateFileW((L"\\\\?\\" + dir_.wstring() + L"\\" + wide).c_str(), GENERIC_WRITE,
                              0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE) << shown;
    DWORD written = 0;
    ::WriteFile(file, shown, static_cast<DWORD>(std::strlen(shown)), &written, nullptr);
    CloseHandle(file);
  }
  // A host of its own with a fixed code page: the fixture's uses the system's, under which the
  // expected bytes could differ between machines.
  WindowsHost host(437);
  FileSystem files(host);
  std::vector<std::string> names;
  for (std::string name = files.FindFirst("*.*", kAt); !name.empty(); name = files.FindNext()) {
    names.push_back(name);
    char bytes[16] = {};
    // Opens the file the search returned last, with no name passed back. "Z?.LST" could not be
    // opened from its text, since the '?' has lost the letter.
    const size_t got = files.OpenFound(kAt)->Read(bytes, sizeof bytes);
    EXPECT_EQ(std::string(bytes, got), name);  // each file holds its name as listed
  }
  // The order is part of the check: A.LST comes before AUX because '.' (0x2E) is below 'U', and
  // COM1 before CON because 'M' is below 'N'.
  EXPECT_EQ(names, (std::vector<std::string>{"A.LST", "AUX", "CAF\x82.LST", "COM1.LST", "CON.LST",
                                             "NUL.LST", "Z?.LST"}));
  // Removed by their own names: the scratch directory's removal would open
  // the devices.
  for (const auto& [wide, shown] : kFiles) {
    EXPECT_TRUE(DeleteFileW((L"\\\\?\\" + dir_.wstring() + L"\\" + wide).c_str())) << shown;
  }
  // The short name of a long one, as the system gives it.
  WriteFile(dir_ / "longnamefile.list", "x");
  wchar_t short_name[MAX_PATH] = {};
  // Gives back the long name where the file has no short one, which the comparison below uses to
  // skip.
  GetShortPathNameW((dir_ / "longnamefile.list").wstring().c_str(), short_name, MAX_PATH);
  const std::wstring short_leaf = fs::path(short_name).filename().wstring();
  if (short_leaf == L"longnamefile.list") GTEST_SKIP() << "the volume keeps no short names";
  // Short extensions hold three characters at most: a short name such as LONGNA~1.LIS gives the
  // pattern "*.LIS". The long name ends in .list and does not match that, so a hit can only come
  // through the short name.
  const std::string pattern = "*" + fs::path(short_leaf).extension().string();
  EXPECT_EQ(files.FindFirst(pattern, kAt), "LONGNAMEFILE.LIST") << pattern;
}

TEST_F(WindowsHostTest, AReadOnlyFileIsReadAndRefusedAsTheListing) {
  const fs::path file = dir_ / "readonly.lst";
  WriteFile(file, "555\r\n");
  SetFileAttributesA(file.string().c_str(), FILE_ATTRIBUTE_READONLY);
  // Asks the system itself whether the attribute blocks writing. OPEN_EXISTING leaves the contents
  // alone, and the handle is closed at once so that it cannot disturb the opens below.
  HANDLE probe = CreateFileA(file.string().c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                             OPEN_EXISTING, 0, nullptr);
  const bool writable = probe != INVALID_HANDLE_VALUE;
  if (writable) CloseHandle(probe);
  // Wine's ntdll exports this function and the one of Windows does not.
  const bool wine = GetProcAddress(GetModuleHandleA("ntdll.dll"), "wine_get_version") != nullptr;
  // Both conditions are needed: on Windows itself a probe that gets through does not skip the
  // test, and the checks below still run.
  if (writable && wine) {
    SetFileAttributesA(file.string().c_str(), FILE_ATTRIBUTE_NORMAL);
    GTEST_SKIP() << "Wine keeps the attribute as Unix permissions, which root passes";
  }
  EXPECT_EQ(StopMessage([&] { files_.OpenForReading("READONLY.LST", kAt); }), "no stop");
  // Access denied, unlike the sharing violation of a held file, which reads "Permission denied".
  EXPECT_EQ(StopMessage([&] { files_.OpenForWriting("READONLY.LST", kAt); }),
            "Path/File access error");
  SetFileAttributesA(file.string().c_str(), FILE_ATTRIBUTE_NORMAL);
  EXPECT_EQ(ReadFile(file), "555\r\n");
}

TEST_F(WindowsHostTest, TheSystemsDrivesNetworkNamesAndBothSeparators) {
  WriteFile(dir_ / "local.txt", "555\r\n");
  // One bit a drive, bit 0 for A:.
  const DWORD drives = GetLogicalDrives();
  char missing = 0;
  // Takes the highest letter without a drive, down to D. With C: and D: alone present, bit 25 is
  // clear and the answer is Z.
  for (char letter = 'Z'; letter >= 'D' && missing == 0; --letter) {
    if (!(drives & (1u << (letter - 'A')))) missing = letter;
  }
  ASSERT_NE(missing, 0);
  const std::string drive{missing, ':'};
  // LOCAL.TXT does exist in the current directory, so the stop shows that the drive letter was not
  // dropped from the name.
  EXPECT_EQ(StopMessage([&] { files_.OpenForReading(drive + "LOCAL.TXT", kAt); }),
            "Device unavailable");
  EXPECT_EQ(StopMessage([&] { files_.FindFirst(drive + "\\*.*", kAt); }), "Device unavailable");
  // The current drive by its letter, relative and from its root; both
  // separators.
  const std::string current = fs::current_path().string();
  // The names below need a current directory with a drive letter, which one on a network share
  // lacks.
  ASSERT_EQ(current[1], ':');
  const std::string here{current[0], ':'};
  // For a current directory C:\T\W, here is "C:" and tail is "\T\W". The names then run from
  // "C:LOCAL.TXT", relative to that drive's current directory, to "\T\W\LOCAL.TXT", rooted without
  // a letter.
  const std::string tail = current.substr(2);
  for (const std::string& name :
       {here + "LOCAL.TXT", here + tail + "\\local.txt", here + tail + "/LOCAL.TXT",
        tail + "\\LOCAL.TXT", std::string(".\\local.txt")}) {
    size_t got = 0;
    EXPECT_EQ(StopMessage([&] {
                char bytes[8];
                got = files_.OpenForReading(name, kAt)->Read(bytes, sizeof bytes);
              }),
              "no stop")
        << name;
    // The buffer holds eight bytes, so five means the whole of "555" and its line end and nothing
    // more.
    EXPECT_EQ(got, 5u) << name;
  }
  // Two leading separators of either kind make a network name, and it is the name that is refused,
  // not a path reported as missing.
  for (const char* name : {"\\\\server\\share\\local.txt", "//server/share/local.txt"}) {
    EXPECT_EQ(StopMessage([&] { files_.OpenForReading(name, kAt); }), "Bad file name") << name;
  }
}

// What Explorer's properties show of the program: the version resource,
// made from the project's one version text.
TEST(WindowsProgramTest, TheProgramCarriesItsVersionAsAResource) {
  const std::wstring program = fs::path(DIALSIFT_BINARY).wstring();
  DWORD ignored = 0;
  // Zero here means that the program has no version resource at all.
  const DWORD size = GetFileVersionInfoSizeW(program.c_str(), &ignored);
  ASSERT_GT(size, 0u);
  std::vector<char> info(size);
  ASSERT_TRUE(GetFileVersionInfoW(program.c_str(), 0, size, info.data()));
  wchar_t* text = nullptr;
  UINT length = 0;
  // The text pointer leads into info, so the buffer must outlive each use of it. The same holds
  // for fixed below.
  ASSERT_TRUE(VerQueryValueW(info.data(), L"\\StringFileInfo\\040904B0\\FileVersion",
                             reinterpret_cast<void**>(&text), &length));
  EXPECT_EQ(std::wstring(text), fs::path(DIALSIFT_VERSION).wstring());
  VS_FIXEDFILEINFO* fixed = nullptr;
  ASSERT_TRUE(VerQueryValueW(info.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
  const std::string version = DIALSIFT_VERSION;
  const size_t dot = version.find('.');
  // The upper half of dwFileVersionMS is the number before the dot, the lower half the one after
  // it. A text such as 1.04 must give 1 and 4, as stoul drops the leading zero.
  EXPECT_EQ(HIWORD(fixed->dwFileVersionMS), std::stoul(version.substr(0, dot)));
  EXPECT_EQ(LOWORD(fixed->dwFileVersionMS), std::stoul(version.substr(dot + 1)));
}

TEST(WindowsHostErrorTest, MapsWindowsErrorCodesToMessages) {
  using enum HostErrorPlace;
  // The place matters as well as the code: ERROR_FILE_NOT_FOUND is a missing file for kFile but a
  // missing path for kDirectory.
  const struct {
    DWORD code;
    HostErrorPlace place;
    std::string_view message;
  } kCases[] = {
      {ERROR_FILE_NOT_FOUND, kFile, "File not found"},
      {ERROR_FILE_NOT_FOUND, kDirectory, "Path not found"},
      {ERROR_PATH_NOT_FOUND, kFile, "Path not found"},
      {ERROR_ACCESS_DENIED, kFile, "Path/File access error"},
      {ERROR_WRITE_PROTECT, kFile, "Path/File access error"},
      {ERROR_SHARING_VIOLATION, kFile, "Permission denied"},
      {ERROR_LOCK_VIOLATION, kFile, "Permission denied"},
      {ERROR_TOO_MANY_OPEN_FILES, kFile, "Too many files"},
      {ERROR_DISK_FULL, kFile, "Disk full"},
      {ERROR_HANDLE_DISK_FULL, kFile, "Disk full"},
      {ERROR_NOT_READY, kFile, "Disk not ready"},
      {ERROR_CRC, kFile, "Disk-media error"},
      {ERROR_SECTOR_NOT_FOUND, kFile, "Disk-media error"},
      {ERROR_GEN_FAILURE, kFile, "Device I/O error"},
      {ERROR_FILENAME_EXCED_RANGE, kFile, "Bad file name"},
      {ERROR_INVALID_DRIVE, kFile, "Device unavailable"},
      {ERROR_INVALID_PARAMETER, kFile, "Unprintable error"},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(HostErrorMessage(WindowsHostError(c.code), c.place), c.message) << c.code;
  }
  // Code 0 is success and must convert to no error.
  EXPECT_FALSE(WindowsHostError(0));
  // The system's own words, without its full stop and line end.
  const std::string reason = HostErrorReason(WindowsHostError(ERROR_SHARING_VIOLATION));
  EXPECT_FALSE(reason.empty());
  EXPECT_NE(reason.back(), '.');
  EXPECT_EQ(reason.find('\n'), std::string::npos);
}

TEST(WindowsEnvironmentTest, TheCommandLineIsSplitAsWindowsProgramsSplitIt) {
  // The program's own word is left out of the result, even with quotes in its middle that keep a
  // blank inside it. A backslash does not escape a quote: "C:\MY LISTS\" ends at its last quote,
  // where the C runtime's rules would carry on. Quotes within a word only protect blanks, so a"b
  // c"d becomes one word, ab cd.
  const struct {
    std::wstring_view line;
    std::vector<std::wstring> words;
  } kCases[] = {
      {L"dialsift 303 LOCAL.TXT *.LST OUT.TXT S",
       {L"303", L"LOCAL.TXT", L"*.LST", L"OUT.TXT", L"S"}},
      {L"C:\\DIALSIFT.EXE  303\tx ", {L"303", L"x"}},  // runs of blanks act as one
      {L"\"C:\\My Tools\\dialsift.exe\" 303 \"MY OUT.TXT\" 'c'", {L"303", L"MY OUT.TXT", L"'c'"}},
      {L"C:\\\"My Tools\"\\dialsift.exe\t\"*.LST\"", {L"*.LST"}},
      {L"dialsift \"C:\\MY LISTS\\\" a\"b c\"d", {L"C:\\MY LISTS\\", L"ab cd"}},  // no escapes
      {L"dialsift \"\" x \"", {L"x"}},  // empty words skipped
      {L"dialsift", {}},
      {L"dialsift /? ", {L"/?"}},              // cmd.exe keeps the blank before > and |
      {L"dialsift 303 x\ry", {L"303", L"x"}},  // a CR ends it
  };
  for (const auto& c : kCases) EXPECT_EQ(CommandLineWords(c.line), c.words);
}

TEST(WindowsEnvironmentTest, TheWordsAndTheTailAreInTheCodePage) {
  WindowsEnvironment environment(L"dialsift  caf\u00e9.lst \"MY \u0416.TXT\"", 437);
  EXPECT_EQ(environment.Arguments(), (std::vector<std::string>{"caf\x82.lst", "MY ?.TXT"}));
  // The tail is put together from the split words: the double blank and the quotes of the line are
  // gone, and one blank stands between words.
  EXPECT_EQ(environment.CommandTail(), "caf\x82.lst MY ?.TXT");
}

TEST(WindowsEnvironmentTest, VariablesAreTheSystemsAndPathLosesItsQuotes) {
  SetEnvironmentVariableW(L"DIALSIFT_TEST", L"C:\\BIN;D:\\TOOLS\u00e9");
  WindowsEnvironment environment(L"dialsift", 437);
  EXPECT_EQ(environment.Variable("DIALSIFT_TEST"), "C:\\BIN;D:\\TOOLS\x82");
  // An absent variable reads as empty text, not as an error.
  EXPECT_EQ(environment.Variable("DIALSIFT_ABSENT"), "");
  // Set after the environment object was made, so Variable must read the system each time; a
  // thousand characters also rule out a buffer of MAX_PATH size.
  SetEnvironmentVariableA("DIALSIFT_TEST", std::string(1000, 'x').c_str());
  EXPECT_EQ(environment.Variable("DIALSIFT_TEST"), std::string(1000, 'x'));
  SetEnvironmentVariableA("DIALSIFT_TEST", nullptr);
  // Copied before PATH is changed, so that the last line can put it back for whatever runs later
  // in this process.
  const std::wstring path(_wgetenv(L"PATH"));
  SetEnvironmentVariableW(L"PATH", L"\"C:\\Program Files\\Tool\";C:\\\"A B\";\\\\server\\share");
  // Only the quotes go: the blanks inside an entry, the semicolons and the network entry stay.
  EXPECT_EQ(environment.Variable("PATH"), "C:\\Program Files\\Tool;C:\\A B;\\\\server\\share");
  SetEnvironmentVariableW(L"PATH", path.c_str());
}

}  // namespace
}  // namespace dialsift
