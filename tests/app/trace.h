// A trace of the platform and subsystem calls that make up start-up and shutdown, recorded by
// wrapping them at link time (see CMakeLists.txt), so a test can check their order.
#pragma once

#include <string>
#include <vector>

namespace trace {

std::vector<std::string>& Calls();

// One run of a table dialog: the global memory blocks and drawing objects alive just before
// RunTableDialog and just after it returned.
struct DIALOG_RUN {
  int index;
  int blocksBefore;
  int blocksAfter;
  int drawingObjectsBefore;
  int drawingObjectsAfter;
};
// In the order the runs ended (a dialog opened from another ends first).
std::vector<DIALOG_RUN>& DialogRuns();
// The next SetTimer calls on the main window fail (0: none).
void FailTimer(bool fail);

}  // namespace trace
