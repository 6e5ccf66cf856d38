/*
 * Trims the command tail once, at construction; the whole tail and the word list are both taken
 * from that one stored string.
 */
#include "platform/web/web_environment.h"

#include <algorithm>

namespace dialsift {

WebEnvironment::WebEnvironment(std::string_view tail) {
  tail = tail.substr(0, tail.find('\r'));
  const size_t first = tail.find_first_not_of(' ');
  if (first == std::string_view::npos) return;
  const size_t last = tail.find_last_not_of(' ');
  tail_ = std::string(tail.substr(first, last - first + 1));
}

std::vector<std::string> WebEnvironment::Arguments() const {
  std::vector<std::string> words;
  size_t at = 0;
  while (at < tail_.size()) {
    const size_t end = std::min(tail_.find(' ', at), tail_.size());
    // For "A  B" the second space gives end == at == 2 and no word; B then ends at the clamped
    // size 4.
    if (end > at) words.push_back(tail_.substr(at, end - at));
    at = end + 1;
  }
  return words;
}

std::string WebEnvironment::Variable(std::string_view name) const {
  (void)name;
  return {};
}

}  // namespace dialsift
