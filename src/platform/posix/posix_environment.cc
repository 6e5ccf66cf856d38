#include "platform/posix/posix_environment.h"

#include <algorithm>

namespace dialsift {

PosixEnvironment::PosixEnvironment(int argc, char** argv, char** envp) : envp_(envp) {
  for (int i = 1; i < argc; ++i) {
    // An empty argument ('' in the shell) is no word, as a run of spaces
    // was none on the PC.
    if (argv[i] == nullptr || argv[i][0] == '\0') continue;
    if (!arguments_.empty()) tail_ += ' ';
    arguments_.emplace_back(argv[i]);
    tail_ += argv[i];
  }
  // A CR ends the command tail, as on the PC.
  tail_ = tail_.substr(0, tail_.find('\r'));
}

std::string PosixEnvironment::Variable(std::string_view name) const {
  if (envp_ == nullptr) return {};
  for (char** entry = envp_; *entry != nullptr; ++entry) {
    std::string_view text(*entry);
    if (text.size() > name.size() && text.substr(0, name.size()) == name &&
        text[name.size()] == '=') {
      std::string value(text.substr(name.size() + 1));
      // The PC separates PATH entries with ';', a POSIX host with ':'.
      if (name == "PATH") std::replace(value.begin(), value.end(), ':', ';');
      return value;
    }
  }
  return {};
}

}  // namespace dialsift
