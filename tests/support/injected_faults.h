// Faults injected into the test program itself, for the fault sweep: once
// armed, the nth allocation (operator new) or the nth thread start fails, as
// memory or a thread that cannot be had. Counted only while armed.
#pragma once

#include <cstdint>

namespace dialsift::injected {

enum class Fault { kAllocation, kThreadStart };

// False where the calls cannot be taken over (under a sanitizer, which owns
// them, or on a host without the POSIX thread start).
bool Available(Fault fault);
// From now on counts the calls of fault's kind and fails the nth (0: none),
// and with and_later every one after it too.
void Arm(Fault fault, uint64_t nth, bool and_later = false);
// Stops counting and failing; gives the calls counted.
uint64_t Disarm(Fault fault);

}  // namespace dialsift::injected
