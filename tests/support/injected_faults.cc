/*
 * Makes a chosen memory allocation or thread start fail, so that tests can reach the error paths
 * behind them. The replaced operator new and pthread_create ask the counter of their fault on each
 * call, and either fail as the system would or go on to the real work. A test arms a fault, runs
 * the code and disarms it, which gives the number of calls counted.
 */
#include "support/injected_faults.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <new>

#include "support/sanitized.h"

#if !defined(_WIN32) && !defined(DIALSIFT_SANITIZED)
#include <dlfcn.h>
#include <pthread.h>
#define DIALSIFT_THREAD_STARTS 1
#endif

namespace dialsift::injected {
namespace {

struct Counter {
  std::atomic<bool> armed = false;
  std::atomic<uint64_t> calls = 0;
  uint64_t nth = 0;
  bool and_later = false;

  // True when this call is one to fail.
  bool Fails() {
    // Calls made while disarmed are not counted.
    if (!armed.load(std::memory_order_relaxed)) return false;
    const uint64_t call = calls.fetch_add(1) + 1;
    // With nth 3, calls 1 and 2 pass and call 3 fails, as do 4 and up if and_later is set; nth 0
    // only counts.
    return nth != 0 && (call == nth || (and_later && call > nth));
  }
};

// Indexed by the value of the Fault, so a further fault needs a larger array.
Counter counters[2];

Counter& CounterOf(Fault fault) { return counters[static_cast<int>(fault)]; }

}  // namespace

bool Available(Fault fault) {
#if defined(DIALSIFT_SANITIZED)
  (void)fault;
  return false;
#elif defined(DIALSIFT_THREAD_STARTS)
  return fault == Fault::kAllocation || fault == Fault::kThreadStart;
#else
  return fault == Fault::kAllocation;
#endif
}

void Arm(Fault fault, uint64_t nth, bool and_later) {
  Counter& counter = CounterOf(fault);
  counter.calls = 0;
  counter.nth = nth;
  counter.and_later = and_later;
  // Set last, once the count is back at zero and the plain fields hold their new values.
  counter.armed = true;
}

uint64_t Disarm(Fault fault) {
  Counter& counter = CounterOf(fault);
  counter.armed = false;
  return counter.calls;
}

}  // namespace dialsift::injected

#if !defined(DIALSIFT_SANITIZED)
// The replaceable allocation functions: all others forward to these.
void* operator new(std::size_t size) {
  if (dialsift::injected::CounterOf(dialsift::injected::Fault::kAllocation).Fails()) {
    throw std::bad_alloc();
  }
  for (;;) {
    // malloc(0) may return null, which would look like a lack of memory here.
    if (void* block = std::malloc(size == 0 ? 1 : size)) return block;
    std::new_handler handler = std::get_new_handler();
    if (handler == nullptr) throw std::bad_alloc();
    // The handler may free memory for another try, or leave the loop by throwing.
    handler();
  }
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t) noexcept { std::free(block); }
#endif

#if defined(DIALSIFT_THREAD_STARTS)
// Every std::thread starts through here.
extern "C" int pthread_create(pthread_t* thread, const pthread_attr_t* attributes,
                              void* (*start)(void*), void* argument) {
  using Start = int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);
  // RTLD_NEXT finds the definition after this one; a call by name would come back here without
  // end.
  static const Start real = reinterpret_cast<Start>(dlsym(RTLD_NEXT, "pthread_create"));
  if (dialsift::injected::CounterOf(dialsift::injected::Fault::kThreadStart).Fails()) {
    // The code for a lack of resources, which std::thread reports as std::system_error.
    return EAGAIN;
  }
  return real(thread, attributes, start, argument);
}
#endif
