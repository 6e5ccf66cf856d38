/*
 * A vector scan proposes places by a few bytes of each text, and At confirms them where that is
 * not proof enough. Folding is set up once, in the constructor, for both steps.
 */
#include "scan/text_search.h"

#include "platform/text_rules.h"

namespace dialsift {

TextSearch::TextSearch(std::string_view text, bool fold_case, const VectorScan& scan)
    : text_(text), fold_(text.size(), 0), scan_(&scan) {
  for (size_t i = 0; i < text_.size(); ++i) {
    // 'N' (0x4E) is kept as 'n' (0x6E); At sets the same bit in the haystack byte, so either case
    // matches.
    if (fold_case && IsAsciiLetter(text_[i])) {
      fold_[i] = 0x20;
      text_[i] = static_cast<char>(text_[i] | 0x20);
    }
  }
  pattern_ = BytePattern(text_, fold_);
  whole_ = text_.size() <= 3;
}

size_t TextSearch::FindEither(std::string_view haystack, size_t from,
                              const TextSearch* other) const {
  const size_t size = haystack.size();
  if (from >= size) return std::string_view::npos;
  if (text_.empty() || (other != nullptr && other->text_.empty())) return from;
  const BytePattern* second = other != nullptr ? &other->pattern_ : nullptr;
  // Three bytes of a text match wherever it stands; a longer text is then
  // compared whole.
  for (size_t at = from;; ++at) {
    at = scan_->find_pattern(haystack.data(), size, at, pattern_, second);
    if (at >= size) return std::string_view::npos;
    // With two texts the scan does not tell which one matched, so even short ones go through At.
    if (other == nullptr && whole_) return at;
    if (At(haystack, at) || (other != nullptr && other->At(haystack, at))) return at;
  }
}

}  // namespace dialsift
