// The words lettered on the artwork: each in its box, at the design's size in English, smaller
// but still inside the box when a language makes it longer, a pressed button's two pixels lower,
// and the page's title inside the plate's band.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "paintwick_version.h"
#include "platform/core/surface.h"
#include "platform/gdi/objects.h"
#include "platform/gdi/text_watch.h"
#include "screen/art_words.h"
#include "screen/screen.h"
#include "shell/shell.h"

namespace {

constexpr COLORREF kBlank = RGB(1, 2, 3);  // a colour no lettering uses

// A memory DC holding a blank picture, its ink read back as a list of the points it touched.
class CANVAS {
 public:
  CANVAS(int width, int height) : m_width(width), m_height(height) {
    m_hdc = CreateCompatibleDC(nullptr);
    m_bitmap = CreateCompatibleBitmap(m_hdc, width, height);
    m_previous = SelectObject(m_hdc, m_bitmap);
    HBRUSH blank = CreateSolidBrush(kBlank);
    RECT all = {0, 0, width, height};
    FillRect(m_hdc, &all, blank);
    DeleteObject(blank);
  }
  ~CANVAS() {
    SelectObject(m_hdc, m_previous);
    DeleteObject(m_bitmap);
    DeleteDC(m_hdc);
  }
  CANVAS(const CANVAS&) = delete;
  CANVAS& operator=(const CANVAS&) = delete;
  HDC Dc() const { return m_hdc; }
  // The smallest rectangle holding every pixel that is not blank (or, given the letters' and
  // the outline's colours, every pixel nearer the letters' than the outline's and the blank);
  // empty when there is none.
  RECT Ink(std::optional<std::pair<COLORREF, COLORREF>> letters = std::nullopt) const {
    auto distance = [](COLORREF a, COLORREF b) {
      const int r = GetRValue(a) - GetRValue(b), g = GetGValue(a) - GetGValue(b),
                bl = GetBValue(a) - GetBValue(b);
      return r * r + g * g + bl * bl;
    };
    auto isInk = [&](COLORREF pixel) {
      if (!letters) return pixel != kBlank;
      const int near = distance(pixel, letters->first);
      return near < distance(pixel, letters->second) && near < distance(pixel, kBlank);
    };
    RECT ink = {m_width, m_height, 0, 0};
    for (int y = 0; y < m_height; ++y)
      for (int x = 0; x < m_width; ++x)
        if (isInk(GetPixel(m_hdc, x, y) & 0xFFFFFF)) {
          ink = {std::min<LONG>(ink.left, x), std::min<LONG>(ink.top, y),
                 std::max<LONG>(ink.right, x + 1), std::max<LONG>(ink.bottom, y + 1)};
        }
    return ink;
  }

 private:
  int m_width, m_height;
  HDC m_hdc;
  HBITMAP m_bitmap;
  HGDIOBJ m_previous;
};

bool Inside(const RECT& ink, const RECT& place) {
  return ink.left >= place.left && ink.top >= place.top && ink.right <= place.right &&
         ink.bottom <= place.bottom;
}

// How far a word's drawing may reach past its box: the outline, and for the goodbye its rings
// and its letters' bounce (the design's 28% and 10% pens of a 96-pixel word, and 3 pixels).
int Reach(const ART_WORDS& words) {
  if (words.look == LETTERS_BOUNCY) return words.size * 14 / 100 + words.size / 32;
  return words.outline;
}

// The canvas margin round a word's box, so that ink beyond the reach shows.
constexpr int kMargin = 40;

// The ink of one word lettered alone on a blank canvas with room round it (only the pixels of
// `only`, when given).
RECT Drawn(const ART_WORDS& words, bool pressed, bool lettersOnly = false) {
  CANVAS canvas(words.box.right + 2 * kMargin, words.box.bottom + 2 * kMargin);
  LetterArtWord(canvas.Dc(), words, pressed, kMargin, kMargin);
  if (!lettersOnly) return canvas.Ink();
  auto colour = [](unsigned rgb) { return RGB(rgb >> 16 & 255, rgb >> 8 & 255, rgb & 255); };
  return canvas.Ink(std::pair{colour(words.ink), colour(words.edge)});
}

std::string Described(const ART_WORDS& words) {
  return std::string(words.picture) + " " + EnglishText(words.word);
}

TEST(Lettering, EveryArtWordFitsItsBoxAtTheDesignSizeInEnglish) {
  // The box is the English word's place: at the design's size it fits, so English is never
  // made smaller than it was painted.
  SelectTextLanguage(LANGUAGE_ENGLISH);
  for (const ART_WORDS& words : aArtWords) {
    HDC hdc = CreateCompatibleDC(nullptr);
    HFONT font = CreateFontA(-words.size, 0, 0, 0, words.bold ? FW_BOLD : FW_NORMAL, 0, 0, 0, 0, 0,
                             0, 0, 0, words.bold ? "arial bold" : "arial");
    HGDIOBJ old = SelectObject(hdc, font);
    std::string english = EnglishText(words.word);
    if (words.fill) english.replace(english.find("%s"), 2, words.fill);
    std::erase(english, '&');
    std::u16string word(english.size() + 1, u'\0');
    word.resize(std::size_t(MultiByteToWideChar(CP_UTF8, 0, english.c_str(), -1, word.data(),
                                                int(word.size())) -
                            1));
    SIZE size{};
    GetTextExtentPoint32W(hdc, word.c_str(), static_cast<int>(word.size()), &size);
    // The goodbye's letters stand one pixel apart.
    const int width = size.cx + (words.look == LETTERS_BOUNCY ? int(word.size()) : 0);
    EXPECT_LE(width, words.box.right - words.box.left) << Described(words);
    SelectObject(hdc, old);
    DeleteObject(font);
    DeleteDC(hdc);
  }
}

// Every word stays inside its box and its reach, in English and in the marker language, whose
// words are longer (a '~' before each): a longer translation is made smaller, never spilled.
class LetteringIn : public testing::TestWithParam<TEXT_LANGUAGE> {};

TEST_P(LetteringIn, EveryArtWordStaysInsideItsBox) {
  SelectTextLanguage(GetParam());
  for (const ART_WORDS& words : aArtWords) {
    const int reach = Reach(words);
    const RECT place = {kMargin + words.box.left - reach, kMargin + words.box.top - reach,
                        kMargin + words.box.right + reach, kMargin + words.box.bottom + reach};
    const RECT ink = Drawn(words, false);
    EXPECT_LT(ink.left, ink.right) << Described(words) << ": nothing lettered";
    EXPECT_TRUE(Inside(ink, place))
        << Described(words) << ": ink " << ink.left << "," << ink.top << " to " << ink.right
        << "," << ink.bottom << " outside " << place.left << "," << place.top << " to "
        << place.right << "," << place.bottom;
    if (words.look == LETTERS_BOUNCY) continue;  // its letters are of six colours
    // The letters themselves (drawn more in their colour than in the outline's) lie in the box.
    const RECT solid = Drawn(words, false, true);
    const RECT box = {kMargin + words.box.left, kMargin + words.box.top,
                      kMargin + words.box.right, kMargin + words.box.bottom};
    EXPECT_LT(solid.left, solid.right) << Described(words) << ": no solid letters";
    EXPECT_TRUE(Inside(solid, box)) << Described(words) << ": letters from " << solid.left
                                    << " to " << solid.right << ", box " << box.left << " to "
                                    << box.right;
  }
  SelectTextLanguage(LANGUAGE_ENGLISH);
}

INSTANTIATE_TEST_SUITE_P(Lettering, LetteringIn,
                         testing::Values(LANGUAGE_ENGLISH, LANGUAGE_MARKER),
                         [](const testing::TestParamInfo<TEXT_LANGUAGE>& info) {
                           return info.param == LANGUAGE_ENGLISH ? "English" : "MarkerLanguage";
                         });

// A word longer than its box (here: the box made narrower, to three fifths of the English
// word's place, as a longer translation would find it) is made smaller until it fits.
TEST(Lettering, AWordLongerThanItsBoxIsMadeSmallerToFit) {
  for (ART_WORDS words : aArtWords) {
    if (words.look == LETTERS_BOUNCY) continue;  // its letters are of six colours
    const int width = words.box.right - words.box.left, cut = width / 5;
    words.box.left += cut;
    words.box.right -= cut;
    const RECT solid = Drawn(words, false, true);
    const RECT box = {kMargin + words.box.left, kMargin + words.box.top,
                      kMargin + words.box.right, kMargin + words.box.bottom};
    EXPECT_LT(solid.left, solid.right) << Described(words) << ": no solid letters";
    // Whole: not cut at the box's ends (a word cut there has letters up to both ends, or to
    // the right one when it starts at the left).
    EXPECT_TRUE(Inside(solid, box) && (words.fromLeft ? solid.right < box.right
                                                      : solid.left > box.left ||
                                                            solid.right < box.right))
        << Described(words) << ": letters from " << solid.left << " to " << solid.right
        << ", box " << box.left << " to " << box.right;
  }
}

TEST(Lettering, APressedButtonsWordLiesTwoPixelsLower) {
  for (const ART_WORDS& words : aArtWords) {
    if (!words.pressed) continue;
    const RECT raised = Drawn(words, false), pressed = Drawn(words, true);
    EXPECT_EQ(pressed.top, raised.top + 2) << words.picture;
    EXPECT_EQ(pressed.bottom, raised.bottom + 2) << words.picture;
    EXPECT_EQ(pressed.left, raised.left) << words.picture;
    EXPECT_EQ(pressed.right, raised.right) << words.picture;
  }
}

std::vector<std::u32string> seen;
void Keep(const platform::gdi::DrawnText& text) {
  seen.emplace_back(text.run);
}

TEST(Lettering, ButtonsShowTheirNamesWithoutKeyMarksAndTheNoticeItsVersion) {
  seen.clear();
  platform::gdi::WatchTextRuns(Keep);
  CANVAS canvas(400, 100);
  LetterArtWords(canvas.Dc(), "AboutDown", 0, 0);
  LetterArtWords(canvas.Dc(), "CopyRight", 0, 0);
  platform::gdi::WatchTextRuns(nullptr);
  auto has = [](const std::u32string& wanted) {
    for (const auto& run : seen)
      if (run == wanted) return true;
    return false;
  };
  EXPECT_TRUE(has(U"About"));
  EXPECT_FALSE(has(U"&About"));
  std::u32string version = U"Paintwick 7\u00A0 \u2022\u00A0 Version ";
  for (const char* p = PAINTWICK_VERSION; *p; ++p) version += char32_t(*p);
  EXPECT_TRUE(has(version));
}

TEST(Lettering, ATitleTooLongForThePlateIsMadeSmallerToShowWhole) {
  const RECT band = {20, 20, 144, 34};  // the plate's band, 124 x 14
  // Short, as long as the design's, and too long for 10 pixels (made smaller): each whole, with
  // plate left at both ends. The longest is cut at the band's ends at the least size.
  for (const char* title : {"Cat", "Computer Game", "Grandma's big red tractor"}) {
    CANVAS canvas(164, 54);
    LetterTitle(canvas.Dc(), title, band, 10, RGB(77, 41, 15));
    const RECT ink = canvas.Ink();
    EXPECT_GT(ink.left, band.left) << title;
    EXPECT_LT(ink.right, band.right) << title;
    EXPECT_GE(ink.top, band.top) << title;
    EXPECT_LE(ink.bottom, band.bottom) << title;
  }
  CANVAS canvas(164, 54);
  LetterTitle(canvas.Dc(), "Grandma's big red tractor and all the hay bales", band, 10, 0);
  EXPECT_TRUE(Inside(canvas.Ink(), band));
}

}  // namespace
