#include "support/scratch_directory.h"

#include <stdlib.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

namespace dialsift {

namespace fs = std::filesystem;

ScratchDirectory::ScratchDirectory(const std::string& tag) {
  std::string name = (fs::temp_directory_path() / ("dialsift-" + tag + "-XXXXXX")).string();
  if (::mkdtemp(name.data()) == nullptr) std::abort();
  path_ = name;
}

ScratchDirectory::~ScratchDirectory() {
  std::error_code ignored;
  fs::remove_all(path_, ignored);
}

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFile(const fs::path& path, std::string_view bytes) {
  std::ofstream(path, std::ios::binary)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

int RunShellIn(const fs::path& directory, const std::string& text) {
  // The directory's name holds no quote (mkdtemp under the temporary
  // directory), so single quotes keep it one word.
  const std::string command = "cd '" + directory.string() + "' && { " + text + "\n}";
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace dialsift
