// Whether this test program runs under AddressSanitizer or ThreadSanitizer,
// which own the allocator and thread starts and map far more than a plain
// build does.
#pragma once

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define DIALSIFT_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define DIALSIFT_SANITIZED 1
#endif
#endif

namespace dialsift {

#if defined(DIALSIFT_SANITIZED)
inline constexpr bool kSanitized = true;
#else
inline constexpr bool kSanitized = false;
#endif

}  // namespace dialsift
