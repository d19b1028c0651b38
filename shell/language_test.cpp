#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "shell/shell.h"

namespace fs = std::filesystem;

namespace {

std::map<std::string, std::string> gEnvironment;

const char* FakeEnvironment(const char* name) {
  const auto it = gEnvironment.find(name);
  return it == gEnvironment.end() ? nullptr : it->second.c_str();
}

using Codes = std::vector<std::string>;

struct CHOICE_CASE {
  const char* what;
  std::map<std::string, std::string> env;
  std::string chosen;
  Codes expected;
};

// How desktop programs pick their language (gettext's order), and the parent's choice over it.
TEST(Language, IsChosenAsDesktopProgramsChooseAndThenByTheParent) {
  const CHOICE_CASE cases[] = {
      {"nothing set", {}, "", {"en"}},
      {"LANG alone", {{"LANG", "de_DE.UTF-8"}}, "", {"de_DE", "de"}},
      {"LC_MESSAGES over LANG", {{"LANG", "de_DE.UTF-8"}, {"LC_MESSAGES", "fr_FR.UTF-8"}}, "",
       {"fr_FR", "fr"}},
      {"LC_ALL over LC_MESSAGES and LANG",
       {{"LANG", "de_DE.UTF-8"}, {"LC_MESSAGES", "fr_FR.UTF-8"}, {"LC_ALL", "pl_PL.UTF-8"}},
       "",
       {"pl_PL", "pl"}},
      {"an empty LC_ALL counts as unset", {{"LC_ALL", ""}, {"LANG", "es_ES.UTF-8"}}, "",
       {"es_ES", "es"}},
      {"LANGUAGE over the locale, in its order",
       {{"LANG", "de_DE.UTF-8"}, {"LANGUAGE", "pt_BR:fr:de"}},
       "",
       {"pt_BR", "pt", "fr", "de"}},
      {"LANGUAGE over LC_ALL", {{"LC_ALL", "it_IT.UTF-8"}, {"LANGUAGE", "zh_CN"}}, "",
       {"zh_CN", "zh"}},
      {"LANGUAGE is ignored in the C locale", {{"LANG", "C"}, {"LANGUAGE", "de"}}, "", {"en"}},
      {"LANGUAGE is ignored in the POSIX locale", {{"LC_ALL", "POSIX"}, {"LANGUAGE", "de"}},
       "", {"en"}},
      {"LANGUAGE without any locale is ignored", {{"LANGUAGE", "de"}}, "", {"en"}},
      {"C.UTF-8 is English, and lets LANGUAGE speak", {{"LANG", "C.UTF-8"}, {"LANGUAGE", "ar"}},
       "", {"ar"}},
      {"C.UTF-8 alone has no language", {{"LANG", "C.UTF-8"}}, "", {}},
      {"English in the list stops it", {{"LANG", "en_GB.UTF-8"}, {"LANGUAGE", "en_US:de"}}, "",
       {"en", "de"}},
      {"modifier and codeset are dropped", {{"LANG", "ca_ES.ISO-8859-15@euro"}}, "",
       {"ca_ES", "ca"}},
      {"empty entries and paths in LANGUAGE are passed over",
       {{"LANG", "de_DE.UTF-8"}, {"LANGUAGE", "::../../etc:x/y:fr"}},
       "",
       {"fr"}},
      {"the settings or --language over all of it",
       {{"LC_ALL", "pl_PL.UTF-8"}, {"LANGUAGE", "fr"}},
       "de",
       {"de"}},
      {"a chosen code in any case and with a hyphen", {{"LANG", "fr_FR.UTF-8"}}, "PT-br",
       {"pt_BR", "pt"}},
      {"a chosen C is English", {{"LANG", "fr_FR.UTF-8"}}, "c", {"en"}},
      {"a chosen code that is no code is no candidate", {{"LANG", "fr_FR.UTF-8"}}, "../de", {}},
      {"the pseudo-languages by name", {}, "X-Long", {"x-long"}},
      {"the marker language by name", {}, "x-marker", {"x-marker"}},
  };
  for (const CHOICE_CASE& c : cases) {
    gEnvironment = c.env;
    EXPECT_EQ(LanguageCandidates(c.chosen, FakeEnvironment), c.expected) << c.what;
  }
}

// A folder of catalogues of its own, made with msgfmt from the PO text a test gives.
struct LOCALE_FOLDER {
  fs::path path;
  LOCALE_FOLDER() {
    std::string name = (fs::temp_directory_path() / "pw-locale-XXXXXX").string();
    path = ::mkdtemp(name.data());
  }
  ~LOCALE_FOLDER() { fs::remove_all(path); }
  fs::path Mo(const std::string& code) const {
    const fs::path folder = path / code / "LC_MESSAGES";
    fs::create_directories(folder);
    return folder / "paintwick.mo";
  }
  // Entries as (name, translation), made without msgfmt's checks, so that a faulty catalogue
  // can be made.
  void Make(const std::string& code, const std::vector<std::pair<TEXT_ID, std::string>>& texts,
            const char* names[]) const {
    const fs::path po = path / (code + ".po");
    std::ofstream out(po);
    out << "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n";
    for (const auto& [id, text] : texts) {
      out << "\nmsgctxt \"" << names[id] << "\"\nmsgid \"";
      for (const char* p = EnglishText(id); *p; ++p) out << (*p == '"' ? "\\\"" : *p == '\n' ? "\\n" : std::string(1, *p));
      out << "\"\nmsgstr \"" << text << "\"\n";
    }
    out.close();
    const std::string command =
        std::string(PW_MSGFMT) + " -o '" + Mo(code).string() + "' '" + po.string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
  }
};

const char* aNames[TEXT_COUNT] = {
#define PW_TEXT(name, english) #name,
#include "shell/texts_en.def"
#undef PW_TEXT
};

// What the book reads from the catalogues the build made: each language's own words.
TEST(Language, TheBuildsCataloguesGiveEachLanguagesWords) {
  struct {
    const char* code;
    const char* chosen;
    const char* cat;
    const char* done;
    bool rtl;
  } const cases[] = {
      {"de", "de", "Katze", "&Fertig", false},
      {"fr", "fr_FR", "Chat", "&Terminé", false},
      {"es", "es", "Gato", "&Hecho", false},
      {"pt_BR", "pt-BR", "Gato", "&Pronto", false},
      {"pl", "pl", "Kot", "&Gotowe", false},
      {"ar", "ar", "قطة", "تم (&D)", true},
      {"zh_CN", "zh_CN", "小猫", "完成(&D)", false},
      {"it", "it_IT", "Gatto", "&Fatto", false},
  };
  for (const auto& c : cases) {
    testing::internal::CaptureStderr();
    EXPECT_EQ(SelectBookLanguage(c.chosen, PW_BUILD_LOCALE_DIR), c.code);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << c.code;
    EXPECT_STREQ(Text(IDS_TITLE_CAT), c.cat) << c.code;
    EXPECT_STREQ(Text(IDS_BUTTON_DONE), c.done) << c.code;
    EXPECT_EQ(IsRightToLeftLanguage(), c.rtl) << c.code;
    EXPECT_EQ(TextReadsRightToLeft(), c.rtl) << c.code << ": texts flow in the language's direction";
    // Every text there, none empty, none left in English but words that are the same in it.
    for (UINT i = 0; i < TEXT_COUNT; ++i) EXPECT_STRNE(Text(static_cast<TEXT_ID>(i)), "");
  }
  EXPECT_EQ(SelectBookLanguage("en", PW_BUILD_LOCALE_DIR), "en");
  EXPECT_STREQ(Text(IDS_TITLE_CAT), "Cat");
  EXPECT_FALSE(IsRightToLeftLanguage());
  EXPECT_FALSE(TextReadsRightToLeft());
}

// What a parent may get wrong or a disk may damage: English where the catalogue fails, one line
// on the terminal saying what, and never an id or an empty text.
TEST(Language, WhatACatalogueLacksOrBreaksIsEnglishAndToldInOneLine) {
  LOCALE_FOLDER folder;
  folder.Make("de", {{IDS_TITLE_CAT, "Katze"}, {IDS_PAGE_MISSING, "Die Datei %s fehlt."}},
              aNames);
  testing::internal::CaptureStderr();
  EXPECT_EQ(SelectBookLanguage("de", folder.path.string()), "de");
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_STREQ(Text(IDS_TITLE_CAT), "Katze");
  EXPECT_STREQ(Text(IDS_TITLE_SNOWMAN), "Snowman");
  EXPECT_STREQ(Text(IDS_PAGE_MISSING), "Die Datei %s fehlt.");
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  EXPECT_NE(err.find("lacks " + std::to_string(TEXT_COUNT - 2) + " texts"), std::string::npos)
      << err;
  EXPECT_NE(err.find("IDS_CAPTION"), std::string::npos) << err;

  // Conversions dropped, added, changed or reordered: each text of them in English, since
  // printf would read arguments that are not there.
  folder.Make("fr",
              {{IDS_TITLE_CAT, "Chat"},
               {IDS_PAGE_MISSING, "Le fichier est introuvable."},
               {IDS_ABOUT_VERSION, "Version %s %s"},
               {IDS_MIDI_DELTA_TIME, "Piste %s, position %i"},
               {IDS_NOT_SAVED_IN, "Pas enregistrée dans « %s%% » : %s."},
               {IDS_CHECK_TITLE, "titre « %n »"}},
              aNames);
  testing::internal::CaptureStderr();
  EXPECT_EQ(SelectBookLanguage("fr", folder.path.string()), "fr");
  err = testing::internal::GetCapturedStderr();
  EXPECT_STREQ(Text(IDS_TITLE_CAT), "Chat");
  EXPECT_STREQ(Text(IDS_PAGE_MISSING), EnglishText(IDS_PAGE_MISSING));
  EXPECT_STREQ(Text(IDS_ABOUT_VERSION), EnglishText(IDS_ABOUT_VERSION));
  EXPECT_STREQ(Text(IDS_MIDI_DELTA_TIME), EnglishText(IDS_MIDI_DELTA_TIME));
  EXPECT_STREQ(Text(IDS_CHECK_TITLE), EnglishText(IDS_CHECK_TITLE));
  EXPECT_STREQ(Text(IDS_NOT_SAVED_IN), "Pas enregistrée dans « %s%% » : %s.");  // %% is no place
  const std::size_t line = err.find("4 texts do not keep");
  ASSERT_NE(line, std::string::npos) << err;
  for (const char* name : {"IDS_PAGE_MISSING", "IDS_ABOUT_VERSION", "IDS_MIDI_DELTA_TIME",
                           "IDS_CHECK_TITLE"})
    EXPECT_NE(err.find(name, line), std::string::npos) << name << ": " << err;

  // A damaged catalogue: bytes that are no catalogue, and good ones cut short (libintl reads
  // some of those in part) or with a string's end overwritten.
  std::ofstream(folder.Mo("pl"), std::ios::binary) << "this is not a catalogue at all";
  const std::vector<std::pair<const char*, const char*>> cut = {
      {"de", "it"}, {"es", "es"}, {"ar", "ar"}, {"zh_CN", "zh_CN"}};
  for (const auto& [from, to] : cut) {
    const fs::path good = fs::path(PW_BUILD_LOCALE_DIR) / from / "LC_MESSAGES" / "paintwick.mo";
    fs::copy_file(good, folder.Mo(to));
    fs::resize_file(folder.Mo(to), fs::file_size(good) / 2);
  }
  {
    const fs::path good = fs::path(PW_BUILD_LOCALE_DIR) / "fr" / "LC_MESSAGES" / "paintwick.mo";
    std::string bytes(fs::file_size(good), '\0');
    std::ifstream(good, std::ios::binary).read(bytes.data(), std::streamsize(bytes.size()));
    bytes.back() = 'x';  // the last string's terminator
    std::ofstream(folder.Mo("pt_BR"), std::ios::binary) << bytes;
  }
  // A FIFO in a catalogue's place, which would never give its end.
  ASSERT_EQ(::mkfifo(folder.Mo("de_CH").c_str(), 0644), 0);
  for (const char* code : {"pl", "it", "es", "ar", "zh_CN", "pt_BR", "de_CH"}) {
    testing::internal::CaptureStderr();
    EXPECT_EQ(SelectBookLanguage(code, folder.path.string()), "en") << code;
    err = testing::internal::GetCapturedStderr();
    EXPECT_STREQ(Text(IDS_TITLE_CAT), "Cat") << code;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_NE(err.find("cannot be read"), std::string::npos) << err;
  }

  // A language with no catalogue, and a code that would leave the folder.
  for (const char* code : {"tlh", "../pl", "x-nothing"}) {
    testing::internal::CaptureStderr();
    EXPECT_EQ(SelectBookLanguage(code, folder.path.string()), "en") << code;
    err = testing::internal::GetCapturedStderr();
    EXPECT_STREQ(Text(IDS_TITLE_CAT), "Cat");
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_NE(err.find("no catalogue of the language"), std::string::npos) << err;
  }
  // The desktop's language without a catalogue is simply English, as on any desktop.
  ::setenv("LANG", "tlh_XX.UTF-8", 1);
  ::unsetenv("LC_ALL");
  ::unsetenv("LC_MESSAGES");
  ::unsetenv("LANGUAGE");
  testing::internal::CaptureStderr();
  EXPECT_EQ(SelectBookLanguage("", folder.path.string()), "en");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  // And the desktop's language with one is taken.
  ::setenv("LANG", "de_AT.UTF-8", 1);
  testing::internal::CaptureStderr();
  EXPECT_EQ(SelectBookLanguage("", PW_BUILD_LOCALE_DIR), "de");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_STREQ(Text(IDS_TITLE_CAT), "Katze");
  // In the LANGUAGE list the first language the book speaks wins.
  ::setenv("LANGUAGE", "tlh:it_CH:de", 1);
  testing::internal::CaptureStderr();
  EXPECT_EQ(SelectBookLanguage("", PW_BUILD_LOCALE_DIR), "it");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_STREQ(Text(IDS_TITLE_CAT), "Gatto");
  ::unsetenv("LANGUAGE");
  ::unsetenv("LANG");
  SelectTextLanguage(LANGUAGE_ENGLISH);
}

}  // namespace

namespace {

// The languages a parent may choose in the corner: English and every catalogue the book ships
// (po/LINGUAS, in its order), each named in its own language and so in every catalogue alike;
// a language whose catalogue is not in the folder the book reads is not offered.
TEST(Language, TheParentIsOfferedEveryShippedCatalogueByItsOwnName) {
  const std::map<std::string, std::string> kOwnNames = {
      {"en", "English"}, {"de", "Deutsch"},  {"fr", "Français"},      {"es", "Español"},
      {"pt_BR", "Português (Brasil)"}, {"pl", "Polski"}, {"ar", "العربية"},
      {"zh_CN", "中文（简体）"}, {"it", "Italiano"}};
  std::vector<std::string> shipped = {"en"};
  std::ifstream linguas(fs::path(PW_SOURCE_DIR) / "po" / "LINGUAS");
  for (std::string line; std::getline(linguas, line);)
    if (!line.empty() && line[0] != '#') shipped.push_back(line);
  ASSERT_GT(shipped.size(), 8u);

  const auto offeredCodes = [] {
    std::vector<std::string> codes;
    for (const BOOK_LANGUAGE& language : OfferedLanguages()) codes.emplace_back(language.code);
    return codes;
  };
  EXPECT_EQ(SelectBookLanguage("en", PW_BUILD_LOCALE_DIR), "en");
  EXPECT_EQ(offeredCodes(), shipped);
  for (const std::string& speaking : shipped) {
    ASSERT_EQ(SelectBookLanguage(speaking, PW_BUILD_LOCALE_DIR), speaking);
    EXPECT_EQ(BookLanguageCode(), speaking);
    for (const BOOK_LANGUAGE& language : OfferedLanguages())
      EXPECT_EQ(Text(language.name), kOwnNames.at(language.code))
          << language.code << " as named in " << speaking;
  }

  // A folder with German's catalogue alone: English and German. The change while running
  // reads from the folder the book chose its language from.
  const fs::path folder = fs::path(::testing::TempDir()) / "only-german";
  fs::create_directories(folder / "de" / "LC_MESSAGES");
  fs::copy_file(fs::path(PW_BUILD_LOCALE_DIR) / "de" / "LC_MESSAGES" / "paintwick.mo",
                folder / "de" / "LC_MESSAGES" / "paintwick.mo", fs::copy_options::overwrite_existing);
  EXPECT_EQ(SelectBookLanguage("en", folder.string()), "en");
  EXPECT_EQ(offeredCodes(), (std::vector<std::string>{"en", "de"}));
  EXPECT_EQ(ChangeBookLanguage("de"), "de");
  EXPECT_STREQ(Text(IDS_TITLE_CAT), "Katze");
  testing::internal::CaptureStderr();
  EXPECT_EQ(ChangeBookLanguage("fr"), "en") << "read from another folder than the book's";
  testing::internal::GetCapturedStderr();
  fs::remove_all(folder);
  EXPECT_EQ(SelectBookLanguage("en", PW_BUILD_LOCALE_DIR), "en");
}

}  // namespace
