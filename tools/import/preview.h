// A picture of the page as the child will get it: ink black, every area that can be coloured
// tinted a colour of its own, areas too small to colour left white.
#pragma once

#include <string>

#include "tools/import/line_art.h"

namespace import {

// Writes a PNG; "" on success, else why not.
std::string writePreview(const Page& page, const std::string& path);

}  // namespace import
