// The classic C runtime generator: a linear congruential step modulo 2^32 and the 15 bits
// above the low 16 as the result. The state is per thread, as in the classic multithreaded
// runtime, and starts as if seeded with 1.
#include "platform/kernel.h"

namespace platform {
namespace {
thread_local std::uint32_t t_state = 1;
}

void srand15(unsigned int seed) {
  t_state = seed;
}

int rand15() {
  t_state = t_state * 214013u + 2531011u;
  return static_cast<int>((t_state >> 16) & 0x7FFF);
}

}  // namespace platform
