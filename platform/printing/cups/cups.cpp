/*
 * Offers the CUPS printers as print destinations and prints a page by way of a temporary PDF.
 * Printers() walks the CUPS destinations once, working out each one's paper and copying its name,
 * so the list can be freed before anything is printed. A later submit() needs only that name and
 * the function table from Cups(), which every printer refers to and which must outlive them.
 */
#include "platform/printing/cups/cups.h"

#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/printing/cups/cups_library.h"
#include "platform/printing/pdf/pdf.h"
#include "platform/words.h"

namespace platform::printing::cups {
namespace {

// Paper from a media name in any of the forms CUPS uses ("iso_a4_210x297mm", "A4", "Letter").
bool PaperOf(const CupsLibrary& c, const char* media, double& width_in, double& height_in) {
  if (!media || !*media) return false;
  // The lookups run from the standard self-describing name to the older forms, and the first match
  // wins. A4 is 21000 x 29700, which gives about 8.27 x 11.69 inches.
  pwg_media_t* pwg = c.media_for_pwg(media);
  if (!pwg) pwg = c.media_for_legacy(media);
  if (!pwg) pwg = c.media_for_ppd(media);
  if (!pwg || pwg->width <= 0 || pwg->length <= 0) return false;
  width_in = pwg->width / 2540.0;  // sizes are in hundredths of a millimetre
  height_in = pwg->length / 2540.0;
  return true;
}

class Printer final : public Destination {
 public:
  Printer(const CupsLibrary& cups, std::string name, PageSetup setup)
      : m_cups(cups), m_name(std::move(name)), m_setup(setup) {}

  std::string name() const override { return m_name; }
  PageSetup page_setup() const override { return m_setup; }

  bool submit(const core::Surface& page, const PageSetup& setup, const Document& document,
              const std::function<void()>& progress, std::string& error,
              std::string& done) override {
    (void)done;
    // A writable array, because mkstemp replaces the X's in place with the name it created.
    char path[] = "/tmp/paintwick-print-XXXXXX";
    const int fd = ::mkstemp(path);
    if (fd < 0) {
      error = WordText(Word::NoRoomForPrintFile, {std::strerror(errno)});
      return false;
    }
    const bool written = pdf::WritePdf(page, setup, fd, progress, error);
    ::close(fd);
    // Stays 0 when the PDF could not be written, so both failures return false; 0 is also what
    // CUPS answers for a refused job.
    int job = 0;
    if (written) {
      progress();
      job = m_cups.print_file(CUPS_HTTP_DEFAULT, m_name.c_str(), path, document.name.c_str(), 0,
                               nullptr);
      if (job == 0) error = WordText(Word::PrinterRefusedPage, {m_cups.last_error_string()});
    }
    ::unlink(path);
    // CUPS has taken in the file's contents by the time print_file returns, so the file is removed
    // whatever the outcome.
    return job != 0;
  }

 private:
  const CupsLibrary& m_cups;
  std::string m_name;
  PageSetup m_setup;
};

// The paper set in the destination's own options wins, then the printer's default, then the
// locale's paper.
PageSetup SetupOf(const CupsLibrary& c, cups_dest_t* dest) {
  double width_in = 0, height_in = 0;
  if (!PaperOf(c, c.get_option("media", dest->num_options, dest->options), width_in, height_in)) {
    bool found = false;
    if (cups_dinfo_t* info = c.copy_dest_info(CUPS_HTTP_DEFAULT, dest)) {
      if (ipp_attribute_t* attr = c.find_dest_default(CUPS_HTTP_DEFAULT, dest, info, "media"))
        found = PaperOf(c, c.ipp_get_string(attr, 0, nullptr), width_in, height_in);
      // The attribute belongs to `info`, so its string is read before this.
      c.free_dest_info(info);
    }
    if (!found) return pdf::LocalePaper();
  }
  return PageSetupForPaper(width_in, height_in);
}

}  // namespace

std::vector<std::unique_ptr<Destination>> Printers() {
  std::vector<std::unique_ptr<Destination>> printers;
  const CupsLibrary* c = Cups();
  if (c == nullptr) return printers;
  cups_dest_t* dests = nullptr;
  const int count = c->get_dests(CUPS_HTTP_DEFAULT, &dests);
  for (int pass = 0; pass < 2; ++pass)  // the default printer first
    for (int i = 0; i < count; ++i) {
      cups_dest_t* d = &dests[i];
      // Instances share their printer's name, which is all submit() passes on, so they are left
      // out. With A, B (default) and C, pass 0 adds B and pass 1 adds A and C.
      if (d->instance || (pass == 0) != (d->is_default != 0)) continue;
      printers.push_back(std::make_unique<Printer>(*c, d->name, SetupOf(*c, d)));
    }
  c->free_dests(count, dests);
  return printers;
}

}  // namespace platform::printing::cups
