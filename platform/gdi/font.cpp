/*
 * Turns UTF-32 text into placed glyphs and blends them onto a surface. FindFont resolves a weight
 * and height to a SizedFont, which belongs to its Face, which in turn lives in one process-wide
 * Library. Shape picks a face for each character, cuts the line into runs, puts them in display
 * order and lets HarfBuzz place the glyphs; InkOf and DrawShaped then take that line and fetch the
 * bitmaps from each glyph's own font. The sizes of a face share one FT_Face, so a size has to be
 * made active before FreeType or HarfBuzz is asked for anything that depends on it.
 */
#include "platform/gdi/font.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SIZES_H
#include FT_TRUETYPE_TABLES_H
#include <fontconfig/fontconfig.h>
#include <fribidi.h>
#include <hb-ft.h>
#include <hb.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "platform/core/utf8.h"

namespace platform::gdi {

namespace {

// Declared early because the two types refer to each other: SizedFont points to its Face, and Face
// owns its SizedFonts.
struct Face;

// A glyph without ink, or one that failed to load, keeps zero width and rows and draws nothing.
// Its advance comes from shaping, so it still takes up room in the line.
struct Glyph {
  int left = 0;  // ink left of the pen position
  int top = 0;   // ink top above the baseline
  int width = 0;
  int rows = 0;
  std::vector<std::uint8_t> coverage;  // width * rows, 0..255
};

}  // namespace

// One face at one pixel size, with its rendered glyphs. Face::sizes owns it and nothing here
// erases an entry, so plain pointers to it can be kept in shaped lines and cache keys. Copying is
// disabled because the destructor releases m_hb.
class SizedFont {
 public:
  SizedFont(Face* face, FT_Size size, FontMetrics metrics, bool bold, int em);
  ~SizedFont() { hb_font_destroy(m_hb); }
  SizedFont(const SizedFont&) = delete;
  SizedFont& operator=(const SizedFont&) = delete;

  const FontMetrics& metrics() const { return m_metrics; }
  Face* face() const { return m_face; }
  bool bold() const { return m_bold; }
  int em() const { return m_em; }
  bool has(char32_t code) const;

  // HarfBuzz's font at this size; FreeType's size is made the face's active one first, since
  // HarfBuzz asks FreeType for the (hinted) advances of the face's active size.
  hb_font_t* shaper() const;

  // The glyph of a glyph id; rendered once, the first time it is asked for.
  const Glyph& glyph(unsigned id) {
    // The entry is made before rendering, so a glyph that fails stays empty and isn't tried again.
    // References into an unordered_map survive later insertions, so the returned one stays usable
    // while other glyphs are added.
    auto [it, added] = m_glyphs.try_emplace(id);
    if (added) render(id, it->second);
    return it->second;
  }

 private:
  void render(unsigned id, Glyph& g) const;

  Face* m_face;
  // Its own FreeType size object, which lets several pixel sizes exist side by side on the one
  // FT_Face.
  FT_Size m_size;
  FontMetrics m_metrics;
  bool m_bold;
  int m_em;
  hb_font_t* m_hb = nullptr;
  std::unordered_map<unsigned, Glyph> m_glyphs;
};

namespace {

struct Face {
  std::string path;
  int index = 0;
  FT_Face face = nullptr;
  std::map<int, std::unique_ptr<SizedFont>> sizes;  // by em height in pixels
};

struct Library {
  FT_Library ft = nullptr;
  // Borrowed from files, which owns the faces, as are the pointers in fallback.
  Face* named[2] = {nullptr, nullptr};  // regular, bold
  // Set once a search has been made, so that a null in named can mean "not found" as well as "not
  // looked for yet".
  bool tried[2] = {false, false};
  std::map<std::pair<std::string, int>, std::unique_ptr<Face>> files;  // by path and index
  std::unordered_map<char32_t, Face*> fallback[2];  // the face found for a character, or null
};

// Made on first use and never deleted, so the Face and SizedFont pointers handed out stay valid
// until the process ends. If FreeType can't start, ft stays null and OpenFace finds nothing.
Library& library() {
  static Library* lib = [] {
    auto* l = new Library;
    if (FT_Init_FreeType(&l->ft) != 0) l->ft = nullptr;
    return l;
  }();
  return *lib;
}

Face* OpenFace(const std::string& path, int index) {
  Library& lib = library();
  if (!lib.ft || path.empty()) return nullptr;
  // One Face for each path and index, so patterns that resolve to the same file share its sizes
  // and glyphs. When opening fails the slot stays empty, and a later call tries the file again.
  auto& slot = lib.files[{path, index}];
  if (!slot) {
    auto face = std::make_unique<Face>();
    if (FT_New_Face(lib.ft, path.c_str(), index, &face->face) != 0) return nullptr;
    face->path = path;
    face->index = index;
    slot = std::move(face);
  }
  return slot.get();
}

FcConfig* Config() {
  // Loaded once; a null result is kept too, and then MatchFace finds nothing.
  static FcConfig* config = FcInitLoadConfigAndFonts();
  return config;
}

// The file fontconfig matches `pattern` with (destroyed here), or null.
Face* MatchFace(FcPattern* pattern, bool needsCharacter, char32_t code) {
  Face* found = nullptr;
  FcConfig* config = Config();
  if (config) {
    // Both substitutions have to be applied before FcFontMatch: they bring in the configured
    // aliases and fill in what the pattern leaves open.
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    if (FcPattern* match = FcFontMatch(config, pattern, &result)) {
      FcChar8* file = nullptr;
      int index = 0;
      FcCharSet* chars = nullptr;
      // FcFontMatch returns the closest font even when it lacks the character asked for, so
      // coverage has to be checked on the match itself.
      const bool covers =
          !needsCharacter || (FcPatternGetCharSet(match, FC_CHARSET, 0, &chars) == FcResultMatch &&
                              FcCharSetHasChar(chars, FcChar32(code)));
      // The file name belongs to match. OpenFace receives it as a std::string, a copy, so
      // destroying match afterwards is harmless.
      if (covers && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file) {
        FcPatternGetInteger(match, FC_INDEX, 0, &index);
        found = OpenFace(reinterpret_cast<const char*>(file), index);
      }
      FcPatternDestroy(match);
    }
  }
  FcPatternDestroy(pattern);
  return found;
}

Face* NamedFace(bool bold) {
  Library& lib = library();
  const int k = bold ? 1 : 0;
  if (!lib.tried[k]) {
    // Marked before the search, so that a failure is remembered and fontconfig isn't asked again
    // for each font.
    lib.tried[k] = true;
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>("Liberation Sans"));
    FcPatternAddString(pattern, FC_STYLE,
                       reinterpret_cast<const FcChar8*>(bold ? "Bold" : "Regular"));
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    // No character is demanded, so if the named family isn't installed the closest match is
    // accepted in its place.
    lib.named[k] = MatchFace(pattern, false, 0);
  }
  return lib.named[k];
}


// A sans-serif face of the same weight that has `code`: fontconfig's best match for a pattern
// that asks for the character. Chinese characters ask for Simplified Chinese forms.
Face* FallbackFace(bool bold, char32_t code) {
  Library& lib = library();
  // The null goes in first and is replaced at the end, so characters that no face has are
  // remembered as well. MatchFace doesn't touch this map, which keeps the iterator valid until
  // then.
  auto [it, added] = lib.fallback[bold ? 1 : 0].try_emplace(code, nullptr);
  if (!added) return it->second;
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>("sans-serif"));
  FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
  FcCharSet* chars = FcCharSetCreate();
  FcCharSetAddChar(chars, FcChar32(code));
  FcPatternAddCharSet(pattern, FC_CHARSET, chars);
  // The pattern holds its own reference to the set, so ours can be released at once; the language
  // set below is handled the same way.
  FcCharSetDestroy(chars);
  if (IsIdeograph(code)) {
    FcLangSet* langs = FcLangSetCreate();
    FcLangSetAdd(langs, reinterpret_cast<const FcChar8*>("zh-cn"));
    FcPatternAddLangSet(pattern, FC_LANG, langs);
    FcLangSetDestroy(langs);
  }
  Face* face = MatchFace(pattern, true, code);
  // The font's own character map has the last word over fontconfig's record of it. Index 0 is the
  // missing-glyph box.
  if (face && FT_Get_Char_Index(face->face, FT_ULong(code)) == 0) face = nullptr;
  it->second = face;
  return face;
}

// Ascent and descent as the classic platform takes them: the font's Windows metrics.
void VerticalUnits(FT_Face face, int& ascent, int& descent) {
  // The two Windows metrics are used only if their sum is above zero; a font with no OS/2 table,
  // or with zeros there, falls back to its general ascender and descender.
  if (const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
      os2 && os2->usWinAscent + os2->usWinDescent > 0) {
    ascent = os2->usWinAscent;
    descent = os2->usWinDescent;
  } else {
    ascent = face->ascender;
    // FreeType gives the descender as a negative number below the baseline; negated, it is a
    // distance like usWinDescent.
    descent = -face->descender;
  }
}

SizedFont* SizeOf(Face* face, bool bold, int em) {
  if (!face) return nullptr;
  // A size that can't be made leaves its slot empty, and the next request tries again.
  auto& slot = face->sizes[em];
  if (!slot) {
    FT_Size size = nullptr;
    if (FT_New_Size(face->face, &size) != 0) return nullptr;
    // FT_New_Size doesn't make the new size active, and FT_Set_Pixel_Sizes changes whichever size
    // is. Without this line it would resize a SizedFont made earlier from the same face.
    FT_Activate_Size(size);
    if (FT_Set_Pixel_Sizes(face->face, 0, FT_UInt(em)) != 0) {
      FT_Done_Size(size);
      return nullptr;
    }
    int ascentUnits = 0, descentUnits = 0;
    VerticalUnits(face->face, ascentUnits, descentUnits);
    // Fonts that aren't scalable may report 0 units per em; 2048 stands in so that the division is
    // defined.
    const double unitsPerEm = face->face->units_per_EM ? face->face->units_per_EM : 2048;
    FontMetrics m;
    // Font units to whole pixels, rounded to nearest: 1900 units at em 16 with 2048 per em is
    // 14.84, so 15.
    m.ascent = int(std::lround(ascentUnits * em / unitsPerEm));
    m.descent = int(std::lround(descentUnits * em / unitsPerEm));
    slot = std::make_unique<SizedFont>(face, size, m, bold, em);
  }
  return slot.get();
}

// The face a character is drawn with: the named one when it has the glyph, else one found for
// it, else the named one (which then draws its missing-glyph box).
SizedFont* FontFor(SizedFont* named, char32_t code) {
  if (named->has(code)) return named;
  // The substitute is opened at the same em as the named font, so the characters match in size.
  if (Face* other = FallbackFace(named->bold(), code))
    if (SizedFont* sized = SizeOf(other, named->bold(), named->em())) return sized;
  return named;
}

hb_unicode_funcs_t* Unicode() {
  static hb_unicode_funcs_t* funcs = hb_unicode_funcs_get_default();
  return funcs;
}

// Characters of no script of their own (spaces, punctuation, digits) and marks take the face
// of the letters around them, so that a word and its spaces shape as one run of one face.
bool TakesNeighboursFace(char32_t c) {
  const hb_script_t script = hb_unicode_script(Unicode(), hb_codepoint_t(c));
  return script == HB_SCRIPT_COMMON || script == HB_SCRIPT_INHERITED ||
         script == HB_SCRIPT_UNKNOWN;
}

// A stretch [begin, end) of the text in reading order, shaped in one go. An odd level means right
// to left.
struct Run {
  int begin = 0;
  int end = 0;
  int level = 0;
  SizedFont* font = nullptr;
};

}  // namespace

SizedFont::SizedFont(Face* face, FT_Size size, FontMetrics metrics, bool bold, int em)
    : m_face(face), m_size(size), m_metrics(metrics), m_bold(bold), m_em(em) {
  // HarfBuzz takes its scale from the face's active size when the font is created, so this size
  // must be active first.
  FT_Activate_Size(m_size);
  // The referenced form holds its own count on the FT_Face until the destructor gives the font
  // back.
  m_hb = hb_ft_font_create_referenced(face->face);
  // Hinted advances, as the glyphs are rendered: whole pixels, as the classic platform has them.
  hb_ft_font_set_load_flags(m_hb, FT_LOAD_DEFAULT | FT_LOAD_TARGET_NORMAL);
}

bool SizedFont::has(char32_t code) const {
  return FT_Get_Char_Index(m_face->face, FT_ULong(code)) != 0;
}

hb_font_t* SizedFont::shaper() const {
  // This lasts only until another size of the same face is activated, so the shaper should be
  // fetched right before each use and not kept across other font calls.
  FT_Activate_Size(m_size);
  return m_hb;
}

void SizedFont::render(unsigned id, Glyph& g) const {
  FT_Face face = m_face->face;
  FT_Activate_Size(m_size);
  // Leaving early here or below keeps g at its zero defaults, the empty glyph that the drawing
  // code passes over.
  if (FT_Load_Glyph(face, id, FT_LOAD_RENDER | FT_LOAD_TARGET_NORMAL) != 0) return;
  const FT_GlyphSlot slot = face->glyph;
  const FT_Bitmap& bm = slot->bitmap;
  // Only 8-bit grey bitmaps fit the coverage table; a glyph that FreeType delivers in another
  // pixel format is left empty.
  if (bm.pixel_mode != FT_PIXEL_MODE_GRAY || bm.width == 0 || bm.rows == 0) return;
  g.left = slot->bitmap_left;
  g.top = slot->bitmap_top;
  g.width = int(bm.width);
  g.rows = int(bm.rows);
  g.coverage.resize(std::size_t(g.width) * std::size_t(g.rows));
  for (int y = 0; y < g.rows; ++y) {
    // Rows in FreeType's bitmap are pitch bytes apart, which can be more than the width, while
    // coverage is packed. With width 5 and pitch 8, row 2 is read at byte 16 and stored at 10.
    const unsigned char* src = bm.buffer + std::ptrdiff_t(y) * bm.pitch;
    std::copy_n(src, g.width, g.coverage.begin() + std::ptrdiff_t(y) * g.width);
  }
}

std::u32string CodePointsOfUtf8(const char* text, int count) {
  std::u32string codes;
  if (!text || count <= 0) return codes;
  codes.reserve(std::size_t(count));
  const auto* bytes = reinterpret_cast<const unsigned char*>(text);
  for (int i = 0; i < count;) {
    // NextUtf8 moves i forward, and the loop has no other step. A negative result becomes U+FFFD,
    // the replacement character, so bad input stays visible instead of vanishing.
    const long code = core::NextUtf8(bytes, count, i);
    codes += code < 0 ? char32_t(0xFFFD) : char32_t(code);
  }
  return codes;
}

bool IsBoldFace(const std::string& face, int weight) {
  std::string lower(face);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return char(std::tolower(c)); });
  // The name must match in full, ignoring case: "ARIAL BOLD" is bold even at weight 400, while a
  // longer name containing it depends on the weight.
  return weight >= 700 || lower == "arial bold";
}

SizedFont* FindFont(bool bold, int height) {
  Face* face = NamedFace(bold);
  if (!face) return nullptr;
  int ascentUnits = 0, descentUnits = 0;
  VerticalUnits(face->face, ascentUnits, descentUnits);
  const double unitsPerEm = face->face->units_per_EM ? face->face->units_per_EM : 2048;
  if (height == 0) height = 16;
  // A negative height is the em size itself, so -16 gives 16. A positive one is the whole cell,
  // ascent plus descent, and is solved for the em: 16 with 2288 units of cell and 2048 per em
  // gives 14.32, so 14.
  int em = height < 0 ? -height
                      : int(std::lround(height * unitsPerEm / double(ascentUnits + descentUnits)));
  em = std::clamp(em, 1, 2000);
  return SizeOf(face, bold, em);
}

FontMetrics MetricsOf(SizedFont* font) {
  return font ? font->metrics() : FontMetrics{};
}

// Wider than the name says: kana, CJK punctuation and fullwidth forms are in these ranges too, and
// FallbackFace asks for Simplified Chinese forms for them as well.
bool IsIdeograph(char32_t c) {
  return (c >= 0x2E80 && c < 0xA000) || (c >= 0xF900 && c < 0xFB00) ||
         (c >= 0xFF00 && c < 0xFFF0) || (c >= 0x20000 && c < 0x32000);
}

bool IsMark(char32_t c) {
  switch (hb_unicode_general_category(Unicode(), hb_codepoint_t(c))) {
    case HB_UNICODE_GENERAL_CATEGORY_NON_SPACING_MARK:
    case HB_UNICODE_GENERAL_CATEGORY_SPACING_MARK:
    case HB_UNICODE_GENERAL_CATEGORY_ENCLOSING_MARK:
      return true;
    default:
      // The zero-width non-joiner and joiner are format characters by category, but count as marks
      // here.
      return c == 0x200C || c == 0x200D;
  }
}

std::string FileOf(SizedFont* font, int* index) {
  if (index) *index = font ? font->face()->index : 0;
  return font ? font->face()->path : std::string();
}

int EmOf(SizedFont* font) {
  return font ? font->em() : 0;
}

bool HasGlyph(SizedFont* font, char32_t code) {
  // A fallback face counts too. FontFor returns the named font when nothing better is found, so
  // its answer still has to be tested for the character.
  return font && FontFor(font, code)->has(code);
}

// The uncached work behind Shape: choose faces, find levels, cut runs, reorder them, shape each
// one. Glyphs come out in display order from left to right, while their clusters still index the
// text as given.
static ShapedLine ShapeNow(SizedFont* font, const char32_t* codes, int count, bool rightToLeft) {
  ShapedLine line;
  if (!font || !codes || count <= 0) return line;
  const std::size_t n = std::size_t(count);

  // The face of each character: letters first, then what takes its neighbours' face.
  std::vector<SizedFont*> faces(n, nullptr);
  for (std::size_t i = 0; i < n; ++i)
    if (!TakesNeighboursFace(codes[i])) faces[i] = FontFor(font, codes[i]);
  for (std::size_t i = 0; i < n; ++i) {
    if (faces[i]) continue;
    SizedFont* before = nullptr;
    // Only letters settled by the first pass count as neighbours, not characters this loop has
    // just filled in. The nearest one before wins; the search forwards runs only when there is
    // none, as for an opening quote at the start of a line.
    for (std::size_t k = i; k-- > 0;)
      if (faces[k] && !TakesNeighboursFace(codes[k])) {
        before = faces[k];
        break;
      }
    SizedFont* after = nullptr;
    for (std::size_t k = i + 1; k < n && !before; ++k)
      if (faces[k] && !TakesNeighboursFace(codes[k])) {
        after = faces[k];
        break;
      }
    SizedFont* neighbour = before ? before : after;
    // A neighbour's face that lacks the character isn't forced on it. FontFor returns at least the
    // named font, so no entry is null after this loop.
    faces[i] = neighbour && neighbour->has(codes[i]) ? neighbour : FontFor(font, codes[i]);
  }

  // Embedding levels by the bidirectional algorithm (the book's texts hold no explicit
  // embeddings, so spaces at a line's end already take the paragraph's level).
  std::vector<FriBidiChar> chars(codes, codes + n);
  std::vector<FriBidiCharType> types(n);
  std::vector<FriBidiBracketType> brackets(n);
  std::vector<FriBidiLevel> levels(n, 0);
  fribidi_get_bidi_types(chars.data(), FriBidiStrIndex(n), types.data());
  fribidi_get_bracket_types(chars.data(), FriBidiStrIndex(n), types.data(), brackets.data());
  FriBidiParType direction = rightToLeft ? FRIBIDI_PAR_RTL : FRIBIDI_PAR_LTR;
  const int base = rightToLeft ? 1 : 0;
  // FriBidi returns the highest level plus one, so 0 means failure; the line is then treated as
  // running in the one base direction.
  if (fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), FriBidiStrIndex(n),
                                          &direction, levels.data()) == 0)
    std::fill(levels.begin(), levels.end(), FriBidiLevel(base));

  // Runs of one face, one level and one script.
  std::vector<Run> runs;
  hb_script_t runScript = HB_SCRIPT_COMMON;
  for (std::size_t i = 0; i < n; ++i) {
    const hb_script_t script = hb_unicode_script(Unicode(), hb_codepoint_t(codes[i]));
    const bool own = !TakesNeighboursFace(codes[i]);
    // HB_SCRIPT_COMMON stands for "no letter seen in this run yet". Spaces and digits don't split
    // on script and stay with what came before: in a Latin word, a number and a Cyrillic word of
    // one face and level, the cut falls at the first Cyrillic letter.
    const bool split = runs.empty() || runs.back().level != levels[i] ||
                       runs.back().font != faces[i] ||
                       (own && runScript != HB_SCRIPT_COMMON && script != runScript);
    if (split) {
      runs.push_back({int(i), int(i), levels[i], faces[i]});
      runScript = HB_SCRIPT_COMMON;
    }
    if (own) runScript = script;
    runs.back().end = int(i) + 1;
  }

  // Reordered for display: from the highest level down to the lowest odd one, each sequence of
  // runs at that level or above is reversed.
  int highest = 0, lowestOdd = 255;
  for (const Run& r : runs) {
    highest = std::max(highest, r.level);
    if (r.level % 2) lowestOdd = std::min(lowestOdd, r.level);
  }
  // Runs A B C D at levels 0 1 2 1: level 2 reverses C alone, level 1 then reverses B C D, and the
  // line shows as A D C B.
  for (int level = highest; level >= lowestOdd && level > 0; --level) {
    for (std::size_t i = 0; i < runs.size();) {
      if (runs[i].level < level) {
        ++i;
        continue;
      }
      std::size_t j = i;
      while (j < runs.size() && runs[j].level >= level) ++j;
      std::reverse(runs.begin() + std::ptrdiff_t(i), runs.begin() + std::ptrdiff_t(j));
      i = j;
    }
  }

  hb_buffer_t* buffer = hb_buffer_create();
  // Carried across runs unrounded, so rounding errors don't add up along the line.
  long pen = 0;  // 26.6
  for (const Run& r : runs) {
    hb_buffer_clear_contents(buffer);
    // The whole text is passed with the run's range inside it. HarfBuzz can then see the letters
    // on either side, and clusters are positions in the full text, which DrawShaped compares with
    // its underlined list.
    hb_buffer_add_utf32(buffer, reinterpret_cast<const std::uint32_t*>(codes), count,
                        unsigned(r.begin), r.end - r.begin);
    hb_buffer_guess_segment_properties(buffer);
    // The guess supplies script and language, but the direction has to follow the run's bidi
    // level, which depends on the text around it.
    hb_buffer_set_direction(buffer, r.level % 2 ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
    // The named face spaces its letters as the classic platform does, without pair kerning (so
    // a Latin text keeps its width and pixels); the faces found for other scripts shape with all
    // their features.
    static const hb_feature_t kNoKerning = {HB_TAG('k', 'e', 'r', 'n'), 0, HB_FEATURE_GLOBAL_START,
                                            HB_FEATURE_GLOBAL_END};
    const bool named = r.font->face() == NamedFace(r.font->bold());
    // shaper() makes this run's size active right before shaping; consecutive runs may use
    // different fonts.
    hb_shape(r.font->shaper(), buffer, named ? &kNoKerning : nullptr, named ? 1 : 0);
    unsigned glyphCount = 0;
    const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer, &glyphCount);
    const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer, &glyphCount);
    for (unsigned g = 0; g < glyphCount; ++g) {
      PlacedGlyph placed;
      placed.font = r.font;
      placed.glyph = info[g].codepoint;
      placed.cluster = int(info[g].cluster);
      placed.x = int(std::lround((pen + pos[g].x_offset) / 64.0));
      placed.y = int(std::lround(pos[g].y_offset / 64.0));
      const long next = pen + pos[g].x_advance;
      // The difference of two rounded positions, not the rounded advance, so the advances add up
      // to line.width. Two glyphs of 10.5 pixels get 11 and 10, total 21, where rounding each
      // would give 22.
      placed.advance = int(std::lround(next / 64.0)) - int(std::lround(pen / 64.0));
      pen = next;
      line.glyphs.push_back(placed);
    }
  }
  hb_buffer_destroy(buffer);
  line.width = int(std::lround(pen / 64.0));
  return line;
}

ShapedLine Shape(SizedFont* font, const char32_t* codes, int count, bool rightToLeft) {
  if (!font || !codes || count <= 0) return {};
  // The same texts are drawn again and again (every paint of a dialog, every frame the chooser
  // scrolls), and measured before they are drawn: each line is shaped once. The cache is
  // emptied when it grows past what a few screens of texts need.
  struct Key {
    // Compared by address, which works because a SizedFont stays in place once made.
    SizedFont* font;
    bool rightToLeft;
    std::u32string text;
    bool operator==(const Key&) const = default;
  };
  struct Hash {
    std::size_t operator()(const Key& k) const {
      return std::hash<std::u32string>()(k.text) ^ (std::hash<const void*>()(k.font) << 1) ^
             std::size_t(k.rightToLeft);
    }
  };
  static std::mutex mutex;
  static std::unordered_map<Key, ShapedLine, Hash> cache;
  constexpr std::size_t kMostLines = 2048;
  Key key{font, rightToLeft, std::u32string(codes, std::size_t(count))};
  // Held through ShapeNow as well, so two lines are never shaped at once; shaping changes the
  // active size of shared faces and fills their tables.
  std::lock_guard lock(mutex);
  // The caller gets a copy, so a line in use isn't affected when the cache is emptied later.
  if (auto found = cache.find(key); found != cache.end()) return found->second;
  if (cache.size() >= kMostLines) cache.clear();
  ShapedLine line = ShapeNow(font, codes, count, rightToLeft);
  cache.emplace(std::move(key), line);
  return line;
}

int MeasureCodes(SizedFont* font, const char32_t* codes, int count, bool rightToLeft) {
  // Measuring fills the same cache, so drawing the text afterwards usually finds it shaped
  // already.
  return Shape(font, codes, count, rightToLeft).width;
}

core::IRect InkOf(SizedFont* font, const ShapedLine& line, int x, int y) {
  core::IRect ink{0, 0, 0, 0};
  if (!font) return ink;
  // y is the top of the line, and font serves only for the baseline. Bitmaps come from each
  // glyph's own font, which may be a fallback, so mixed faces share one baseline.
  const int baseline = y + font->metrics().ascent;
  bool any = false;
  for (const PlacedGlyph& p : line.glyphs) {
    const Glyph& gl = p.font->glyph(p.glyph);
    if (gl.width == 0 || gl.rows == 0) continue;
    // Offsets and bearings point upwards while surface rows grow downwards, hence the
    // subtractions. With x = 10, p.x = 5, left = 1 and width = 7, the ink spans 16 to 23.
    const core::IRect r{x + p.x + gl.left, baseline - p.y - gl.top, x + p.x + gl.left + gl.width,
                        baseline - p.y - gl.top + gl.rows};
    // The first box replaces the empty one; joining it with {0, 0, 0, 0} would stretch the result
    // to the surface's origin. A line without ink returns that empty box.
    if (!any) {
      ink = r;
      any = true;
    } else {
      ink = {std::min(ink.left, r.left), std::min(ink.top, r.top), std::max(ink.right, r.right),
             std::max(ink.bottom, r.bottom)};
    }
  }
  return ink;
}

void DrawShaped(core::Surface& dest, SizedFont* font, const ShapedLine& line, int x, int y,
                std::uint32_t pixel, const core::IRect& clip, const std::vector<int>& underlined) {
  if (!font) return;
  const core::IRect area = core::Intersect(dest.bounds(), clip);
  if (area.empty()) return;
  const int baseline = y + font->metrics().ascent;
  const std::uint32_t r = (pixel >> 16) & 0xFF, g = (pixel >> 8) & 0xFF, b = pixel & 0xFF;
  // Follows the advances, apart from p.x, which includes the shaping offset. It marks the cell
  // that an underline fills.
  int pen = x;
  for (const PlacedGlyph& p : line.glyphs) {
    const Glyph& gl = p.font->glyph(p.glyph);
    const int gx = x + p.x + gl.left, gy = baseline - p.y - gl.top;
    // The glyph's box is cut to the area before the loops, so the pixels inside need no bounds
    // test. An empty glyph gives an empty range.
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
          // Adding 127 rounds to nearest: 200 over 0 at coverage 99 gives 19927 / 255 = 78, where
          // plain truncation of 77.65 would give 77.
          return (fg * a + bg * (255 - a) + 127) / 255;
        };
        out[px] =
            (mix(r, (d >> 16) & 0xFF) << 16) | (mix(g, (d >> 8) & 0xFF) << 8) | mix(b, d & 0xFF);
      }
    }
    // Each glyph of a listed cluster is underlined across its advance, so a base letter and its
    // marks share one line. A character merged into an earlier cluster has no glyph with its own
    // index to match.
    if (std::find(underlined.begin(), underlined.end(), p.cluster) != underlined.end()) {
      const int uy = baseline + 1;
      if (uy >= area.top && uy < area.bottom)
        for (int px = std::max(pen, area.left); px < std::min(pen + p.advance, area.right); ++px)
          dest.at(px, uy) = pixel;
    }
    // Reached for glyphs without ink too; skipping them would shift the underlines that follow a
    // space.
    pen += p.advance;
  }
}

}  // namespace platform::gdi
