#include "tools/import/picture.h"

#include <cairo.h>
#include <fcntl.h>
#include <jerror.h>
#include <jpeglib.h>
#include <librsvg/rsvg.h>
#include <png.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>

#include "shell/shell.h"

namespace import {
namespace {

using Clock = std::chrono::steady_clock;

std::string tooSmall(int w, int h) {
  return TextWith(IDS_IMPORT_TOO_SMALL,
                  {std::to_string(w), std::to_string(h), std::to_string(kMinLongSide),
                   std::to_string(kMinShortSide)});
}

// The size checks a raster picture must pass from its header alone, before any pixel is read.
std::string checkSize(long long w, long long h) {
  if (w <= 0 || h <= 0) return Text(IDS_IMPORT_NO_SIZE);
  if (w * h > kMaxPixels) {
    char megapixels[32];
    std::snprintf(megapixels, sizeof megapixels, "%.0f", double(w) * double(h) / 1e6);
    return TextWith(IDS_IMPORT_TOO_LARGE, {std::to_string(w), std::to_string(h), megapixels,
                                           std::to_string(kMaxPixels / 1'000'000)});
  }
  if (std::max(w, h) < kMinLongSide || std::min(w, h) < kMinShortSide)
    return tooSmall(int(w), int(h));
  return "";
}

// Where a picture of w x h lies on the page once fitted and centred.
void fit(Sheet& sheet, double w, double h) {
  // The smaller ratio wins so that neither side overflows: 1000 x 500 gives min(0.66, 0.92), hence
  // 660 x 330 with 65 rows above. A very thin picture would round to nothing (2000 x 1 gives a
  // height of 0.33), so each side is kept at 1 or more.
  const double scale = std::min(kPageW / w, kPageH / h);
  sheet.width = std::clamp(int(std::lround(w * scale)), 1, kPageW);
  sheet.height = std::clamp(int(std::lround(h * scale)), 1, kPageH);
  sheet.left = (kPageW - sheet.width) / 2;
  sheet.top = (kPageH - sheet.height) / 2;
}

// Lays the picture's pixels, row by row as they are read, on the sheet. The picture is `w` x
// `h` as stored, `orientation` the EXIF turn (1 upright .. 8). Shrinking keeps for each pixel
// of the page the darkest grey of the picture's pixels in it and the mean of their colour;
// growing (a picture smaller than the page) keeps the picture and interpolates it at the end.
class Layer {
 public:
  Layer(Sheet& sheet, int w, int h, int orientation)
      : sheet_(sheet), turned_(orientation >= 5 && orientation <= 8) {
    // Upright size of the picture, and the stored x and y mirrored as the turn asks.
    uw_ = turned_ ? h : w;
    uh_ = turned_ ? w : h;
    fit(sheet_, uw_, uh_);
    shrink_ = uw_ > sheet_.width || uh_ > sheet_.height;
    const int sw = sheet_.width, sh = sheet_.height;
    // Where each stored column and row goes: the upright picture's column and row (turned: the
    // stored x gives the upright row, the stored y the column), on the page when shrinking.
    mapX_.resize(size_t(w));
    mapY_.resize(size_t(h));
    const int alongX = turned_ ? sh : sw, alongY = turned_ ? sw : sh;
    // 2 mirrors, 3 turns half round, 4 flips; 5 to 8 are those with x and y exchanged.
    const bool flipX =
        turned_ ? (orientation == 7 || orientation == 8) : (orientation == 2 || orientation == 3);
    const bool flipY =
        turned_ ? (orientation == 6 || orientation == 7) : (orientation == 3 || orientation == 4);
    for (int x = 0; x < w; ++x) {
      const int u = flipX ? w - 1 - x : x;
      mapX_[size_t(x)] = shrink_ ? int(int64_t(u) * alongX / w) : u;
    }
    for (int y = 0; y < h; ++y) {
      const int v = flipY ? h - 1 - y : y;
      mapY_[size_t(y)] = shrink_ ? int(int64_t(v) * alongY / h) : v;
    }
    const size_t cells = shrink_ ? size_t(sw) * sh : size_t(uw_) * uh_;
    grey_.assign(cells, 255);
    colour_.assign(cells, 0);
    if (shrink_) count_.assign(cells, 0);
  }

  // `count` pixels of stored row `y` (RGB or RGBA, `channels` bytes each), at x = x0, x0 + step..
  void row(int y, const uint8_t* pixels, int count, int channels, int x0 = 0, int step = 1) {
    const int across = shrink_ ? sheet_.width : uw_;
    const int v = mapY_[size_t(y)];
    for (int i = 0; i < count; ++i, pixels += channels) {
      int r = pixels[0], g = pixels[1], b = pixels[2];
      if (const int a = channels == 4 ? pixels[3] : 255; a != 255) {  // over white paper
        r = (r * a + 255 * (255 - a)) / 255;
        g = (g * a + 255 * (255 - a)) / 255;
        b = (b * a + 255 * (255 - a)) / 255;
      }
      const int grey = (299 * r + 587 * g + 114 * b + 500) / 1000;
      const int colour = std::max({r, g, b}) - std::min({r, g, b});
      const int u = mapX_[size_t(x0 + i * step)];
      const size_t at = turned_ ? size_t(u) * across + v : size_t(v) * across + u;
      if (shrink_) {
        grey_[at] = uint8_t(std::min<int>(grey_[at], grey));
        colour_[at] += uint32_t(colour);
        ++count_[at];
      } else {
        grey_[at] = uint8_t(grey);
        colour_[at] = uint32_t(colour);
      }
    }
  }

  void finish() {
    Sheet& s = sheet_;
    for (int y = 0; y < s.height; ++y)
      for (int x = 0; x < s.width; ++x) {
        const size_t to = size_t(s.top + y) * kPageW + (s.left + x);
        if (shrink_) {
          const size_t at = size_t(y) * s.width + x;
          s.grey[to] = grey_[at];
          s.colour[to] = count_[at] ? uint8_t(colour_[at] / count_[at]) : 0;
          continue;
        }
        // Growing: bilinear between the picture's pixel centres.
        const double u = std::clamp((x + 0.5) * uw_ / s.width - 0.5, 0.0, double(uw_ - 1));
        const double v = std::clamp((y + 0.5) * uh_ / s.height - 0.5, 0.0, double(uh_ - 1));
        const int u0 = int(u), v0 = int(v);
        const int u1 = std::min(u0 + 1, uw_ - 1), v1 = std::min(v0 + 1, uh_ - 1);
        const double fu = u - u0, fv = v - v0;
        auto mix = [&](auto& plane) {
          const double top =
              plane[size_t(v0) * uw_ + u0] * (1 - fu) + plane[size_t(v0) * uw_ + u1] * fu;
          const double bottom =
              plane[size_t(v1) * uw_ + u0] * (1 - fu) + plane[size_t(v1) * uw_ + u1] * fu;
          return uint8_t(std::lround(top * (1 - fv) + bottom * fv));
        };
        s.grey[to] = mix(grey_);
        s.colour[to] = mix(colour_);
      }
  }

 private:
  Sheet& sheet_;
  int uw_ = 0, uh_ = 0;
  bool turned_, shrink_ = false;
  std::vector<int> mapX_, mapY_;
  std::vector<uint8_t> grey_;
  std::vector<uint32_t> colour_;
  std::vector<uint32_t> count_;
};

// A reading that has gone on too long, asked every so many rows: the processor time this
// process has had (a busy machine does not make a picture too slow).
double processorSeconds() {
  timespec t{};
  ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}
class Deadline {
 public:
  Deadline() : end_(processorSeconds() + kReadSeconds) {}
  bool passed() const { return processorSeconds() > end_; }

 private:
  double end_;
};
const TEXT_ID kTooSlow = IDS_IMPORT_TOO_SLOW;

// ---- PNG, read row by row with libpng ----

struct PngError {
  std::jmp_buf jump;
  char message[200] = "";
};

void pngFail(png_structp png, png_const_charp message) {
  auto* e = static_cast<PngError*>(png_get_error_ptr(png));
  std::snprintf(e->message, sizeof e->message, "%s", message);
  std::longjmp(e->jump, 1);
}
void pngWarn(png_structp, png_const_charp) {}

// What a reading holds, made before setjmp: a longjmp back leaves it as it was last written.
struct Reading {
  Loaded loaded;
  std::unique_ptr<Layer> layer;
  std::vector<uint8_t> row, rgb;
  Deadline deadline;
};

Loaded loadPng(std::FILE* file) {
  PngError error;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &error, pngFail, pngWarn);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    return {Sheet{}, Text(IDS_IMPORT_NO_MEMORY)};
  }
  const std::unique_ptr<Reading> r = std::make_unique<Reading>();
  if (setjmp(error.jump)) {
    png_destroy_read_struct(&png, &info, nullptr);
    if (error.message[0] == '\x01') return {Sheet{}, Text(kTooSlow)};
    return {Sheet{}, TextWith(IDS_IMPORT_DAMAGED, {error.message})};
  }
  png_set_user_limits(png, 0x7fffffff, 0x7fffffff);
  png_set_chunk_malloc_max(png, 8 << 20);  // text and other chunks beside the picture
  png_init_io(png, file);
  png_read_info(png, info);
  const png_uint_32 w = png_get_image_width(png, info), h = png_get_image_height(png, info);
  r->loaded.error = checkSize(w, h);
  if (!r->loaded.error.empty()) {
    png_destroy_read_struct(&png, &info, nullptr);
    return std::move(r->loaded);
  }
  png_set_expand(png);  // palette and small greys to 8-bit, a transparent colour to alpha
  png_set_strip_16(png);
  png_set_gray_to_rgb(png);
  png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
  const bool interlaced = png_get_interlace_type(png, info) != PNG_INTERLACE_NONE;
  png_read_update_info(png, info);
  r->layer = std::make_unique<Layer>(r->loaded.sheet, int(w), int(h), 1);
  r->row.resize(size_t(w) * 4);
  // An interlaced picture comes in seven passes of part-pictures; each pixel is laid where it
  // belongs as it comes, so no whole picture is ever held.
  const int passes = interlaced ? 7 : 1;
  for (int pass = 0; pass < passes; ++pass) {
    const png_uint_32 cols = interlaced ? PNG_PASS_COLS(w, pass) : w;
    const png_uint_32 rows = interlaced ? PNG_PASS_ROWS(h, pass) : h;
    if (cols == 0 || rows == 0) continue;
    const int x0 = interlaced ? int(PNG_PASS_START_COL(pass)) : 0;
    const int step = interlaced ? 1 << PNG_PASS_COL_SHIFT(pass) : 1;
    for (png_uint_32 k = 0; k < rows; ++k) {
      png_read_row(png, r->row.data(), nullptr);
      const int y = interlaced ? int(PNG_ROW_FROM_PASS_ROW(k, pass)) : int(k);
      r->layer->row(y, r->row.data(), int(cols), 4, x0, step);
      if ((k & 63) == 63 && r->deadline.passed()) {
        error.message[0] = '\x01';
        std::longjmp(error.jump, 1);
      }
    }
  }
  r->layer->finish();
  png_destroy_read_struct(&png, &info, nullptr);
  return std::move(r->loaded);
}

// ---- JPEG, read row by row with libjpeg ----

struct JpegError {
  jpeg_error_mgr manager;
  std::jmp_buf jump;
  bool damaged = false;  // a warning that means lost picture data
  bool tooSlow = false;
  char message[JMSG_LENGTH_MAX] = "";
};

void jpegFail(j_common_ptr cinfo) {
  auto* e = reinterpret_cast<JpegError*>(cinfo->err);
  (*cinfo->err->format_message)(cinfo, e->message);
  std::longjmp(e->jump, 1);
}

void jpegMessage(j_common_ptr cinfo, int level) {
  if (level >= 0) return;  // traces
  auto* e = reinterpret_cast<JpegError*>(cinfo->err);
  switch (cinfo->err->msg_code) {
    case JWRN_JPEG_EOF:  // the file ends before the picture: the rest would be grey
    case JWRN_HIT_MARKER:
    case JWRN_MUST_RESYNC:
    case JWRN_HUFF_BAD_CODE:
      // Reading on would give grey where the picture is missing: it ends here.
      (*cinfo->err->format_message)(cinfo, e->message);
      e->damaged = true;
      std::longjmp(e->jump, 1);
    default:
      break;
  }
}

// A progressive picture of very many scans takes long for nothing: no camera makes one.
constexpr int kMaxScans = 256;
void jpegProgress(j_common_ptr common) {
  auto* cinfo = reinterpret_cast<j_decompress_ptr>(common);
  if (cinfo->input_scan_number > kMaxScans) {
    auto* e = reinterpret_cast<JpegError*>(common->err);
    std::snprintf(e->message, sizeof e->message, "%s",
                  TextWith(IDS_IMPORT_TOO_MANY_SCANS, {std::to_string(kMaxScans)}).c_str());
    std::longjmp(e->jump, 1);
  }
}

// The EXIF orientation (1..8) in the APP1 marker, 1 when there is none.
int exifOrientation(j_decompress_ptr cinfo) {
  for (jpeg_saved_marker_ptr m = cinfo->marker_list; m; m = m->next) {
    if (m->marker != JPEG_APP0 + 1 || m->data_length < 14 ||
        std::memcmp(m->data, "Exif\0\0", 6) != 0)
      continue;
    const uint8_t* t = m->data + 6;
    const size_t n = m->data_length - 6;
    const bool little = t[0] == 'I' && t[1] == 'I';
    if (!little && !(t[0] == 'M' && t[1] == 'M')) return 1;
    auto u16 = [&](size_t at) -> unsigned {
      if (at + 2 > n) return 0;
      return little ? t[at] | t[at + 1] << 8 : t[at] << 8 | t[at + 1];
    };
    auto u32 = [&](size_t at) -> size_t {
      if (at + 4 > n) return 0;
      return little ? size_t(t[at]) | size_t(t[at + 1]) << 8 | size_t(t[at + 2]) << 16 |
                          size_t(t[at + 3]) << 24
                    : size_t(t[at]) << 24 | size_t(t[at + 1]) << 16 | size_t(t[at + 2]) << 8 |
                          size_t(t[at + 3]);
    };
    const size_t ifd = u32(4);
    const unsigned entries = u16(ifd);
    for (unsigned i = 0; i < entries; ++i) {
      const size_t e = ifd + 2 + 12 * size_t(i);
      if (e + 12 > n) break;
      if (u16(e) == 0x0112) {
        const unsigned value = u16(e + 8);
        return value >= 1 && value <= 8 ? int(value) : 1;
      }
    }
    return 1;
  }
  return 1;
}

Loaded loadJpeg(std::FILE* file) {
  jpeg_decompress_struct cinfo{};
  JpegError error;
  cinfo.err = jpeg_std_error(&error.manager);
  error.manager.error_exit = jpegFail;
  error.manager.emit_message = jpegMessage;
  jpeg_progress_mgr progress{};
  progress.progress_monitor = jpegProgress;
  const std::unique_ptr<Reading> r = std::make_unique<Reading>();
  if (setjmp(error.jump)) {
    const bool tooLarge = !error.damaged && cinfo.err->msg_code == JERR_NO_BACKING_STORE;
    jpeg_destroy_decompress(&cinfo);
    if (error.tooSlow) return {Sheet{}, Text(kTooSlow)};
    if (tooLarge)
      return {Sheet{},
              TextWith(IDS_IMPORT_PROGRESSIVE_TOO_LARGE, {std::to_string(kJpegMemory >> 20)})};
    return {Sheet{}, TextWith(IDS_IMPORT_DAMAGED, {error.message})};
  }
  jpeg_create_decompress(&cinfo);
  // A progressive picture is held whole while it is read; beyond this it is refused.
  cinfo.mem->max_memory_to_use = kJpegMemory;
  cinfo.progress = &progress;
  jpeg_stdio_src(&cinfo, file);
  jpeg_save_markers(&cinfo, JPEG_APP0 + 1, 0xFFFF);
  jpeg_read_header(&cinfo, TRUE);
  const int orientation = exifOrientation(&cinfo);
  r->loaded.error = checkSize(cinfo.image_width, cinfo.image_height);
  if (!r->loaded.error.empty()) {
    jpeg_destroy_decompress(&cinfo);
    return std::move(r->loaded);
  }
  const bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
  cinfo.out_color_space = cmyk ? JCS_CMYK : JCS_RGB;
  jpeg_start_decompress(&cinfo);
  const int w = int(cinfo.output_width), h = int(cinfo.output_height);
  r->layer = std::make_unique<Layer>(r->loaded.sheet, w, h, orientation);
  r->row.resize(size_t(w) * size_t(cinfo.output_components));
  r->rgb.resize(size_t(w) * 3);
  while (cinfo.output_scanline < cinfo.output_height) {
    const int y = int(cinfo.output_scanline);
    JSAMPROW row = r->row.data();
    jpeg_read_scanlines(&cinfo, &row, 1);
    if (cmyk) {  // Adobe's inverted CMYK, as cameras and scanners write it
      for (int x = 0; x < w; ++x) {
        const uint8_t* p = r->row.data() + size_t(x) * 4;
        for (int k = 0; k < 3; ++k) r->rgb[size_t(x) * 3 + k] = uint8_t(p[k] * p[3] / 255);
      }
    }
    r->layer->row(y, cmyk ? r->rgb.data() : r->row.data(), w, 3);
    if ((y & 63) == 63 && r->deadline.passed()) {
      error.tooSlow = true;
      std::longjmp(error.jump, 1);
    }
  }
  if (!error.damaged) jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  // A picture whose data ends early or is cut is read with grey where it is missing: refused.
  if (error.damaged) return {Sheet{}, TextWith(IDS_IMPORT_DAMAGED, {error.message})};
  r->layer->finish();
  return std::move(r->loaded);
}

// ---- SVG, drawn by librsvg in a process of its own ----

// The library's own words, on one line: its messages may run over several.
std::string takeMessage(GError* error) {
  std::string text = error ? error->message : Text(IDS_IMPORT_UNKNOWN_ERROR);
  if (error) g_error_free(error);
  text = text.substr(0, text.find('\n'));
  while (!text.empty() && (text.back() == ' ' || text.back() == '.' || text.back() == ':'))
    text.pop_back();
  return text;
}

Loaded drawSvg(const std::string& path) {
  Loaded loaded;
  GError* error = nullptr;
  RsvgHandle* handle = rsvg_handle_new_from_file(path.c_str(), &error);
  if (!handle) {
    loaded.error = TextWith(IDS_IMPORT_DAMAGED_SVG, {takeMessage(error)});
    return loaded;
  }
  double w = 0, h = 0;
  if (!rsvg_handle_get_intrinsic_size_in_pixels(handle, &w, &h) || w <= 0 || h <= 0) {
    gboolean hasWidth, hasHeight, hasViewBox;
    RsvgLength width, height;
    RsvgRectangle viewBox;
    rsvg_handle_get_intrinsic_dimensions(handle, &hasWidth, &width, &hasHeight, &height,
                                         &hasViewBox, &viewBox);
    w = hasViewBox ? viewBox.width : kPageW;
    h = hasViewBox ? viewBox.height : kPageH;
  }
  if (!(w > 0 && h > 0)) {
    g_object_unref(handle);
    loaded.error = Text(IDS_IMPORT_NO_SIZE);
    return loaded;
  }
  // Drawn at the picture's own size up to kSvgOversample times the page's, and shrunk keeping
  // its ink like any large picture: thin lines of a large drawing stay.
  Sheet fitted;
  fit(fitted, w, h);
  const double over = std::max(w / fitted.width, h / fitted.height);
  const int factor = std::clamp(int(std::ceil(over - 1e-6)), 1, kSvgOversample);
  const int dw = fitted.width * factor, dh = fitted.height * factor;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, dw, dh);
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    g_object_unref(handle);
    loaded.error = Text(IDS_IMPORT_TOO_LARGE_TO_DRAW);
    return loaded;
  }
  cairo_t* cr = cairo_create(surface);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  const RsvgRectangle viewport{0, 0, double(dw), double(dh)};
  const bool drawn = rsvg_handle_render_document(handle, cr, &viewport, &error);
  cairo_destroy(cr);
  g_object_unref(handle);
  if (!drawn) {
    cairo_surface_destroy(surface);
    loaded.error = TextWith(IDS_IMPORT_DAMAGED_SVG, {takeMessage(error)});
    return loaded;
  }
  cairo_surface_flush(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  Layer layer(loaded.sheet, dw, dh, 1);
  std::vector<uint8_t> row(size_t(dw) * 3);
  for (int y = 0; y < dh; ++y) {
    const auto* p = reinterpret_cast<const uint32_t*>(data + size_t(y) * stride);
    for (int x = 0; x < dw; ++x) {
      row[size_t(x) * 3] = uint8_t(p[x] >> 16);
      row[size_t(x) * 3 + 1] = uint8_t(p[x] >> 8);
      row[size_t(x) * 3 + 2] = uint8_t(p[x]);
    }
    layer.row(y, row.data(), dw, 3);
  }
  layer.finish();
  cairo_surface_destroy(surface);
  return loaded;
}

bool writeAll(int fd, const void* data, size_t size) {
  const char* p = static_cast<const char*>(data);
  while (size) {
    const ssize_t n = ::write(fd, p, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n, size -= size_t(n);
  }
  return true;
}

// A line of /proc/self/status: "Threads" (a child forked beside another thread could hang on
// its locks), "VmData" (in kB: the memory the process has for data now).
long statusOf(const char* key) {
  std::ifstream status("/proc/self/status");
  std::string line;
  const std::string prefix = std::string(key) + ":";
  while (std::getline(status, line))
    if (line.rfind(prefix, 0) == 0) return std::atol(line.c_str() + prefix.size());
  return 0;
}

// The drawing is done in a child with kSvgSeconds of processor and kSvgMemory of memory, and
// waited for a little longer than that by the clock: a drawing of references nested to any
// depth, or of a picture inside it that is too large, is cut off there and refused.
Loaded loadSvg(const std::string& path) {
  if (statusOf("Threads") > 1) return drawSvg(path);  // cannot happen in paintwick-import
  const long dataNow = statusOf("VmData") * 1024;
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return {Sheet{}, Text(IDS_IMPORT_NO_PIPE)};
  const pid_t child = ::fork();
  if (child < 0) {
    ::close(fds[0]);
    ::close(fds[1]);
    return {Sheet{}, Text(IDS_IMPORT_NO_PROCESS)};
  }
  if (child == 0) {
    ::close(fds[0]);
    // The libraries' own words (warnings, a failed allocation) stay out of the one-line answer.
    const int quiet = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (quiet >= 0) ::dup2(quiet, 2);
    const rlimit cpu{rlim_t(kSvgSeconds), rlim_t(kSvgSeconds) + 1};
    const rlim_t data = rlim_t(dataNow + kSvgMemory);  // beyond what the process has now
    const rlimit memory{data, data};
    ::setrlimit(RLIMIT_CPU, &cpu);
    ::setrlimit(RLIMIT_DATA, &memory);
    const Loaded drawn = drawSvg(path);
    const Sheet& s = drawn.sheet;
    const int32_t head[5] = {int32_t(drawn.error.size()), s.left, s.top, s.width, s.height};
    bool ok = writeAll(fds[1], head, sizeof head) &&
              writeAll(fds[1], drawn.error.data(), drawn.error.size());
    if (drawn.error.empty())
      ok = ok && writeAll(fds[1], s.grey.data(), s.grey.size()) &&
           writeAll(fds[1], s.colour.data(), s.colour.size());
    ::_exit(ok ? 0 : 1);
  }
  ::close(fds[1]);
  std::string got;
  const auto end = Clock::now() + std::chrono::seconds(kSvgClockSeconds);
  bool timedOut = false;
  char buffer[65536];
  while (true) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now());
    if (left.count() <= 0) {
      timedOut = true;
      break;
    }
    pollfd p{fds[0], POLLIN, 0};
    const int ready = ::poll(&p, 1, int(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) {
      timedOut = ready == 0;
      if (ready == 0) continue;
      break;
    }
    const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got.append(buffer, size_t(n));
  }
  ::close(fds[0]);
  if (timedOut) ::kill(child, SIGKILL);
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (timedOut)
    return {Sheet{}, TextWith(IDS_IMPORT_STILL_DRAWING, {std::to_string(kSvgClockSeconds)})};
  if (WIFSIGNALED(status) && (WTERMSIG(status) == SIGXCPU || WTERMSIG(status) == SIGKILL))
    return {Sheet{}, TextWith(IDS_IMPORT_TOO_MUCH_PROCESSOR, {std::to_string(kSvgSeconds)})};
  int32_t head[5];
  if (got.size() < sizeof head)
    return {Sheet{}, TextWith(IDS_IMPORT_TOO_MUCH_MEMORY, {std::to_string(kSvgMemory >> 20)})};
  std::memcpy(head, got.data(), sizeof head);
  const size_t errorSize = size_t(head[0]);
  Loaded loaded;
  if (errorSize > 0) {
    loaded.error = got.substr(sizeof head, errorSize);
    return loaded;
  }
  const size_t plane = size_t(kPageW) * kPageH;
  if (got.size() != sizeof head + 2 * plane)
    return {Sheet{}, TextWith(IDS_IMPORT_TOO_MUCH_MEMORY, {std::to_string(kSvgMemory >> 20)})};
  loaded.sheet.left = head[1], loaded.sheet.top = head[2];
  loaded.sheet.width = head[3], loaded.sheet.height = head[4];
  std::memcpy(loaded.sheet.grey.data(), got.data() + sizeof head, plane);
  std::memcpy(loaded.sheet.colour.data(), got.data() + sizeof head + plane, plane);
  return loaded;
}

enum class Format { Png, Jpeg, Svg, Other };

// What the file's first bytes say it is. An SVG is XML text: after any byte-order mark and
// white space it begins with '<', and its <svg element begins within its first megabyte (after
// the XML declaration, comments, a document type of any length).
constexpr size_t kSvgStartWithin = 1 << 20;
Format sniff(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  char start[8] = {};
  in.read(start, sizeof start);
  if (in.gcount() >= 8 && std::memcmp(start, "\x89PNG\r\n\x1a\n", 8) == 0) return Format::Png;
  if (in.gcount() >= 3 && std::memcmp(start, "\xFF\xD8\xFF", 3) == 0) return Format::Jpeg;
  in.clear();
  in.seekg(0);
  std::string text;
  char block[65536];
  bool began = false;
  size_t keep = 0;  // bytes at the end of the last block that could start "<svg"
  size_t read = 0;
  while (read < kSvgStartWithin && (in.read(block, sizeof block) || in.gcount() > 0)) {
    read += size_t(in.gcount());
    std::string part(block, size_t(in.gcount()));
    size_t from = 0;
    if (!began) {
      if (part.compare(0, 3, "\xEF\xBB\xBF") == 0) from = 3;
      while (from < part.size() && std::strchr(" \t\r\n", part[from])) ++from;
      if (from == part.size()) continue;
      if (part[from] != '<') return Format::Other;
      began = true;
    }
    text = text.substr(keep) + part.substr(from);
    if (text.find("<svg") != std::string::npos || text.find(":svg") != std::string::npos)
      return Format::Svg;
    keep = text.size() > 4 ? text.size() - 4 : 0;
  }
  return Format::Other;
}

}  // namespace

Loaded loadPicture(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0)
    return {Sheet{}, TextWith(IDS_IMPORT_CANNOT_READ, {std::strerror(errno)})};
  if (!S_ISREG(st.st_mode)) return {Sheet{}, Text(IDS_IMPORT_NOT_A_FILE)};
  if (st.st_size == 0) return {Sheet{}, Text(IDS_IMPORT_EMPTY_FILE)};
  std::FILE* file = std::fopen(path.c_str(), "rbe");
  if (!file) return {Sheet{}, TextWith(IDS_IMPORT_CANNOT_READ, {std::strerror(errno)})};
  Loaded loaded;
  switch (sniff(path)) {
    case Format::Png:
      loaded = loadPng(file);
      break;
    case Format::Jpeg:
      loaded = loadJpeg(file);
      break;
    case Format::Svg:
      loaded = loadSvg(path);
      break;
    case Format::Other:
      loaded.error = Text(IDS_IMPORT_NOT_A_PICTURE);
      break;
  }
  std::fclose(file);
  return loaded;
}

}  // namespace import
