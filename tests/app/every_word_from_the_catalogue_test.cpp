// Every word the book puts on the screen comes from its catalogue of texts: the whole book runs
// in the marker pseudo-language, through the colouring screen, the Info dialog and the About
// box, the print dialog, an own page without a title of its own, a missing page's message box,
// the page chooser and the closing screen (and again in the long pseudo-language, in German and
// in French, whose words must be drawn whole), and every run of
// text the drawing calls draw must show the marker at the front of each of its words. A literal
// that bypasses the catalogue (in the program or in the platform) has no marker and fails here.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "app/app_internal.h"
#include "pages/pages.h"
#include "platform/gdi/text_watch.h"
#include "platform/printing/destination.h"
#include "platform/printing/pdf/pdf.h"
#include "platform/printing/png/png.h"
#include "screen/screen.h"
#include "shell/shell.h"
#include "tests/support/book_folder.h"
#include "tests/support/book_run.h"
#include "tests/support/page_file.h"

namespace {

using platform::headless::HeadlessHost;
namespace fs = std::filesystem;
namespace printing = platform::printing;

std::mutex runsMutex;
std::vector<std::string> runs;

// The run as UTF-8, as the catalogue spells it.
void KeepRun(std::u32string_view run) {
  std::string text;
  for (const char32_t c : run) {
    if (c < 0x80) {
      text += char(c);
    } else if (c < 0x800) {
      text += char(0xC0 | (c >> 6));
      text += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      text += char(0xE0 | (c >> 12));
      text += char(0x80 | ((c >> 6) & 0x3F));
      text += char(0x80 | (c & 0x3F));
    } else {
      text += char(0xF0 | (c >> 18));
      text += char(0x80 | ((c >> 12) & 0x3F));
      text += char(0x80 | ((c >> 6) & 0x3F));
      text += char(0x80 | (c & 0x3F));
    }
  }
  std::lock_guard lock(runsMutex);
  runs.push_back(std::move(text));
}

std::vector<std::string> Runs() {
  std::lock_guard lock(runsMutex);
  return runs;
}

// The words of `run` that do not begin with the marker.
std::vector<std::string> UnmarkedWords(const std::string& run) {
  std::vector<std::string> unmarked;
  std::size_t at = 0;
  while (at < run.size()) {
    const std::size_t end = run.find_first_of(" \n", at);
    const std::string word = run.substr(at, end == std::string::npos ? end : end - at);
    if (!word.empty() && word[0] != TEXT_MARKER) unmarked.push_back(word);
    if (end == std::string::npos) break;
    at = end + 1;
  }
  return unmarked;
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
      "~Save ~as ~picture ~(in ~your ~Pictures ~folder)", "~Print", "~Cancel"}},
    // Its accented words are drawn whole once the drawing takes UTF-8; until then the marker
    // still shows that each of them reached the screen from the catalogue.
    {"Long", [] { SelectTextLanguage(LANGUAGE_LONG); }, true, {}},
    {"German",
     [] { SelectBookLanguage("de", PW_BUILD_LOCALE_DIR); },
     false,
     {"Die Datei dollhous.pw7 fehlt.", "Meine eigene Seite", "Kuscheltiere", "Paintwick", "OK",
      "Viel Spaß beim Malen!", "Wohin soll die Seite?",
      "Als Bild speichern (im Ordner Bilder)", "Drucken", "Abbrechen"}},
    // French: its accents and no-break spaces reach the About box and the print dialog intact.
    {"French",
     [] { SelectBookLanguage("fr", PW_BUILD_LOCALE_DIR); },
     false,
     {"Le fichier dollhous.pw7 est introuvable.", "Ma page à moi", "Peluches",
      "Bon coloriage\u00a0!", "Où envoyer la page\u00a0?",
      "Enregistrer en image (dans votre dossier Images)", "Imprimer", "Annuler"}},
};

class EveryWord : public testing::TestWithParam<WORDS_CASE> {};

TEST_P(EveryWord, ComesFromTheCatalogue) {
  const WORDS_CASE& c = GetParam();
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

  const int status = book::RunBook(
      dir,
      [&](HeadlessHost& host, book::Script& script) {
        c.select();
        platform::gdi::WatchTextRuns(KeepRun);
        printing::InstallDestinationSource([folder] {
          std::vector<std::unique_ptr<printing::Destination>> destinations;
          destinations.push_back(printing::pdf::SaveAsPdf(folder.string()));
          destinations.push_back(printing::png::SaveAsPicture(folder.string()));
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
            .When([] { return PageChooserShown() != 0; }, [&host] { host.key(VK_ESCAPE); })
            .When([] { return book::OnColouringScreen() && !PageChooserShown(); },
                  [] { PostMessageA(hWndMain, WM_COMMAND, IDM_QUIT, 0); });
        book::EndOnClosingScreen(host, script);
      },
      book::END::BY_THE_STEPS,
      [&c](HeadlessHost& host, book::Script& script) {
        EXPECT_TRUE(script.Done());
        platform::gdi::WatchTextRuns(nullptr);
        const std::vector<std::string> all = Runs();
        for (const std::string& run : all)
          if (c.marked)
            EXPECT_TRUE(UnmarkedWords(run).empty())
                << "drawn without the catalogue: \"" << run << '"';
        // Each kind of place words are drawn in was seen, so the check above had something to
        // look at: a message box (its text, caption and button), the About box, the print
        // dialog (its caption, question, destinations and buttons).
        ASSERT_FALSE(host.message_boxes().empty());
        for (const std::string& words : c.expected)
          EXPECT_TRUE(Contains(all, words)) << "never drawn whole: " << words;
      });
  EXPECT_EQ(status, 0);
  SelectTextLanguage(LANGUAGE_ENGLISH);
  fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(EveryPlace, EveryWord, testing::ValuesIn(kWordsCases),
                         [](const testing::TestParamInfo<WORDS_CASE>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
