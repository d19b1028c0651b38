// A trace of the platform and subsystem calls that make up start-up and shutdown, recorded by
// wrapping them at link time (see CMakeLists.txt), so a test can check their order.
#pragma once

#include <string>
#include <vector>

namespace trace {

std::vector<std::string>& Calls();
// The next SetTimer calls on the main window fail (0: none).
void FailTimer(bool fail);

}  // namespace trace
