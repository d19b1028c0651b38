/*
 * Turns a printed raster into a one-page PDF through cairo and offers that as a print destination.
 * A submitted job passes from the destination to SaveFileAt, which opens the named file and hands
 * its descriptor back to WritePdf. Cairo then feeds the finished bytes in chunks to a callback
 * that writes them out. A small stack record carries the descriptor, the progress callback and the
 * last write error across cairo's C interface. The paper size comes from the user's locale.
 */
#include "platform/printing/pdf/pdf.h"

#include <cairo-pdf.h>
#include <cairo.h>
#include <fcntl.h>
#include <langinfo.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "platform/printing/user_files.h"
#include "platform/words.h"

namespace platform::printing::pdf {
namespace {

// Handed to cairo as an untyped closure, so it must outlive the PDF surface. `error` holds an
// errno value, or 0 while writing goes well.
struct StreamTarget {
  int fd;
  const std::function<void()>* progress;
  int writes = 0;
  int error = 0;
};

cairo_status_t WriteChunk(void* closure, const unsigned char* data, unsigned int length) {
  auto* target = static_cast<StreamTarget*>(closure);
  target->error = WriteAll(target->fd, data, length);
  if (target->error) return CAIRO_STATUS_WRITE_ERROR;
  // Progress runs on the 16th, 32nd and later multiples of 16 chunks, so a short document may
  // finish without calling it. An empty function is skipped.
  if (++target->writes % 16 == 0 && *target->progress) (*target->progress)();
  return CAIRO_STATUS_SUCCESS;
}

class SaveAsPdfDestination final : public Destination {
 public:
  std::string name() const override { return WordText(Word::SaveAsPdf); }
  PageSetup page_setup() const override { return LocalePaper(); }
  bool writes_file() const override { return true; }

  // The program names the file; without a name there is nowhere to put the page.
  bool submit(const core::Surface& page, const PageSetup& setup, const Document& document,
              const std::function<void()>& progress, std::string& error,
              std::string& done) override {
    if (document.output.empty()) {
      error = WordText(Word::NoDocumentsFolder);
      return false;
    }
    const auto write = [&](int fd, std::string& why) {
      return WritePdf(page, setup, fd, progress, why);
    };
    // SaveFileAt fills `error` itself, so `done` is set only once the file is in place.
    if (!SaveFileAt(document.output, write, error)) return false;
    done = WordText(Word::SavedPdfAs, {document.output});
    return true;
  }
};

}  // namespace

bool WritePdf(const core::Surface& page, const PageSetup& setup, int fd,
              const std::function<void()>& progress, std::string& error) {
  StreamTarget target{fd, &progress};
  const double width_pt = setup.paper_width_in * 72.0;
  const double height_pt = setup.paper_height_in * 72.0;
  cairo_surface_t* pdf =
      cairo_pdf_surface_create_for_stream(WriteChunk, &target, width_pt, height_pt);
  // The raster's pixels are 0x00RRGGBB, which is cairo's RGB24 layout.
  cairo_surface_t* image = cairo_image_surface_create_for_data(
      reinterpret_cast<unsigned char*>(const_cast<std::uint32_t*>(page.pixels.data())),
      CAIRO_FORMAT_RGB24, page.width, page.height, page.width * 4);
  cairo_t* cr = cairo_create(pdf);
  // One raster pixel in points: at 300 dpi it is 0.24, so a 2400-pixel Letter raster covers 576 of
  // 612 points and `left` becomes 18, a quarter inch.
  const double scale = 72.0 / setup.dpi;
  const double left = (width_pt - page.width * scale) / 2;
  const double top = (height_pt - page.height * scale) / 2;
  cairo_translate(cr, left, top);
  cairo_scale(cr, scale, scale);
  cairo_set_source_surface(cr, image, 0, 0);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
  cairo_paint(cr);
  cairo_show_page(cr);
  cairo_destroy(cr);
  // Finishing pushes the remaining bytes through WriteChunk, so the status and `target.error` are
  // complete only after this call, and the status must be read before the surface is destroyed.
  cairo_surface_finish(pdf);
  const cairo_status_t status = cairo_surface_status(pdf);
  cairo_surface_destroy(pdf);
  cairo_surface_destroy(image);
  if (status != CAIRO_STATUS_SUCCESS || target.error) {
    error = target.error ? WordText(Word::DiskRefusedFile, {std::strerror(target.error)})
                         : WordText(Word::PdfNotMade, {cairo_status_to_string(status)});
    return false;
  }
  return true;
}

PageSetup LocalePaper(int dpi) {
  // The static makes this run once. Until LC_PAPER is set from the environment, the C locale's
  // paper would be reported.
  static const bool paper_locale_read = std::setlocale(LC_PAPER, "") != nullptr;
  (void)paper_locale_read;
  // glibc tells the locale's paper in millimetres; A4 is 210 x 297.
  const auto width_mm =
      static_cast<int>(reinterpret_cast<std::intptr_t>(nl_langinfo(_NL_PAPER_WIDTH)));
  const auto height_mm =
      static_cast<int>(reinterpret_cast<std::intptr_t>(nl_langinfo(_NL_PAPER_HEIGHT)));
  // Whole millimetres lose Letter's exact size (216 / 25.4 is 8.504), so it is given in inches.
  if (width_mm == 216 && height_mm == 279) return PageSetupForPaper(8.5, 11.0, dpi);
  // A locale with an implausibly small size falls through to A4.
  if (width_mm > 50 && height_mm > 50)
    return PageSetupForPaper(width_mm / 25.4, height_mm / 25.4, dpi);
  return PageSetupForPaper(210 / 25.4, 297 / 25.4, dpi);
}

std::unique_ptr<Destination> SaveAsPdf() {
  return std::make_unique<SaveAsPdfDestination>();
}

}  // namespace platform::printing::pdf
