#include "platform/web/web_environment.h"

namespace dialsift {

WebEnvironment::WebEnvironment(std::string_view tail) {
  tail = tail.substr(0, tail.find('\r'));
  const size_t first = tail.find_first_not_of(' ');
  if (first == std::string_view::npos) return;
  const size_t last = tail.find_last_not_of(' ');
  tail_ = std::string(tail.substr(first, last - first + 1));
}

std::string WebEnvironment::Variable(std::string_view name) const {
  (void)name;
  return {};
}

}  // namespace dialsift
