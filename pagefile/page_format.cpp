// Reading, checking, converting and writing the page file's headers and pixels.
#include <cstring>

#include "pagefile/page_file.h"

// Page pixels live in memory as one palette index a byte, while a file may hold them so or packed
// eight to a byte. DecodePageFile passes the headers through PageFileFits before it touches
// pixels, then copies or expands the rows; EncodeLineDrawing goes the other way and builds a whole
// 1-bit file. To turn decoded headers into 8-bit ones, ConvertToWorkingPage must run before
// DescribeWorkingPixels: it needs the file's own pixel offset, and it sets the image size the
// other adds up.
int PagePixelBytesInFile(const PAGE_INFO& info) {
  return info.bmiHeader.biBitCount == 1 ? PAGE_ROW_BYTES_1BIT * PAGE_HEIGHT : PAGE_BYTES;
}

// Only a file whose pixels fit the 660 x 460 buffers exactly, and are all there, is read.
int PageFileFits(const BITMAPFILEHEADER& header, const PAGE_INFO& info, long long fileSize) {
  const BITMAPINFOHEADER& bi = info.bmiHeader;
  if (header.bfType != PAGE_MAGIC) return 0;
  if (bi.biSize != sizeof(BITMAPINFOHEADER)) return 0;
  if (bi.biWidth != PAGE_WIDTH || bi.biHeight != PAGE_HEIGHT) return 0;
  if (bi.biPlanes != 1 || bi.biCompression != BI_RGB) return 0;
  if (bi.biBitCount != 1 && bi.biBitCount != 8) return 0;
  if (bi.biBitCount == 8 && bi.biSizeImage != static_cast<DWORD>(PAGE_BYTES)) return 0;
  // Widened to 64 bits, so a huge offset plus the pixel bytes cannot wrap round and pass.
  const long long offset = header.bfOffBits;
  return offset < fileSize && offset + PagePixelBytesInFile(info) <= fileSize;
}

void Expand1BitRow(const BYTE* row, BYTE* pixels, int width) {
  for (int x = 0; x < width; ++x) {
    // The leftmost pixel is the top bit: x = 10 reads byte 1 shifted right by 5.
    const bool paper = (row[x / 8] >> (7 - x % 8)) & 1;
    pixels[x] = paper ? INDEX_PAPER : INDEX_INK;
  }
}

void Pack1BitRow(const BYTE* pixels, BYTE* row, int width) {
  // Rows are padded to four bytes, 84 for 660 pixels. Clearing comes first because the loop only
  // sets bits.
  std::memset(row, 0, static_cast<std::size_t>((width + 31) / 32 * 4));
  for (int x = 0; x < width; ++x)
    if (pixels[x] != INDEX_INK) row[x / 8] |= static_cast<BYTE>(0x80 >> (x % 8));
}

// On 0 the pixels are untouched, but header and info may already be overwritten.
int DecodePageFile(const BYTE* bytes, std::size_t size, BITMAPFILEHEADER& header, PAGE_INFO& info,
                   BYTE* pixels) {
  if (size < static_cast<std::size_t>(PAGE_HEADERS_BYTES)) return 0;
  std::memcpy(&header, bytes, sizeof header);
  std::memcpy(&info, bytes + sizeof header, sizeof info);
  if (!PageFileFits(header, info, static_cast<long long>(size))) return 0;
  const BYTE* data = bytes + header.bfOffBits;
  if (info.bmiHeader.biBitCount == 8) {
    std::memcpy(pixels, data, PAGE_BYTES);
    return 1;
  }
  for (int y = 0; y < PAGE_HEIGHT; ++y)
    Expand1BitRow(data + y * PAGE_ROW_BYTES_1BIT, pixels + y * PAGE_WIDTH, PAGE_WIDTH);
  return 1;
}

// A null title gives the two-entry table; an empty one gives the full table, untitled. A refused
// title returns an empty vector.
std::vector<BYTE> EncodeLineDrawing(const BYTE* pixels, const char* title) {
  // The headers and a table of ink and paper, or the whole table that can hold a title.
  const DWORD offset = title ? PAGE_HEADERS_BYTES : 14 + 40 + 2 * 4;
  constexpr DWORD kImageBytes = PAGE_ROW_BYTES_1BIT * PAGE_HEIGHT;
  BITMAPFILEHEADER header = {};
  header.bfType = PAGE_MAGIC;
  header.bfSize = offset + kImageBytes;
  header.bfReserved1 = 1;  // clean: nothing coloured yet
  header.bfOffBits = offset;
  PAGE_INFO info = {};
  BITMAPINFOHEADER& bi = info.bmiHeader;
  bi.biSize = sizeof(BITMAPINFOHEADER);
  bi.biWidth = PAGE_WIDTH;
  bi.biHeight = PAGE_HEIGHT;
  bi.biPlanes = 1;
  bi.biBitCount = 1;
  bi.biCompression = BI_RGB;
  bi.biSizeImage = kImageBytes;
  bi.biXPelsPerMeter = bi.biYPelsPerMeter = 2835;  // 72 dots an inch
  bi.biClrUsed = bi.biClrImportant = 2;
  info.bmiColors[0] = {0, 0, 0, 0};        // ink
  info.bmiColors[1] = {255, 255, 255, 0};  // paper
  if (title && *title && !WritePageTitle(info, title)) return {};
  std::vector<BYTE> file(offset + kImageBytes);
  std::memcpy(file.data(), &header, sizeof header);
  // With the short table this copies 48 bytes: the 40-byte header and two entries.
  std::memcpy(file.data() + sizeof header, &info, offset - sizeof header);
  for (int y = 0; y < PAGE_HEIGHT; ++y)
    Pack1BitRow(pixels + y * PAGE_WIDTH, file.data() + offset + y * PAGE_ROW_BYTES_1BIT,
                PAGE_WIDTH);
  return file;
}

void ConvertToWorkingPage(const BITMAPFILEHEADER& header, PAGE_INFO& info,
                          const PALETTE_ENTRY* palette) {
  char title[PAGE_TITLE_BYTES + 1];
  // Read before the loop below, which zeroes the fourth bytes holding the title.
  const bool titled = ReadFileTitle(header, info, title);
  for (int i = 0; i < 256; ++i)
    info.bmiColors[i] = {palette[i].blue, palette[i].green, palette[i].red, 0};
  BITMAPINFOHEADER& bi = info.bmiHeader;
  bi.biClrUsed = 0;
  bi.biBitCount = 8;
  bi.biSizeImage = static_cast<DWORD>(bi.biWidth * bi.biHeight);
  if (titled) WritePageTitle(info, title);
}

void DescribeWorkingPixels(BITMAPFILEHEADER& header, const PAGE_INFO& info) {
  // 40 + 1038 = 1078: 14 and 40 bytes of headers, then 256 four-byte colours.
  header.bfOffBits = info.bmiHeader.biSize + 1038;
  header.bfSize = info.bmiHeader.biSizeImage + header.bfOffBits;
}
