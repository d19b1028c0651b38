/*
 * Holds the process-wide host pointer, null until install() stores one without taking ownership.
 */
#include "platform/host/host.h"

namespace platform::host {
namespace detail {
Host* g_host = nullptr;
}

void install(Host* host) {
  detail::g_host = host;
}

}  // namespace platform::host
