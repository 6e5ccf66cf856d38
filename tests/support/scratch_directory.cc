#include "support/scratch_directory.h"

#ifndef _WIN32
#include <sys/wait.h>
#endif

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>

namespace dialsift {

namespace fs = std::filesystem;

ScratchDirectory::ScratchDirectory(const std::string& tag) {
  // A name no one has: create_directory says whether this call made it.
  std::random_device seed;
  std::mt19937_64 random((static_cast<uint64_t>(seed()) << 32) ^ seed());
  for (int attempt = 0; attempt < 100; ++attempt) {
    path_ = fs::temp_directory_path() /
            ("dialsift-" + tag + "-" + std::to_string(random() % 1000000000));
    std::error_code error;
    if (fs::create_directory(path_, error)) return;
  }
  std::abort();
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
#ifdef _WIN32
  (void)directory;
  (void)text;
  return -1;  // no POSIX shell here
#else
  // The directory's name holds no quote (the temporary directory, then a
  // tag and digits), so single quotes keep it one word.
  const std::string command = "cd '" + directory.string() + "' && { " + text + "\n}";
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
#endif
}

}  // namespace dialsift
