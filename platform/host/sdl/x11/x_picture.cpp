#include "platform/host/sdl/x11/x_picture.h"

#include <X11/Xutil.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <bit>
#include <cstring>

namespace platform::sdl_host {
namespace {

bool g_attachRefused = false;

int NoteRefusal(Display*, XErrorEvent*) {
  g_attachRefused = true;
  return 0;
}

}  // namespace

std::unique_ptr<XPicture> XPicture::Open(Display* display, Window window, int width, int height) {
  if (!display || !window || !XShmQueryExtension(display)) return nullptr;
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(display, window, &attributes) || !attributes.visual) return nullptr;
  const Visual* visual = attributes.visual;
  if (visual->red_mask != 0xFF0000 || visual->green_mask != 0xFF00 || visual->blue_mask != 0xFF)
    return nullptr;

  std::unique_ptr<XPicture> picture(new XPicture);
  picture->m_display = display;
  picture->m_window = window;
  picture->m_segment.shmid = -1;
  picture->m_image =
      XShmCreateImage(display, attributes.visual, unsigned(attributes.depth), ZPixmap, nullptr,
                      &picture->m_segment, unsigned(width), unsigned(height));
  XImage* image = picture->m_image;
  // The screen's pixels go in as they are: 32 bits, 0x00RRGGBB in this machine's byte order.
  const int nativeOrder = std::endian::native == std::endian::little ? LSBFirst : MSBFirst;
  if (!image || image->bits_per_pixel != 32 || image->byte_order != nativeOrder) return nullptr;
  // Readable and writable by this user only; a server of another user then cannot attach,
  // and SDL's own window surface takes over.
  picture->m_segment.shmid = shmget(
      IPC_PRIVATE, std::size_t(image->bytes_per_line) * std::size_t(height), IPC_CREAT | 0600);
  if (picture->m_segment.shmid < 0) return nullptr;
  void* memory = shmat(picture->m_segment.shmid, nullptr, 0);
  if (memory == reinterpret_cast<void*>(-1)) return nullptr;
  picture->m_segment.shmaddr = image->data = static_cast<char*>(memory);
  picture->m_segment.readOnly = True;

  g_attachRefused = false;
  XErrorHandler previous = XSetErrorHandler(NoteRefusal);
  const bool sent = XShmAttach(display, &picture->m_segment) != 0;
  XSync(display, False);
  XSetErrorHandler(previous);
  if (!sent || g_attachRefused) return nullptr;
  picture->m_attached = true;
  // Both ends hold it now; it goes away with the last of them, even if this process is killed.
  shmctl(picture->m_segment.shmid, IPC_RMID, nullptr);
  picture->m_gc = XCreateGC(display, window, 0, nullptr);
  if (!picture->m_gc) return nullptr;
  return picture;
}

XPicture::~XPicture() {
  if (m_gc) XFreeGC(m_display, m_gc);
  if (m_attached) {
    XShmDetach(m_display, &m_segment);
    XSync(m_display, False);  // the server lets go before the memory does
  }
  if (m_image) {
    // Only the image's own record is freed: its pixels are the segment's, and what it notes of
    // the segment is a member here.
    m_image->data = nullptr;
    m_image->obdata = nullptr;
    XDestroyImage(m_image);
  }
  if (m_segment.shmaddr) shmdt(m_segment.shmaddr);
  if (m_segment.shmid >= 0 && !m_attached) shmctl(m_segment.shmid, IPC_RMID, nullptr);
}

void XPicture::copy(const core::Surface& screen, const core::IRect& piece) {
  const std::size_t bytes = std::size_t(piece.width()) * sizeof(std::uint32_t);
  for (int y = piece.top; y < piece.bottom; ++y)
    std::memcpy(m_image->data + std::size_t(y) * std::size_t(m_image->bytes_per_line) +
                    std::size_t(piece.left) * sizeof(std::uint32_t),
                screen.row(y) + piece.left, bytes);
}

void XPicture::put(const core::Surface& screen, const std::vector<core::IRect>& pieces, int atX,
                   int atY) {
  const core::IRect all{0, 0, m_image->width, m_image->height};
  const auto each = [&](auto&& f) {
    for (const core::IRect& asked : pieces) {
      const core::IRect piece = core::Intersect(core::Intersect(asked, all), screen.bounds());
      if (!piece.empty()) f(piece);
    }
  };
  // Every piece copied before the first request: each request takes the display's lock, a
  // full memory barrier, which after every copy would wait for that copy's lines (a fill
  // frame's pieces are short rows far apart, seldom in the cache) before the next could start.
  each([&](const core::IRect& piece) { copy(screen, piece); });
  each([&](const core::IRect& piece) {
    XShmPutImage(m_display, m_window, m_gc, m_image, piece.left, piece.top, atX + piece.left,
                 atY + piece.top, unsigned(piece.width()), unsigned(piece.height()), False);
  });
  XFlush(m_display);
}

void XPicture::put_all(const core::Surface& screen, int atX, int atY, int windowW, int windowH) {
  if (windowW > screen.width || windowH > screen.height || atX != 0 || atY != 0) {
    XSetForeground(m_display, m_gc, 0);
    XFillRectangle(m_display, m_window, m_gc, 0, 0, unsigned(windowW), unsigned(windowH));
  }
  put(screen, {screen.bounds()}, atX, atY);
}

}  // namespace platform::sdl_host
