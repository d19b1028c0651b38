// Every word the book puts on the screen comes from its catalogue of texts: the whole book runs
// in the marker pseudo-language, through the colouring screen, the Info dialog and the About
// box, the print dialog, an own page without a title of its own, a missing page's message box,
// the page chooser and the closing screen, the words lettered on the artwork among them (the
// buttons', the intro's notice, the title plate's, the goodbye's) (and again in the long
// pseudo-language, in German and in French, whose words must be drawn whole), and every run of
// text the drawing calls draw must show the marker at the front of each of its words. A literal
// that bypasses the catalogue (in the program or in the platform) has no marker and fails here.
// The same walk, with every text as it is and 40 % longer, checks that every text drawn into a
// box stays inside it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "app/app_internal.h"
#include "app/parents_corner.h"
#include "pages/pages.h"
#include "platform/core/utf8.h"
#include "platform/gdi/text_watch.h"
#include "platform/printing/destination.h"
#include "platform/printing/pdf/pdf.h"
#include "platform/printing/png/png.h"
#include "screen/own_pages_corner.h"
#include "screen/screen.h"
#include "settings/settings.h"
#include "shell/shell.h"
#include "tests/support/book_folder.h"
#include "tests/support/book_run.h"
#include "tests/support/page_file.h"

namespace {

using platform::headless::HeadlessHost;
namespace fs = std::filesystem;
namespace printing = platform::printing;

struct RUN {
  std::string text;  // UTF-8, as the catalogue spells it
  bool boxed;
  platform::core::IRect box, ink;
};

std::mutex runsMutex;
std::vector<RUN> runs;

void KeepRun(const platform::gdi::DrawnText& drawn) {
  RUN run{{}, drawn.boxed, drawn.box, drawn.ink};
  for (const char32_t c : drawn.run) platform::core::AppendUtf8(run.text, c);
  std::lock_guard lock(runsMutex);
  runs.push_back(std::move(run));
}

std::vector<RUN> Runs() {
  std::lock_guard lock(runsMutex);
  return runs;
}

std::vector<std::string> Texts(const std::vector<RUN>& all) {
  std::vector<std::string> texts;
  for (const RUN& run : all) texts.push_back(run.text);
  return texts;
}

// Names that are the book's data, not its words: they are drawn as they are.
std::vector<std::string> dataWords;

// The words of `run` that do not begin with the marker.
std::vector<std::string> UnmarkedWords(const std::string& run) {
  std::vector<std::string> unmarked;
  std::size_t at = 0;
  while (at < run.size()) {
    const std::size_t end = run.find_first_of(" \n", at);
    const std::string word = run.substr(at, end == std::string::npos ? end : end - at);
    const bool data = std::find(dataWords.begin(), dataWords.end(), word) != dataWords.end();
    if (!word.empty() && word[0] != TEXT_MARKER && !data) unmarked.push_back(word);
    if (end == std::string::npos) break;
    at = end + 1;
  }
  return unmarked;
}

// The three numbers the door shows, read off the words it drew from run `from` on: each plate's
// word is the catalogue's word of one digit (the first line of it, should it be wrapped).
std::string NumbersDrawnSince(std::size_t from) {
  const std::vector<RUN> all = Runs();
  std::string digits;
  for (std::size_t i = from; i < all.size() && digits.size() < 3; ++i)
    for (int d = 0; d < 10; ++d)
      if (all[i].text.rfind(Text(static_cast<TEXT_ID>(IDS_DIGIT_0 + d)), 0) == 0) {
        digits += static_cast<char>('0' + d);
        break;
      }
  return digits;
}

// Whether a run from `from` on begins with the first word of `id` (the walks that lengthen
// every word on the way to the screen lengthen it at its end).
bool DrawnSince(std::size_t from, TEXT_ID id) {
  const std::string text = Text(id), first = text.substr(0, text.find(' '));
  const std::vector<RUN> all = Runs();
  for (std::size_t i = from; i < all.size(); ++i)
    if (all[i].text.rfind(first, 0) == 0) return true;
  return false;
}

bool DialogUp() {
  return GetActiveWindow() != hWndMain && GetActiveWindow() != nullptr;
}

bool Contains(const std::vector<std::string>& all, const std::string& wanted) {
  for (const std::string& run : all)
    if (run == wanted) return true;
  return false;
}

// The languages the whole book is run in. The pseudo-languages mark every word, so a word
// drawn without its marker came from elsewhere; the long one also carries accented letters
// through every place words are drawn, and German is a real catalogue read through libintl.
struct WORDS_CASE {
  const char* name;
  void (*select)();
  bool marked;
  std::vector<std::string> expected;  // words of the language the design gives, drawn whole
};

const WORDS_CASE kWordsCases[] = {
    {"Marker",
     [] { SelectTextLanguage(LANGUAGE_MARKER); },
     true,
     {"~The ~file ~dollhous.pw7 ~is ~missing.", "~My ~Own ~Page", "~Stuffed ~Animals",
      "~Paintwick", "~OK", "~Happy ~colouring!", "~Where ~shall ~the ~page ~go?",
      "~Save ~as ~picture ~(in ~your ~Pictures ~folder)", "~Print", "~Cancel", "~Our ~own ~pages",
      "~not ~coloured ~yet", "~Add ~a ~picture", "~Add ~this ~picture",
      // The words lettered on the artwork: the buttons' (a dialog button's without its key
      // mark), the intro's notice, the title plate's and the closing screen's.
      "~Quit", "~Clear", "~Info", "~Up", "~Down", "~About", "~Printing ~Options", "~Done",
      "~Bye!", "~Computer ~Game", "~\u00a9 ~2026 ~The ~Paintwick ~team. ~Happy ~colouring!",
      "~Bye-bye!", "~Come ~back ~soon ~and ~colour ~again!",
      // The door and the parent's corner, a row locked by the administrator among them.
      "~For ~grown-ups", "~The ~parent's ~corner", "~Language", "~English",
      "~~On ~(set ~by ~the ~administrator)"}},
    // Its accented words are drawn whole once the drawing takes UTF-8; until then the marker
    // still shows that each of them reached the screen from the catalogue.
    {"Long", [] { SelectTextLanguage(LANGUAGE_LONG); }, true, {}},
    {"German",
     [] { SelectBookLanguage("de", PW_BUILD_LOCALE_DIR); },
     false,
     {"Die Datei dollhous.pw7 fehlt.", "Meine eigene Seite", "Kuscheltiere", "Paintwick", "OK",
      "Viel Spaß beim Malen!", "Wohin soll die Seite?",
      "Als Bild speichern (im Ordner Bilder)", "Drucken", "Abbrechen", "Sprache", "Deutsch"}},
    // French: its accents and no-break spaces reach the About box and the print dialog intact.
    {"French",
     [] { SelectBookLanguage("fr", PW_BUILD_LOCALE_DIR); },
     false,
     {"Le fichier dollhous.pw7 est introuvable.", "Ma page à moi", "Peluches",
      "Bon coloriage\u00a0!", "Où envoyer la page\u00a0?",
      "Enregistrer en image (dans votre dossier Images)", "Imprimer", "Annuler"}},
};

// A printer whose name (the printing system's, not the book's) is longer than the print dialog
// can show on one line even at its widest.
class LongNamedPrinter final : public printing::Destination {
 public:
  std::string name() const override {
    return "Farblaserdrucker im Kinderzimmer \xC3\xBC" "ber der Treppe, zweites Fach links, "
           "bitte nur dickes Papier einlegen";
  }
  printing::PageSetup page_setup() const override {
    return printing::PageSetupForPaper(8.5, 11.0, 30);
  }
  bool submit(const platform::core::Surface&, const printing::PageSetup&,
              const printing::Document&, const std::function<void()>&, std::string&,
              std::string&) override {
    return true;
  }
};

// How the book is walked through: in which language, every text `longer` percent longer, with a printer of a long
// name too, read right to left.
struct WALK {
  void (*select)() = [] { SelectTextLanguage(LANGUAGE_MARKER); };
  int longer = 0;
  bool longPrinter = false;
  bool rightToLeft = false;
  bool ownPages = false;  // through the parent's own pages and their pictures view too
};

// Runs the whole book (in the marker pseudo-language unless told) through every place words are drawn in, and
// hands every run of text drawn to `check`.
void RunThroughTheBook(const WALK& walk, const std::function<void(const std::vector<RUN>&)>& check) {
  const bool longPrinter = walk.longPrinter;
  {
    std::lock_guard lock(runsMutex);
    runs.clear();
  }
  book::BOOK_FOLDER dir;
  book::WriteDrawings(dir, {0, 2, 3, 4, 5});  // the Doll House is missing: a message box
  book::PAGE_BITS own;
  own.Box(100, 100, 300, 300);
  book::WritePage(dir / "own-001.pw7", own, 1);  // no title: the plate says the catalogue's
  const fs::path folder = dir / "Saved";
  fs::create_directories(folder);
  // The own pages' screen shows the page's file name, and the Pictures folder (empty) by name.
  const fs::path pictures = dir / "Pictures";
  fs::create_directories(pictures);
  setenv("XDG_PICTURES_DIR", pictures.c_str(), 1);
  setenv("XDG_DOCUMENTS_DIR", folder.c_str(), 1);  // where a saved page goes
  // The door's keypad and the numbers typed on it, and the volumes, are shown as numbers.
  dataWords = {"own-001.pw7", pictures.string(), pictures.string() + ".", "_", "100"};
  for (char d = '0'; d <= '9'; ++d) dataWords.push_back(std::string(1, d));
  const bool ownPages = walk.ownPages;

  const int status = book::RunBook(
      dir,
      [&](HeadlessHost& host, book::Script& script) {
        walk.select();
        SetTextReadingOrder(walk.rightToLeft);
        platform::gdi::LengthenTexts(walk.longer);
        platform::gdi::WatchTextRuns(KeepRun);
        printing::InstallDestinationSource([longPrinter] {
          std::vector<std::unique_ptr<printing::Destination>> destinations;
          if (longPrinter) destinations.push_back(std::make_unique<LongNamedPrinter>());
          destinations.push_back(printing::pdf::SaveAsPdf());
          destinations.push_back(printing::png::SaveAsPicture());
          return destinations;
        });
        static HWND info;
        script.When(book::OnIntro, book::LeaveTheIntro)
            .When(book::OnColouringScreen, [] { PostMessageA(hWndMain, WM_COMMAND, IDM_INFO, 0); })
            .When(DialogUp,
                  [] {
                    info = GetActiveWindow();
                    PostMessageA(info, WM_COMMAND, 110, 0);  // About
                  })
            .When([] { return DialogUp() && GetActiveWindow() != info; },
                  [&host] { host.key(VK_ESCAPE); })
            .When([] { return GetActiveWindow() == info; }, [&host] { host.key(VK_ESCAPE); })
            .When([] { return book::OnColouringScreen() && !DialogUp(); },
                  [&host] { host.type("p"); })
            .When(DialogUp, [&host] { host.key(VK_ESCAPE); })
            .When([] { return book::OnColouringScreen() && !DialogUp(); },
                  [&host] { host.key(VK_PRIOR); })  // from the first page to the own page
            .When([] { return book::OnColouringScreen() && nCurrentPage >= PAGE_COUNT; },
                  [&host] { host.key(VK_NEXT); })
            .When([] { return book::OnColouringScreen() && nCurrentPage == 0; },
                  [&host] { host.key(VK_NEXT); })  // the Doll House's box, then the Farm Set
            .When([] { return book::OnColouringScreen() && nCurrentPage == 2; },
                  [&host] { host.key(VK_HOME); })  // the page chooser, every title drawn
            .When([] { return PageChooserShown() != 0; }, [&host] { host.key(VK_ESCAPE); });
        if (ownPages)
          script
              .When([] { return book::OnColouringScreen() && !PageChooserShown(); },
                    [] { PostMessageA(hWndMain, WM_COMMAND, IDM_OPEN_OWN_PAGES, 0); })
              .When([] { return OwnPagesCornerShown() != 0; },
                    [&host] { host.key(VK_INSERT); })  // the pictures, of which there are none
              .When([] { return OwnPagesCornerShown() != 0; }, [&host] { host.key(VK_ESCAPE); })
              .When([] { return OwnPagesCornerShown() != 0; }, [&host] { host.key(VK_ESCAPE); });
        // The door, through it with the numbers it shows in words, and the corner: every row,
        // one locked by the administrator, and a change that the missing settings file keeps
        // for the session only, which the corner says under its rows.
        static std::size_t doorFrom = 0;
        script
            .When([] { return book::OnColouringScreen() && !PageChooserShown() && !OwnPagesCornerShown(); },
                  [] {
                    SetBookSettings(BookSettings(), {"music"});
                    doorFrom = Runs().size();
                    OpenParentsDoor(hWndMain);
                  })
            .When([] { return NumbersDrawnSince(doorFrom).size() == 3; },
                  [&host] { host.type(NumbersDrawnSince(doorFrom)); })
            .When([] { return DrawnSince(doorFrom, IDS_CORNER_LANGUAGE); },
                  [&host] {
                    for (int row = 0; row < 5; ++row) host.key(VK_DOWN);  // to the scaling
                    host.key(VK_RETURN);
                  })
            .When([] { return DrawnSince(doorFrom, IDS_CORNER_NO_FILE); },
                  [&host] { host.key(VK_ESCAPE); });
        script.When(
            [] {
              return book::OnColouringScreen() && !PageChooserShown() && !OwnPagesCornerShown() &&
                     !ParentsCornerShown();
            },
            [] { PostMessageA(hWndMain, WM_COMMAND, IDM_QUIT, 0); });
        book::EndOnClosingScreen(host, script);
      },
      book::END::BY_THE_STEPS,
      [&check](HeadlessHost& host, book::Script& script) {
        EXPECT_TRUE(script.Done());
        platform::gdi::WatchTextRuns(nullptr);
        platform::gdi::LengthenTexts(0);
        ASSERT_FALSE(host.message_boxes().empty());
        check(Runs());
      });
  EXPECT_EQ(status, 0);
  SelectTextLanguage(LANGUAGE_ENGLISH);
  SetTextReadingOrder(false);
  fs::remove_all(dir);
}


class EveryWord : public testing::TestWithParam<WORDS_CASE> {};

TEST_P(EveryWord, ComesFromTheCatalogue) {
  const WORDS_CASE& c = GetParam();
  RunThroughTheBook({.select = c.select, .ownPages = true}, [&c](const std::vector<RUN>& runs) {
    const std::vector<std::string> all = Texts(runs);
    if (c.marked) {
      for (const std::string& run : all)
        EXPECT_TRUE(UnmarkedWords(run).empty())
            << "drawn without the catalogue: \"" << run << '"';
    }
    // Each kind of place words are drawn in was seen, so the check above had something to
    // look at: a message box (its text, caption and button), the About box, the print
    // dialog (its caption, question, destinations and buttons).
    for (const std::string& words : c.expected)
      EXPECT_TRUE(Contains(all, words)) << "never drawn whole: " << words;
  });
}

INSTANTIATE_TEST_SUITE_P(EveryPlace, EveryWord, testing::ValuesIn(kWordsCases),
                         [](const testing::TestParamInfo<WORDS_CASE>& info) {
                           return std::string(info.param.name);
                         });

// Every text drawn into a box has all its ink inside it: nothing cut, nothing spilling over, in
// the marker pseudo-language and with every text 40 % longer, as a long language has them.
void ExpectEveryTextInsideItsBox(const std::vector<RUN>& runs) {
  int boxed = 0;
  for (const RUN& run : runs) {
    if (!run.boxed || run.ink.empty()) continue;
    ++boxed;
    EXPECT_TRUE(run.ink.left >= run.box.left && run.ink.right <= run.box.right &&
                run.ink.top >= run.box.top && run.ink.bottom <= run.box.bottom)
        << '"' << run.text << "\" ink " << run.ink.left << ',' << run.ink.top << ','
        << run.ink.right << ',' << run.ink.bottom << " box " << run.box.left << ','
        << run.box.top << ',' << run.box.right << ',' << run.box.bottom;
  }
  EXPECT_GT(boxed, 30) << "the whole book's texts were seen";
}

TEST(EveryText, FitsItsBox) {
  RunThroughTheBook({.longer = 0, .longPrinter = true, .ownPages = true}, ExpectEveryTextInsideItsBox);
}

TEST(EveryText, FitsItsBoxFortyPercentLonger) {
  RunThroughTheBook({.longer = 40, .longPrinter = true, .ownPages = true}, ExpectEveryTextInsideItsBox);
}

// The long pseudo-language's own texts (40 % longer, accented), as a translation would be.
TEST(EveryText, FitsItsBoxInTheLongLanguage) {
  RunThroughTheBook({.select = [] { SelectTextLanguage(LANGUAGE_LONG); }, .longPrinter = true,
                     .ownPages = true},
                    ExpectEveryTextInsideItsBox);
}

// Read right to left, the door's first number stands on the right: its three word plates were
// drawn first number first, so their boxes lie each left of the one before.
void ExpectTheDoorsNumbersFromTheRight(const std::vector<RUN>& runs) {
  std::vector<int> lefts;
  for (const RUN& run : runs)
    for (int d = 0; d < 10 && lefts.size() < 3; ++d)
      if (run.text.rfind(Text(static_cast<TEXT_ID>(IDS_DIGIT_0 + d)), 0) == 0) {
        lefts.push_back(run.box.left);
        break;
      }
  ASSERT_EQ(lefts.size(), 3u) << "the door's numbers were not drawn";
  EXPECT_GT(lefts[0], lefts[1]);
  EXPECT_GT(lefts[1], lefts[2]);
}

TEST(EveryText, FitsItsBoxFortyPercentLongerReadRightToLeft) {
  RunThroughTheBook({.longer = 40, .longPrinter = true, .rightToLeft = true, .ownPages = true},
                    [](const std::vector<RUN>& runs) {
                      ExpectEveryTextInsideItsBox(runs);
                      ExpectTheDoorsNumbersFromTheRight(runs);
                    });
}

}  // namespace

namespace {

// A language chosen in the parent's corner is the whole book's at once: after the change no
// English text is drawn anywhere (the page chooser's titles, made before the change, and the
// notes the corner lists, told before it, among them), and the words of German are.
TEST(EveryWordAfterAChange, IsInTheLanguageTheCornerChose) {
  {
    std::lock_guard lock(runsMutex);
    runs.clear();
  }
  book::BOOK_FOLDER dir;
  book::WriteDrawings(dir, {0, 1, 2, 3, 4, 5});
  static std::size_t changedAt = 0;
  const int status = book::RunBook(
      dir,
      [](HeadlessHost& host, book::Script& script) {
        SelectBookLanguage("en", PW_BUILD_LOCALE_DIR);
        platform::gdi::WatchTextRuns(KeepRun);
        static std::size_t doorFrom = 0;
        script.When(book::OnIntro, book::LeaveTheIntro)
            .When(book::OnColouringScreen, [&host] { host.key(VK_HOME); })  // every title
            .When([] { return PageChooserShown() != 0; }, [&host] { host.key(VK_ESCAPE); })
            .When([] { return book::OnColouringScreen() && !PageChooserShown(); },
                  [] {
                    TellParent(IDS_CORNER_SETTINGS_LINE, "settings.ini, line 3");
                    doorFrom = Runs().size();
                    OpenParentsDoor(hWndMain);
                  })
            .When([] { return NumbersDrawnSince(doorFrom).size() == 3; },
                  [&host] { host.type(NumbersDrawnSince(doorFrom)); })
            .When([] { return DrawnSince(doorFrom, IDS_CORNER_LANGUAGE); },
                  [&host] {
                    changedAt = Runs().size();
                    // The Language row, the eighth; the language after English is German.
                    for (int row = 0; row < 7; ++row) host.key(VK_DOWN);
                    host.key(VK_RETURN);
                  })
            .When([] { return BookLanguageCode() == "de"; }, [&host] { host.key(VK_ESCAPE); })
            .When([] { return book::OnColouringScreen() && !ParentsCornerShown(); },
                  [&host] { host.key(VK_HOME); })
            .When([] { return PageChooserShown() != 0; }, [&host] { host.key(VK_ESCAPE); })
            .When([] { return book::OnColouringScreen() && !PageChooserShown(); },
                  [] { PostMessageA(hWndMain, WM_COMMAND, IDM_QUIT, 0); });
        book::EndOnClosingScreen(host, script);
      },
      book::END::BY_THE_STEPS,
      [](HeadlessHost&, book::Script& script) {
        EXPECT_TRUE(script.Done());
        platform::gdi::WatchTextRuns(nullptr);
        const std::vector<RUN> all = Runs();
        ASSERT_GT(all.size(), changedAt);
        std::vector<std::string> after;
        for (std::size_t i = changedAt; i < all.size(); ++i) after.push_back(all[i].text);
        // Every text whose German differs, in its English, whole: none of it is drawn after
        // the change (a paint comes when the keys before it have all been handled, so the
        // corner's first paint after them is German already).
        for (UINT i = 0; i < TEXT_COUNT; ++i) {
          const std::string english = EnglishText(static_cast<TEXT_ID>(i));
          if (english == Text(static_cast<TEXT_ID>(i)) || english.size() < 4) continue;
          EXPECT_FALSE(Contains(after, english)) << "drawn in English after the change: " << english;
        }
        for (const char* german : {"Kuscheltiere", "Computerspiel", "Sprache", "Deutsch", "Ende"})
          EXPECT_TRUE(Contains(after, german)) << "never drawn after the change: " << german;
        // The note told in English before the change, worded in German now.
        EXPECT_TRUE(Contains(after, std::string(Text(IDS_CORNER_SETTINGS_LINE)).replace(
                                        std::string(Text(IDS_CORNER_SETTINGS_LINE)).find("%s"),
                                        2, "settings.ini, line 3")));
      });
  EXPECT_EQ(status, 0);
  SelectBookLanguage("en", PW_BUILD_LOCALE_DIR);
  fs::remove_all(dir);
}

}  // namespace
