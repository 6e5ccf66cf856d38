#include "scan/source_walk.h"

#include <memory>
#include <string>

#include "platform/file_system.h"
#include "platform/line_reader.h"
#include "scan/listing_targets.h"
#include "scan/number_matcher.h"
#include "screen/screens.h"

namespace dialsift {
namespace {

constexpr CodeAddress kFindAt = CodeAddress::Named("scan.walk-find");
constexpr CodeAddress kOpenAt = CodeAddress::Named("scan.walk-open");
constexpr CodeAddress kReadAt = CodeAddress::Named("scan.walk-read");

}  // namespace

void WriteSourceSectionHeader(ListingTargets& targets, std::string_view name) {
  const std::string lines[3] = {std::string(80, '='), "SOURCE FILE - " + std::string(name),
                                std::string(80, '-')};
  for (const std::string& line : lines) WriteTextLine(targets.listing, line);
  for (const std::string& line : lines) EchoLine(targets.screen, line);
}

size_t WalkSourceFiles(FileSystem& files, std::string_view pattern, std::string_view destination,
                       NumberMatcher& matcher) {
  LineReader source(kReadAt);  // one buffer for every file
  size_t files_read = 0;
  for (std::string name = files.FindFirst(pattern, kFindAt); !name.empty();
       name = files.FindNext()) {
    if (name == destination) continue;
    source.Close();
    source.Open(files.OpenFound(kOpenAt, kReadAt));
    ++files_read;
    if (!matcher.targets().smart) WriteSourceSectionHeader(matcher.targets(), name);
    matcher.StartSourceFile();
    matcher.MatchSourceFile(source);
  }
  return files_read;
}

}  // namespace dialsift
