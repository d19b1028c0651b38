/*
 * Converts between the platform's rasters and PNG files with cairo, and offers writing one as a
 * print destination. A submitted job goes through SaveFileAt, which opens the named file and calls
 * back into WritePng with its descriptor. Cairo's encoder then delivers bytes to a callback that
 * keeps the errno of a failed write for the message. Reading goes the other way and normalises
 * pixels to the raster's layout.
 */
#include "platform/printing/png/png.h"

#include <cairo.h>

#include <cerrno>
#include <cstring>

#include "platform/gdi.h"
#include "platform/printing/user_files.h"
#include "platform/words.h"

namespace platform::printing::png {
namespace {

// Lives on WritePng's stack for the length of one cairo call. The descriptor is borrowed and stays
// open.
struct StreamTarget {
  int fd;
  int error = 0;
};

cairo_status_t WriteChunk(void* closure, const unsigned char* data, unsigned int length) {
  auto* target = static_cast<StreamTarget*>(closure);
  target->error = WriteAll(target->fd, data, length);
  return target->error ? CAIRO_STATUS_WRITE_ERROR : CAIRO_STATUS_SUCCESS;
}

class SaveAsPictureDestination final : public Destination {
 public:
  std::string name() const override { return WordText(Word::SaveAsPicture); }
  bool writes_file() const override { return true; }

  // The size is fixed and does not depend on paper. The paper fields keep their defaults, since
  // submit ignores the setup.
  PageSetup page_setup() const override {
    PageSetup setup;
    setup.width = kPictureWidth;
    setup.height = kPictureHeight;
    setup.dpi = 192;  // twice the screen's 96: the page at twice its size
    setup.technology = DT_RASCAMERA;
    return setup;
  }

  // The program names the file; without a name there is nowhere to put the picture.
  bool submit(const core::Surface& page, const PageSetup&, const Document& document,
              const std::function<void()>& progress, std::string& error,
              std::string& done) override {
    if (document.output.empty()) {
      error = WordText(Word::NoPicturesFolder);
      return false;
    }
    // WritePng reports no progress of its own, so the callback gets this one turn before the work
    // starts.
    if (progress) progress();
    const auto write = [&](int fd, std::string& why) { return WritePng(page, fd, why); };
    if (!SaveFileAt(document.output, write, error)) return false;
    done = WordText(Word::SavedPictureAs, {document.output});
    return true;
  }
};

}  // namespace

bool WritePng(const core::Surface& picture, int fd, std::string& error) {
  // The raster's pixels are 0x00RRGGBB, which is cairo's RGB24 layout; cairo writes RGB24 as an
  // 8-bit RGB PNG without touching the values.
  cairo_surface_t* image = cairo_image_surface_create_for_data(
      reinterpret_cast<unsigned char*>(const_cast<std::uint32_t*>(picture.pixels.data())),
      CAIRO_FORMAT_RGB24, picture.width, picture.height, picture.width * 4);
  StreamTarget target{fd};
  const cairo_status_t status = cairo_surface_write_to_png_stream(image, WriteChunk, &target);
  cairo_surface_destroy(image);
  // A disk error is reported in preference to cairo's status, because its errno says more than a
  // general write error.
  if (status == CAIRO_STATUS_SUCCESS && !target.error) return true;
  error = target.error ? WordText(Word::DiskRefusedFile, {std::strerror(target.error)})
                       : WordText(Word::PictureNotMade, {cairo_status_to_string(status)});
  return false;
}

// `picture` is replaced only on success; after a failure it keeps its old contents.
bool ReadPng(const std::string& path, core::Surface& picture) {
  cairo_surface_t* image = cairo_image_surface_create_from_png(path.c_str());
  // Cairo returns a surface in an error state instead of null, so the status is tested first. Both
  // accepted formats use four bytes a pixel, which the row copy below depends on.
  const bool ok = cairo_surface_status(image) == CAIRO_STATUS_SUCCESS &&
                  (cairo_image_surface_get_format(image) == CAIRO_FORMAT_RGB24 ||
                   cairo_image_surface_get_format(image) == CAIRO_FORMAT_ARGB32);
  if (ok) {
    cairo_surface_flush(image);
    const int width = cairo_image_surface_get_width(image);
    const int height = cairo_image_surface_get_height(image);
    const int stride = cairo_image_surface_get_stride(image);
    const unsigned char* data = cairo_image_surface_get_data(image);
    picture = core::Surface(width, height);
    // Rows are copied one at a time because cairo's stride may be wider than the pixels.
    for (int y = 0; y < height; ++y) {
      std::memcpy(picture.row(y),
                  data + static_cast<std::size_t>(y) * static_cast<std::size_t>(stride),
                  static_cast<std::size_t>(width) * 4);
      // Clears the alpha or unused byte. ARGB32 colours are premultiplied, so half-transparent
      // white, 0x80808080, is read as 0x00808080.
      for (int x = 0; x < width; ++x) picture.at(x, y) &= 0x00FFFFFFu;
    }
  }
  // This also releases an error surface, so both outcomes pass here.
  cairo_surface_destroy(image);
  return ok;
}

std::unique_ptr<Destination> SaveAsPicture() {
  return std::make_unique<SaveAsPictureDestination>();
}

}  // namespace platform::printing::png
