/*
 * Defines the shared atomic word that something_may_wait() resets to zero.
 */
#include "platform/core/quiet.h"

namespace platform::detail {

std::atomic<std::uint64_t> g_quietBefore{0};

}  // namespace platform::detail
