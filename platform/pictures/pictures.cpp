// The user's pictures through gdk-pixbuf: it reads the size from a picture's header without
// decoding it, and shrinks JPEGs while decoding them.
#include "platform/pictures.h"

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <sys/stat.h>

#include <cstring>

#include "platform/printing/user_files.h"

namespace platform {

DWORD GetPicturesFolderA(LPSTR buffer, DWORD size) {
  return printing::UserFolderInto("XDG_PICTURES_DIR", "Pictures", buffer, size);
}

// `pixels` must have room for maxWidth * maxHeight values. Rows are packed at the returned width,
// as 0x00RRGGBB, and the outputs are written only when TRUE is returned.
BOOL ReadPictureThumbnailA(LPCSTR path, int maxWidth, int maxHeight, DWORD* pixels, int* width,
                           int* height) {
  struct stat st {};
  // Only regular files go on, because opening a FIFO for reading could block for want of a writer.
  if (!path || maxWidth <= 0 || maxHeight <= 0 || ::stat(path, &st) != 0 || !S_ISREG(st.st_mode))
    return FALSE;
  int fullWidth = 0, fullHeight = 0;
  GdkPixbufFormat* format = gdk_pixbuf_get_file_info(path, &fullWidth, &fullHeight);
  // Widened before multiplying: 50000 x 50000 is 2,500,000,000, more than an int holds.
  if (!format || fullWidth <= 0 || fullHeight <= 0 ||
      static_cast<long long>(fullWidth) * fullHeight > THUMBNAIL_SOURCE_MAX_PIXELS)
    return FALSE;
  gchar* name = gdk_pixbuf_format_get_name(format);
  const bool known = name && (std::strcmp(name, "png") == 0 || std::strcmp(name, "jpeg") == 0);
  g_free(name);
  if (!known) return FALSE;
  GError* error = nullptr;
  // TRUE keeps the proportions, so 800 x 400 asked into 150 x 112 comes out as 150 x 75.
  GdkPixbuf* small = gdk_pixbuf_new_from_file_at_scale(path, maxWidth, maxHeight, TRUE, &error);
  if (!small) {
    if (error) g_error_free(error);
    return FALSE;
  }
  const int w = gdk_pixbuf_get_width(small), h = gdk_pixbuf_get_height(small);
  const int channels = gdk_pixbuf_get_n_channels(small), stride = gdk_pixbuf_get_rowstride(small);
  const bool alpha = gdk_pixbuf_get_has_alpha(small);
  const guchar* data = gdk_pixbuf_read_pixels(small);
  // Checked before the copy, since the loop trusts w and h for the caller's buffer and reads three
  // or four one-byte samples a pixel.
  const bool fits = w > 0 && h > 0 && w <= maxWidth && h <= maxHeight &&
                    gdk_pixbuf_get_bits_per_sample(small) == 8 && channels >= 3;
  if (fits) {
    for (int y = 0; y < h; ++y) {
      // Source rows may be padded, so they are stepped by stride, not by w * channels.
      const guchar* row = data + std::size_t(y) * std::size_t(stride);
      for (int x = 0; x < w; ++x) {
        const guchar* p = row + std::size_t(x) * std::size_t(channels);
        const unsigned a = alpha ? p[3] : 255;
        // Blends over white, rounding to nearest: black at alpha 128 gives (0 + 32385 + 127) / 255
        // = 127, and alpha 255 leaves c unchanged.
        auto onWhite = [a](unsigned c) { return (c * a + 255 * (255 - a) + 127) / 255; };
        pixels[std::size_t(y) * std::size_t(w) + std::size_t(x)] =
            onWhite(p[0]) << 16 | onWhite(p[1]) << 8 | onWhite(p[2]);
      }
    }
    *width = w;
    *height = h;
  }
  g_object_unref(small);
  return fits ? TRUE : FALSE;
}

}  // namespace platform
