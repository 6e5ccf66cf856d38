// Real files for the tests that run on the host: a scratch directory that
// removes itself, whole-file reads and writes, and a shell run inside it.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace dialsift {

// A new, empty directory under the system's temporary directory, its name
// starting "dialsift-<tag>-"; removed with everything in it when it goes.
class ScratchDirectory {
 public:
  explicit ScratchDirectory(const std::string& tag);
  ~ScratchDirectory();
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// The file's bytes; empty when it cannot be read.
std::string ReadFile(const std::filesystem::path& path);
// Creates or replaces the file with exactly these bytes.
void WriteFile(const std::filesystem::path& path, std::string_view bytes);

// Runs the shell text with the directory as current directory; gives its
// exit status, or -1 when the shell did not exit normally (always on a host
// without a POSIX shell).
int RunShellIn(const std::filesystem::path& directory, const std::string& text);

}  // namespace dialsift
