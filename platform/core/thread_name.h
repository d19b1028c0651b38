// Names for the platform's own threads, as ps, top and the benchmarks show them.
#pragma once

#include <pthread.h>

namespace platform::core {

// Names the calling thread; at most 15 characters are kept.
inline void NameThisThread(const char* name) {
  pthread_setname_np(pthread_self(), name);
}

}  // namespace platform::core
