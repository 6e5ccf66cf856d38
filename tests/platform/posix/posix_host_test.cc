// The POSIX host on a real file system: what only it does, the record lock
// it falls back to and a listed file whose name leads elsewhere by the open.
#include "platform/posix/posix_host.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/error_stop.h"
#include "platform/file_system.h"
#include "platform/host_error.h"
#include "support/scratch_directory.h"

namespace dialsift {
namespace {

namespace fs = std::filesystem;

// The record lock holds against another process, whichever lock it tries.
TEST(PosixHostTest, TheRecordLockHoldsAgainstAnotherProcess) {
  ScratchDirectory scratch("posix-host");
  const fs::path file = scratch.path() / "OUT.TXT";
  WriteFile(file, "");
  const int fd = open(file.c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  ASSERT_FALSE(PosixRecordLock(fd));
  const pid_t child = fork();
  if (child == 0) {
    const int other = open(file.c_str(), O_RDWR);
    const HostError error = PosixRecordLock(other);
    struct flock classic = {};
    classic.l_type = F_WRLCK;
    classic.l_whence = SEEK_SET;
    const bool classic_refused = fcntl(other, F_SETLK, &classic) != 0;
    _exit(error.Is(HostErrorKind::kLocked) && classic_refused ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the other process got the lock";
  close(fd);
}

// A list replaced, between the listing and the open, by a FIFO (whose open
// would wait for a writer) or a link to /dev/zero (which never ends): the
// open does not wait, and the run stops with the access error naming it.
TEST(PosixHostTest, AListedFileThatIsNoLongerARegularFileIsNotRead) {
  ScratchDirectory scratch("posix-host");
  PosixHost host;
  FileSystem files(host);
  const fs::path list = scratch.path() / "A.LST";
  const std::string pattern = (scratch.path() / "*.LST").string();
  const CodeAddress at = CodeAddress::Named("test.open");
  for (const char* swapped : {"fifo", "/dev/zero"}) {
    SCOPED_TRACE(swapped);
    WriteFile(list, "Star Base 303-555-0142\r\n");
    ASSERT_EQ(files.FindFirst(pattern, at), "A.LST");
    fs::remove(list);
    if (std::string(swapped) == "fifo") {
      ASSERT_EQ(mkfifo(list.c_str(), 0644), 0);
    } else {
      fs::create_symlink(swapped, list);
    }
    try {
      files.OpenFound(at);
      ADD_FAILURE() << "opened";
    } catch (const ErrorStop& stop) {
      EXPECT_EQ(stop.message(), "Path/File access error");
      EXPECT_EQ(stop.file(), list.string());
      EXPECT_EQ(HostErrorReason(stop.host_error()), "No longer a regular file");
    }
    fs::remove(list);
  }
}

}  // namespace
}  // namespace dialsift
