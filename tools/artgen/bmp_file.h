// Writing the generated pictures as plain bitmap files: BITMAPFILEHEADER "BM" and a 40-byte
// BITMAPINFOHEADER, uncompressed, rows bottom-up and padded to four bytes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "tools/artgen/canvas.h"

namespace artgen {

enum class Depth { Indexed8, Rgb24, Bgra32 };

// Writes the canvas; 8-bit files get a 256-entry colour table made by quantise() with the
// given colours kept exact. Throws std::runtime_error when the file cannot be written.
void writeBmp(const Canvas& canvas, const std::string& path, Depth depth,
              const std::vector<uint32_t>& exact = {});

// Reads a bitmap file of 8, 24 or 32 bits into a canvas (for the contact sheet).
std::unique_ptr<Canvas> readBmp(const std::string& path, int* bitCount = nullptr);

void writeFile(const std::string& path, const std::vector<uint8_t>& bytes);
void makeParentDirs(const std::string& path);

}  // namespace artgen
