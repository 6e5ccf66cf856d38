// The bytes of one value read as another type of the same size, as
// std::bit_cast does (which not every C++ library of the program's builds
// has: the compilers' builtin serves them all).
#pragma once

#include <type_traits>

namespace dialsift {

template <class To, class From>
constexpr To BitCast(const From& from) noexcept {
  static_assert(sizeof(To) == sizeof(From), "the two types must be of the same size");
  static_assert(std::is_trivially_copyable_v<To> && std::is_trivially_copyable_v<From>);
  return __builtin_bit_cast(To, from);
}

}  // namespace dialsift
