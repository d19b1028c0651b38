// A network namespace of its own for a test process, so that what it starts cannot meet the
// programs other tests start at the same time.
//
// The named mutex of the single-instance guard is an abstract Unix socket, and abstract names
// belong to the network namespace: two runs of the book for the same user in one namespace see
// each other as "a copy already running". Processes started after the call share the new
// namespace, so a test can still start a second copy on purpose. Sockets bound to a path (an X
// server's, CUPS's) stay reachable; the namespace has no network interfaces up.
#pragma once

#include <string>

namespace platform::headless {

// Moves the calling process into a new network namespace: as root directly, otherwise together
// with a user namespace of its own in which the user keeps their ids (files it creates still
// belong to them, and the mutex name stays the same). The latter needs a process with one
// thread only (a freshly forked child). Returns an empty string, or why neither worked.
std::string EnterOwnNetworkNamespace();

// The same for a mount namespace (mounts made after the call, such as a small tmpfs for a test's
// book folder, are seen only by this process and what it starts), made private so that nothing
// mounted in it reaches the rest of the system.
std::string EnterOwnMountNamespace();

}  // namespace platform::headless
