#include "scan/text_search.h"

#include <algorithm>
#include <bit>
#include <cstring>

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

void TextSearch::Walk::Mark(size_t from) {
  const BytePattern* second = other_ != nullptr ? &other_->pattern_ : nullptr;
  for (;;) {
    // Which words hold a mark too: a walk goes from one to the next without
    // looking at the empty words between.
    bytes_.stopped = false;
    live_ = first_.scan_->mark_pattern(haystack_.data(), haystack_.size(), from, first_.pattern_,
                                       second, marks_, other_ != nullptr ? other_marks_ : nullptr,
                                       kWords, bytes_.marks != nullptr ? &bytes_ : nullptr);
    base_ = from;
    limit_ = from + 64 * kWords;
    if (drop_ == nullptr || bytes_.marks == nullptr) return;
    // The bytes after the stretch too, that a text starting in it reaches
    // (and at least one: a line end at its last byte may take the LF after
    // it).
    const size_t reach =
        std::max<size_t>({2, first_.size(), other_ != nullptr ? other_->size() : size_t{0}});
    bool after = false;
    for (size_t i = limit_; i < limit_ + reach && i < haystack_.size(); ++i) {
      after = after || haystack_[i] == bytes_.stop[0] || haystack_[i] == bytes_.stop[1];
    }
    checked_ = std::min(limit_ + reach, haystack_.size());
    if (!bytes_.stopped && !after) return;
    // None is left from here on once they are dealt with: mark again.
    haystack_ = drop_(context_, from);
    drop_ = nullptr;
  }
}

bool TextSearch::Walk::NextLive(size_t& k) {
  static_assert(kWords <= 64);
  uint64_t later = live_ & ~((uint64_t{2} << k) - 1);
  while (later == 0) {
    if (limit_ >= haystack_.size()) return false;
    Mark(limit_);
    later = live_;
  }
  k = static_cast<size_t>(std::countr_zero(later));
  return true;
}

size_t TextSearch::Walk::NextMarkedAnywhere(size_t from) {
  if (from >= haystack_.size()) return haystack_.size();
  if (from < base_ || limit_ == 0) Mark(from);
  if (from < limit_) {
    size_t k = (from - base_) / 64;
    uint64_t bits = byte_marks_[k] & ~uint64_t{0} << (from - base_) % 64;
    while (bits == 0 && ++k < kWords) bits = byte_marks_[k];
    if (bits != 0) {
      return std::min(base_ + 64 * k + static_cast<size_t>(std::countr_zero(bits)),
                      haystack_.size());
    }
    from = limit_;
  }
  // Past the stretch: its marks stay, as the places after the line's start
  // are still to be walked; the byte is looked for alone, and the bytes
  // passed (with the one after, that a LF may take) for a stop.
  for (;;) {
    const char* data = haystack_.data();
    const size_t size = haystack_.size();
    if (from >= size) return size;
    const void* found = std::memchr(data + from, bytes_.mark, size - from);
    const size_t at =
        found != nullptr ? static_cast<size_t>(static_cast<const char*>(found) - data) : size;
    const size_t to = std::min(at + 2, size);
    if (drop_ == nullptr || to <= checked_) return at;
    const size_t start = std::min(checked_, from);
    checked_ = to;
    if (std::memchr(data + start, bytes_.stop[0], to - start) == nullptr &&
        std::memchr(data + start, bytes_.stop[1], to - start) == nullptr) {
      return at;
    }
    haystack_ = drop_(context_, start);
    drop_ = nullptr;
  }
}

TextSearch::Walk::Place TextSearch::Walk::NextOfFirst(size_t k, uint64_t firsts) {
  for (;;) {
    while (firsts == 0) {
      if (!NextLive(k)) return {std::string_view::npos, false, false};
      firsts = marks_[k];
    }
    const size_t at = base_ + 64 * k + static_cast<size_t>(std::countr_zero(firsts));
    if (first_.whole_ || first_.At(haystack_, at)) return {at, true, false};
    firsts &= firsts - 1;
  }
}

TextSearch::Walk::Place TextSearch::Walk::NextAnywhere(size_t from) {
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
      if (!NextLive(k)) return {std::string_view::npos, false, false};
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
