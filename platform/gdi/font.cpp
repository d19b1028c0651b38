#include "platform/gdi/font.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SIZES_H
#include FT_TRUETYPE_TABLES_H
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <memory>
#include <unordered_map>

#include "platform/core/western.h"

namespace platform::gdi {

class SizedFont {
 public:
  SizedFont(FT_Face face, FT_Size size, FontMetrics metrics)
      : m_face(face), m_size(size), m_metrics(metrics) {}

  const FontMetrics& metrics() const { return m_metrics; }

  // The glyph of a code point; rendered once, the first time it is asked for.
  const Glyph& glyph(char32_t code) {
    if (code < 256) {
      Glyph& g = m_glyphs[code];
      if (!m_loaded[code]) {
        m_loaded[code] = true;
        render(code, g);
      }
      return g;
    }
    auto [it, added] = m_more.try_emplace(code);
    if (added) render(code, it->second);
    return it->second;
  }

  bool has(char32_t code) const { return FT_Get_Char_Index(m_face, FT_ULong(code)) != 0; }

 private:
  void render(char32_t code, Glyph& g) {
    FT_Activate_Size(m_size);
    if (FT_Load_Char(m_face, FT_ULong(code), FT_LOAD_RENDER | FT_LOAD_TARGET_NORMAL) != 0) return;
    const FT_GlyphSlot slot = m_face->glyph;
    g.advance = int((slot->advance.x + 32) >> 6);
    const FT_Bitmap& bm = slot->bitmap;
    if (bm.pixel_mode != FT_PIXEL_MODE_GRAY || bm.width == 0 || bm.rows == 0) return;
    g.left = slot->bitmap_left;
    g.top = slot->bitmap_top;
    g.width = int(bm.width);
    g.rows = int(bm.rows);
    g.coverage.resize(std::size_t(g.width) * std::size_t(g.rows));
    for (int y = 0; y < g.rows; ++y) {
      const unsigned char* src = bm.buffer + std::ptrdiff_t(y) * bm.pitch;
      std::copy_n(src, g.width, g.coverage.begin() + std::ptrdiff_t(y) * g.width);
    }
  }

  FT_Face m_face;
  FT_Size m_size;
  FontMetrics m_metrics;
  Glyph m_glyphs[256];
  bool m_loaded[256] = {};
  std::unordered_map<char32_t, Glyph> m_more;  // beyond Latin-1, as they are asked for
};

char32_t CodePointOf(unsigned char c) {
  return core::WesternCodePoint(c);
}

std::u32string CodePointsOf(const char* text, int count) {
  std::u32string codes;
  codes.reserve(std::size_t(std::max(count, 0)));
  for (int i = 0; i < count; ++i) codes += CodePointOf(static_cast<unsigned char>(text[i]));
  return codes;
}

namespace {

struct Face {
  FT_Face face = nullptr;
  std::map<int, std::unique_ptr<SizedFont>> sizes;  // by em height in pixels
};

struct Library {
  FT_Library ft = nullptr;
  Face faces[2];  // regular, bold
  bool tried[2] = {false, false};
};

Library& library() {
  static Library* lib = [] {
    auto* l = new Library;
    if (FT_Init_FreeType(&l->ft) != 0) l->ft = nullptr;
    return l;
  }();
  return *lib;
}

std::string FindFontFile(bool bold, int& index) {
  std::string path;
  index = 0;
  FcConfig* config = FcInitLoadConfigAndFonts();
  if (!config) return path;
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>("Liberation Sans"));
  FcPatternAddString(pattern, FC_STYLE,
                     reinterpret_cast<const FcChar8*>(bold ? "Bold" : "Regular"));
  FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
  FcConfigSubstitute(config, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  if (FcPattern* match = FcFontMatch(config, pattern, &result)) {
    FcChar8* file = nullptr;
    if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file)
      path = reinterpret_cast<const char*>(file);
    int i = 0;
    if (FcPatternGetInteger(match, FC_INDEX, 0, &i) == FcResultMatch) index = i;
    FcPatternDestroy(match);
  }
  FcPatternDestroy(pattern);
  FcConfigDestroy(config);
  return path;
}

Face* FaceFor(bool bold) {
  Library& lib = library();
  const int k = bold ? 1 : 0;
  if (!lib.tried[k]) {
    lib.tried[k] = true;
    int index = 0;
    const std::string path = lib.ft ? FindFontFile(bold, index) : std::string();
    if (!path.empty() && FT_New_Face(lib.ft, path.c_str(), index, &lib.faces[k].face) != 0)
      lib.faces[k].face = nullptr;
  }
  return lib.faces[k].face ? &lib.faces[k] : nullptr;
}

// Ascent and descent as the classic platform takes them: the font's Windows metrics.
void VerticalUnits(FT_Face face, int& ascent, int& descent) {
  if (const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
      os2 && os2->usWinAscent + os2->usWinDescent > 0) {
    ascent = os2->usWinAscent;
    descent = os2->usWinDescent;
  } else {
    ascent = face->ascender;
    descent = -face->descender;
  }
}

}  // namespace

bool IsBoldFace(const std::string& face, int weight) {
  std::string lower(face);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return char(std::tolower(c)); });
  return weight >= 700 || lower == "arial bold";
}

SizedFont* FindFont(bool bold, int height) {
  Face* face = FaceFor(bold);
  if (!face) return nullptr;
  int ascentUnits = 0, descentUnits = 0;
  VerticalUnits(face->face, ascentUnits, descentUnits);
  const double unitsPerEm = face->face->units_per_EM ? face->face->units_per_EM : 2048;
  if (height == 0) height = 16;
  int em = height < 0 ? -height
                      : int(std::lround(height * unitsPerEm / double(ascentUnits + descentUnits)));
  em = std::clamp(em, 1, 2000);
  auto& slot = face->sizes[em];
  if (!slot) {
    FT_Size size = nullptr;
    if (FT_New_Size(face->face, &size) != 0) return nullptr;
    FT_Activate_Size(size);
    if (FT_Set_Pixel_Sizes(face->face, 0, FT_UInt(em)) != 0) {
      FT_Done_Size(size);
      return nullptr;
    }
    FontMetrics m;
    m.ascent = int(std::lround(ascentUnits * em / unitsPerEm));
    m.descent = int(std::lround(descentUnits * em / unitsPerEm));
    slot = std::make_unique<SizedFont>(face->face, size, m);
  }
  return slot.get();
}

FontMetrics MetricsOf(SizedFont* font) {
  return font ? font->metrics() : FontMetrics{};
}

int MeasureText(SizedFont* font, const char* text, int count) {
  if (!font || !text) return 0;
  const std::u32string codes = CodePointsOf(text, count);
  return MeasureCodes(font, codes.data(), int(codes.size()));
}

int MeasureCodes(SizedFont* font, const char32_t* codes, int count) {
  if (!font || !codes) return 0;
  int width = 0;
  for (int i = 0; i < count; ++i) width += font->glyph(codes[i]).advance;
  return width;
}

bool HasGlyph(SizedFont* font, char32_t code) {
  return font && font->has(code);
}

void DrawTextRun(core::Surface& dest, SizedFont* font, int x, int y, const char* text, int count,
                 std::uint32_t pixel, const core::IRect& clip, const std::vector<int>& underlined) {
  if (!font || !text) return;
  const std::u32string codes = CodePointsOf(text, count);
  DrawCodeRun(dest, font, x, y, codes.data(), int(codes.size()), pixel, clip, underlined);
}

void DrawCodeRun(core::Surface& dest, SizedFont* font, int x, int y, const char32_t* codes,
                 int count, std::uint32_t pixel, const core::IRect& clip,
                 const std::vector<int>& underlined) {
  if (!font || !codes) return;
  const core::IRect area = core::Intersect(dest.bounds(), clip);
  if (area.empty()) return;
  const int baseline = y + font->metrics().ascent;
  const std::uint32_t r = (pixel >> 16) & 0xFF, g = (pixel >> 8) & 0xFF, b = pixel & 0xFF;
  int pen = x;
  for (int i = 0; i < count; ++i) {
    const Glyph& gl = font->glyph(codes[i]);
    const int gx = pen + gl.left, gy = baseline - gl.top;
    const int y0 = std::max(gy, area.top), y1 = std::min(gy + gl.rows, area.bottom);
    const int x0 = std::max(gx, area.left), x1 = std::min(gx + gl.width, area.right);
    for (int py = y0; py < y1; ++py) {
      const std::uint8_t* cov = gl.coverage.data() + std::size_t(py - gy) * std::size_t(gl.width);
      std::uint32_t* out = dest.row(py);
      for (int px = x0; px < x1; ++px) {
        const std::uint32_t a = cov[px - gx];
        if (a == 0) continue;
        if (a == 255) {
          out[px] = pixel;
          continue;
        }
        const std::uint32_t d = out[px];
        const auto mix = [a](std::uint32_t fg, std::uint32_t bg) {
          return (fg * a + bg * (255 - a) + 127) / 255;
        };
        out[px] =
            (mix(r, (d >> 16) & 0xFF) << 16) | (mix(g, (d >> 8) & 0xFF) << 8) | mix(b, d & 0xFF);
      }
    }
    if (std::find(underlined.begin(), underlined.end(), i) != underlined.end()) {
      const int uy = baseline + 1;
      if (uy >= area.top && uy < area.bottom)
        for (int px = std::max(pen, area.left); px < std::min(pen + gl.advance, area.right); ++px)
          dest.at(px, uy) = pixel;
    }
    pen += gl.advance;
  }
}

}  // namespace platform::gdi
