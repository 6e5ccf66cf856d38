/*
 * Answers variable lookups from a container, so absent and empty look alike.
 */
#include "platform/environment.h"

namespace dialsift {

std::string MemoryEnvironment::Variable(std::string_view name) const {
  auto it = variables.find(name);
  return it == variables.end() ? std::string() : it->second;
}

}  // namespace dialsift
