#include "platform/host/host.h"

namespace platform::host {
namespace {
Host* g_host = nullptr;
}

Host& current() { return *g_host; }
void install(Host* host) { g_host = host; }

}  // namespace platform::host
