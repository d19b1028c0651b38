// Another user on the same machine, for tests of what a stranger's process may do to ours.
#pragma once

#include <functional>
#include <string>

namespace testenv {

// Runs `body` in a forked child whose user and group ids, seen from this process, are not this
// user's; returns the child's exit status (`body`'s result), or -1 with `why` telling what is
// missing and how to run the test. As root the child becomes nobody (65534); as a normal user
// it enters a user namespace whose ids newuidmap and newgidmap (package uidmap) map onto the
// user's subordinate ids of /etc/subuid and /etc/subgid, and becomes the first of them.
int AsOtherUser(const std::function<int()>& body, std::string& why);

}  // namespace testenv
