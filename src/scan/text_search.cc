#include "scan/text_search.h"

#include <bit>

#include "platform/text_rules.h"

namespace dialsift {

TextSearch::TextSearch(std::string_view text, bool fold_case, const VectorScan& scan)
    : text_(text), fold_(text.size(), 0), scan_(&scan) {
  for (size_t i = 0; i < text_.size(); ++i) {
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
    if (other == nullptr && whole_) return at;
    if (At(haystack, at) || (other != nullptr && other->At(haystack, at))) return at;
  }
}

void TextSearch::Walk::Mark(size_t from) {
  const BytePattern* second = other_ != nullptr ? &other_->pattern_ : nullptr;
  // Which words hold a mark too: a walk goes from one to the next without
  // looking at the empty words between.
  live_ = static_cast<uint32_t>(
      first_.scan_->mark_pattern(haystack_.data(), haystack_.size(), from, first_.pattern_, second,
                                 marks_, other_ != nullptr ? other_marks_ : nullptr, kWords));
  base_ = from;
  limit_ = from + 64 * kWords;
}

size_t TextSearch::Walk::NextLive(size_t k) {
  static_assert(kWords < 32);
  uint32_t later = live_ & ~((uint32_t{2} << k) - 1);
  while (later == 0) {
    if (limit_ >= haystack_.size()) return kEnd;
    Mark(limit_);
    later = live_;
  }
  return static_cast<size_t>(std::countr_zero(later));
}

TextSearch::Walk::Place TextSearch::Walk::NextOfFirst(size_t k, uint64_t firsts) {
  for (;;) {
    while (firsts == 0) {
      k = NextLive(k);
      if (k == kEnd) return {std::string_view::npos, false, false};
      firsts = marks_[k];
    }
    const size_t at = base_ + 64 * k + static_cast<size_t>(std::countr_zero(firsts));
    if (first_.whole_ || first_.At(haystack_, at)) return {at, true, false};
    firsts &= firsts - 1;
  }
}

TextSearch::Walk::Place TextSearch::Walk::Next(size_t from) {
  const size_t size = haystack_.size();
  if (from >= size) return {std::string_view::npos, false, false};
  if (first_.text_.empty() || (other_ != nullptr && other_->text_.empty())) {
    return {from, first_.At(haystack_, from), other_ != nullptr && other_->At(haystack_, from)};
  }
  if (from < base_ || from >= limit_) Mark(from);
  size_t k = (from - base_) / 64;
  const uint64_t after = ~uint64_t{0} << (from - base_) % 64;
  if (other_ == nullptr) return NextOfFirst(k, marks_[k] & after);
  uint64_t firsts = marks_[k] & after, others = other_marks_[k] & after;
  for (;;) {
    while ((firsts | others) == 0) {
      k = NextLive(k);
      if (k == kEnd) return {std::string_view::npos, false, false};
      firsts = marks_[k];
      others = other_marks_[k];
    }
    // Three bytes of a text match wherever it stands; a longer text is then
    // compared whole.
    const uint64_t lowest = (firsts | others) & (~(firsts | others) + 1);
    const size_t at = base_ + 64 * k + static_cast<size_t>(std::countr_zero(lowest));
    const bool first = (firsts & lowest) != 0 && (first_.whole_ || first_.At(haystack_, at));
    const bool other = (others & lowest) != 0 && other_->At(haystack_, at);
    if (first || other) return {at, first, other};
    firsts &= ~lowest;
    others &= ~lowest;
  }
}

}  // namespace dialsift
