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
#include <fstream>

namespace platform::printing::pdf {
namespace {

struct StreamTarget {
  int fd;
  const std::function<void()>* progress;
  int writes = 0;
  int error = 0;
};

cairo_status_t WriteChunk(void* closure, const unsigned char* data, unsigned int length) {
  auto* target = static_cast<StreamTarget*>(closure);
  while (length > 0) {
    const ssize_t n = ::write(target->fd, data, length);
    if (n < 0) {
      if (errno == EINTR) continue;
      target->error = errno;
      return CAIRO_STATUS_WRITE_ERROR;
    }
    data += n;
    length -= static_cast<unsigned int>(n);
  }
  if (++target->writes % 16 == 0 && *target->progress) (*target->progress)();
  return CAIRO_STATUS_SUCCESS;
}

std::string HomeFolder() {
  const char* home = std::getenv("HOME");
  return home && *home ? home : "";
}

// XDG_DOCUMENTS_DIR from user-dirs.dirs: a line XDG_DOCUMENTS_DIR="$HOME/Documents".
std::string DocumentsFromUserDirs(const std::string& home) {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  const std::string file = (config && *config ? std::string(config) : home + "/.config") + "/user-dirs.dirs";
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line)) {
    const std::string key = "XDG_DOCUMENTS_DIR=\"";
    if (line.rfind(key, 0) != 0 || line.size() < key.size() + 1 || line.back() != '"') continue;
    std::string value = line.substr(key.size(), line.size() - key.size() - 1);
    if (value.rfind("$HOME", 0) == 0) value = home + value.substr(5);
    if (!value.empty() && value[0] == '/') return value;
  }
  return "";
}

class SaveAsPdfDestination final : public Destination {
 public:
  explicit SaveAsPdfDestination(std::string folder) : m_folder(std::move(folder)) {}

  std::string name() const override { return "Save as PDF (in your Documents folder)"; }
  PageSetup page_setup() const override { return LocalePaper(); }

  bool submit(const core::Surface& page, const PageSetup& setup, const std::string& title,
              const std::function<void()>& progress, std::string& error, std::string& done) override {
    (void)title;
    const std::string folder = m_folder.empty() ? DocumentsFolder() : m_folder;
    if (folder.empty()) {
      error = "There is no Documents folder to save the page in.";
      return false;
    }
    std::time_t now = std::time(nullptr);
    char stamp[64];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H-%M-%S", std::localtime(&now));
    // A new name for every page: never write over a file that is already there.
    std::string path;
    int fd = -1;
    for (int n = 1; n < 100 && fd < 0; ++n) {
      path = folder + "/Paintwick page " + stamp + (n > 1 ? " (" + std::to_string(n) + ")" : "") + ".pdf";
      fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
      if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) {
      error = "The page could not be saved in " + folder + ": " + std::strerror(errno) + ".";
      return false;
    }
    const bool written = WritePdf(page, setup, fd, progress, error);
    const bool flushed = written && ::fsync(fd) == 0;
    ::close(fd);
    if (!written || !flushed) {
      if (error.empty()) error = std::string("The disk did not take the file: ") + std::strerror(errno) + ".";
      ::unlink(path.c_str());
      return false;
    }
    done = "The page was saved as\n" + path;
    return true;
  }

 private:
  std::string m_folder;
};

}  // namespace

bool WritePdf(const core::Surface& page, const PageSetup& setup, int fd,
              const std::function<void()>& progress, std::string& error) {
  StreamTarget target{fd, &progress};
  const double width_pt = setup.paper_width_in * 72.0;
  const double height_pt = setup.paper_height_in * 72.0;
  cairo_surface_t* pdf = cairo_pdf_surface_create_for_stream(WriteChunk, &target, width_pt, height_pt);
  // The raster's pixels are 0x00RRGGBB, which is cairo's RGB24 layout.
  cairo_surface_t* image = cairo_image_surface_create_for_data(
      reinterpret_cast<unsigned char*>(const_cast<std::uint32_t*>(page.pixels.data())), CAIRO_FORMAT_RGB24,
      page.width, page.height, page.width * 4);
  cairo_t* cr = cairo_create(pdf);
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
  cairo_surface_finish(pdf);
  const cairo_status_t status = cairo_surface_status(pdf);
  cairo_surface_destroy(pdf);
  cairo_surface_destroy(image);
  if (status != CAIRO_STATUS_SUCCESS || target.error) {
    error = target.error ? std::string("The disk did not take the file: ") + std::strerror(target.error) + "."
                         : std::string("The PDF could not be made: ") + cairo_status_to_string(status) + ".";
    return false;
  }
  return true;
}

std::string DocumentsFolder() {
  const std::string home = HomeFolder();
  if (home.empty()) return "";
  std::string folder = DocumentsFromUserDirs(home);
  if (folder.empty()) folder = home + "/Documents";
  ::mkdir(folder.c_str(), 0755);  // fine when it exists already
  struct stat st {};
  if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return "";
  return folder;
}

PageSetup LocalePaper(int dpi) {
  static const bool paper_locale_read = std::setlocale(LC_PAPER, "") != nullptr;
  (void)paper_locale_read;
  // glibc tells the locale's paper in millimetres; A4 is 210 x 297.
  const auto width_mm = static_cast<int>(reinterpret_cast<std::intptr_t>(nl_langinfo(_NL_PAPER_WIDTH)));
  const auto height_mm = static_cast<int>(reinterpret_cast<std::intptr_t>(nl_langinfo(_NL_PAPER_HEIGHT)));
  if (width_mm == 216 && height_mm == 279) return PageSetupForPaper(8.5, 11.0, dpi);
  if (width_mm > 50 && height_mm > 50) return PageSetupForPaper(width_mm / 25.4, height_mm / 25.4, dpi);
  return PageSetupForPaper(210 / 25.4, 297 / 25.4, dpi);
}

std::unique_ptr<Destination> SaveAsPdf(std::string folder) {
  return std::make_unique<SaveAsPdfDestination>(std::move(folder));
}

}  // namespace platform::printing::pdf
