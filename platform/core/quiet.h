// The word that lets an empty PeekMessageA answer without looking (detail::g_quietBefore).
// Whatever may make something wait for the user-interface thread calls something_may_wait(),
// from any thread, after it has made its change visible.
#pragma once

#include "platform/cheap_checks.h"

namespace platform::core {

// Sequentially consistent, like the queue's second look after it sets the word: a post from
// another thread is either seen by that look or clears the word after it.
inline void something_may_wait() {
  detail::g_quietBefore.store(0);
}

}  // namespace platform::core
