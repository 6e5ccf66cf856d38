// Host over the Windows file system: files by CreateFileW with share modes,
// identity from GetFileInformationByHandle, wildcard listings by
// FindFirstFileW/FindNextFileW, the drives the system has.
#pragma once

#include <string>

#include "platform/host.h"

namespace dialsift {

class WindowsHost : public Host {
 public:
  // Host paths are in the code page (the program's bytes) but for the
  // listed files', which are the system's own full paths. root: the host
  // directory that the PC root "\" of the current drive stands for ("/", the
  // drive's own root, but for tests). Relative paths are relative to the
  // process's current directory.
  explicit WindowsHost(unsigned code_page, std::string root = "/");

  // Entries with the hidden or system attribute are hidden. Each entry's
  // name is its name in the code page ("?" for what the code page lacks);
  // it is opened by its own wide name, prefixed "\\?\" so that a list
  // named AUX or NUL.LST is read as a file; its short name is kept.

  HostError List(const std::string& directory, std::vector<HostEntry>& entries) override;
  // Follows links. A directory, a disk file or a stream (NUL, CON, a pipe);
  // the identity is the volume's serial number and the file index.
  HostError Stat(const std::string& path, HostStat& out) override;
  // Shares the file with readers and writers; a file another program holds
  // without sharing it fails with a sharing violation ("Permission denied").
  HostError OpenRead(const std::string& path, std::unique_ptr<HostFile>& out) override;
  // An open of a file never waits here (pipes and devices have names of
  // their own, refused as network names): OpenRead.
  HostError OpenListed(const std::string& path, std::unique_ptr<HostFile>& out) override;
  // Opens or creates the file without emptying it, shared with readers only:
  // no other program writes it while the run holds it. A stream (NUL, CON, a
  // pipe) is opened for writing alone.
  HostError OpenWrite(const std::string& path, bool stream,
                      std::unique_ptr<HostFile>& out) override;
  std::string Root() const override { return root_; }
  size_t MaxPath() const override;
  // A drive the system does not have is missing; one without its medium (or
  // that cannot be read) is not ready.
  HostError CheckDrive(char letter) const override;
  // The current drive as when no drive is given; "X:/" for the root of
  // another drive X, "X:." for its current directory.
  std::string Base(char letter, bool from_root) const override;
  // \\server\share names are not resolved entry by entry like local ones.
  bool NetworkNamesRefused() const override { return true; }
  // With backslashes.
  std::string Shown(const std::string& path) const override;
  // cmd.exe and PowerShell hand patterns on as typed.
  bool ShellExpandsWildcards() const override { return false; }
  int CodeOfKind(HostErrorKind kind) const override;

 private:
  unsigned code_page_;
  std::string root_;
};

}  // namespace dialsift
