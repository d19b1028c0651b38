// The random source of the fill-sound choice, over the classic 15-bit generator.
#include "sound/sound.h"

namespace {
constexpr int RESEED_AFTER = 1000;  // draws per seeding
}

RANDOM_SOURCE RandomSource;

RANDOM_SOURCE::RANDOM_SOURCE() : nDrawCount(0) {
  srand15(timeGetTime());
}

RANDOM_SOURCE::~RANDOM_SOURCE() = default;

int RANDOM_SOURCE::Next(int lower, int upper) {
  if (++nDrawCount > RESEED_AFTER) {
    srand15(timeGetTime());
    nDrawCount = 0;
  }
  long long value;
  if (upper < 0x7FFF) {
    value = rand15();
  } else {
    const long long high = rand15();  // drawn first: the order of the two draws is fixed
    value = high << 15 | rand15();
  }
  if (upper < lower) return lower;
  const long long span = static_cast<long long>(upper) - lower + 1;
  return static_cast<int>(value % span + lower);
}
