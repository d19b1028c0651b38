// The book's language: chosen as desktop programs choose theirs, or by the parent, and its
// catalogue loaded through libintl, checked text by text before any of it is shown.
#include <fcntl.h>
#include <libintl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdint>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "shell/shell.h"
#include "shell/text_internal.h"

namespace {

constexpr char szDomain[] = "paintwick";

constexpr const char* aTextNames[TEXT_COUNT] = {
#define PW_TEXT(name, english) #name,
#include "shell/texts_en.def"
#undef PW_TEXT
};

bool bRightToLeft = false;
std::string sLanguageCode = "en";  // the language the texts are in now
std::string sLanguageFolder;       // where its catalogue was read from; "" before the first choice

// The languages the book ships a catalogue of (po/LINGUAS), English first, each named in its own
// language.
constexpr BOOK_LANGUAGE aBookLanguages[] = {
    {"en", IDS_LANGUAGE_NAME_EN}, {"de", IDS_LANGUAGE_NAME_DE},
    {"fr", IDS_LANGUAGE_NAME_FR}, {"es", IDS_LANGUAGE_NAME_ES},
    {"pt_BR", IDS_LANGUAGE_NAME_PT_BR}, {"pl", IDS_LANGUAGE_NAME_PL},
    {"ar", IDS_LANGUAGE_NAME_AR}, {"zh_CN", IDS_LANGUAGE_NAME_ZH_CN},
    {"it", IDS_LANGUAGE_NAME_IT},
};

// "de_DE.UTF-8@euro" or "pt-br" -> "de_DE", "pt_BR": a language of two or three letters and a
// territory of two. Anything else (a path, "C.UTF-8", a script) gives "".
std::string CodeOf(const std::string& name) {
  const std::string bare = name.substr(0, name.find_first_of(".@"));
  std::string language, territory;
  const std::size_t split = bare.find_first_of("_-");
  language = bare.substr(0, split);
  if (split != std::string::npos) territory = bare.substr(split + 1);
  auto letters = [](const std::string& s) {
    for (unsigned char c : s)
      if (!std::isalpha(c)) return false;
    return true;
  };
  if (language.size() < 2 || language.size() > 3 || !letters(language)) return "";
  if (split != std::string::npos && (territory.size() != 2 || !letters(territory))) return "";
  for (char& c : language) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (char& c : territory) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return territory.empty() ? language : language + "_" + territory;
}

void AddCandidate(std::vector<std::string>& out, const std::string& name) {
  std::string code = CodeOf(name);
  if (code.empty()) return;
  if (code.rfind("en", 0) == 0 && (code.size() == 2 || code[2] == '_')) code = "en";
  auto add = [&](const std::string& c) {
    for (const std::string& have : out)
      if (have == c) return;
    out.push_back(c);
  };
  add(code);
  if (const std::size_t split = code.find('_'); split != std::string::npos)
    add(code.substr(0, split));
}

bool IsRightToLeftCode(const std::string& code) {
  static const char* const aRightToLeft[] = {"ar", "he", "iw", "fa", "ur", "ps",
                                             "sd", "yi", "dv", "ug", "ckb"};
  const std::string language = code.substr(0, code.find('_'));
  for (const char* rtl : aRightToLeft)
    if (language == rtl) return true;
  return false;
}

// "IDS_A, IDS_B, IDS_C and 4 more": the names a line on the terminal can hold.
std::string NameList(const std::vector<TEXT_ID>& ids) {
  constexpr std::size_t kShown = 6;
  std::string out;
  for (std::size_t i = 0; i < ids.size() && i < kShown; ++i) {
    if (i) out += ", ";
    out += aTextNames[ids[i]];
  }
  if (ids.size() > kShown) out += " and " + std::to_string(ids.size() - kShown) + " more";
  return out;
}

// What a code the parent wrote may show of itself on the terminal.
std::string ShownCode(const std::string& code) {
  std::string out;
  for (unsigned char c : code.substr(0, 40)) out += (c >= 0x20 && c < 0x7F) ? char(c) : '?';
  return out;
}

const char* EnvironmentValue(const char* name) {
  return std::getenv(name);
}

// Whether the file at `path` is a whole catalogue: libintl takes a damaged one in part and
// hands out what its tables point at, so every table and string is checked to lie inside the
// file, each string ending where its length says, before libintl is given it.
bool IsWholeCatalogue(const std::string& path) {
  constexpr std::size_t kMaxBytes = 64u << 20;
  std::vector<unsigned char> bytes;
  // Only a regular file: a FIFO in its place would hold the book's start for ever.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  struct stat st {};
  if (fd >= 0 && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
    unsigned char buffer[65536];
    ssize_t n;
    while ((n = ::read(fd, buffer, sizeof buffer)) > 0 && bytes.size() <= kMaxBytes)
      bytes.insert(bytes.end(), buffer, buffer + n);
  }
  if (fd >= 0) ::close(fd);
  if (bytes.size() < 28 || bytes.size() > kMaxBytes) return false;
  auto word = [&](std::size_t at, bool swapped) -> std::uint64_t {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i)
      v |= std::uint32_t(bytes[at + std::size_t(i)]) << (swapped ? 8 * (3 - i) : 8 * i);
    return v;
  };
  bool swapped = false;
  if (word(0, false) != 0x950412deu) {
    if (word(0, true) != 0x950412deu) return false;
    swapped = true;
  }
  const std::uint64_t size = bytes.size();
  const std::uint64_t count = word(8, swapped), originals = word(12, swapped),
                      translations = word(16, swapped), hashSize = word(20, swapped),
                      hashAt = word(24, swapped);
  if (word(4, swapped) >> 16 > 1) return false;  // a major revision libintl does not read
  if (originals + count * 8 > size || translations + count * 8 > size) return false;
  if (hashSize && hashAt + hashSize * 4 > size) return false;
  for (std::uint64_t i = 0; i < count; ++i)
    for (const std::uint64_t table : {originals, translations}) {
      const std::uint64_t length = word(std::size_t(table + i * 8), swapped);
      const std::uint64_t at = word(std::size_t(table + i * 8 + 4), swapped);
      if (at + length >= size || bytes[std::size_t(at + length)] != 0) return false;
    }
  return true;
}

// Hands the catalogues in `folder` to libintl with `code` as the language; the catalogue's
// header, "" when libintl could not read it. libintl takes the language from LANGUAGE, which it
// heeds in any locale but C: the messages category is set to C.UTF-8, so no locale of the
// language need be installed, and the texts come as UTF-8 whatever the terminal's characters.
const char* BindCatalogue(const std::string& code, const std::string& folder) {
  ::setenv("LANGUAGE", code.c_str(), 1);
  std::setlocale(LC_MESSAGES, "C.UTF-8");
  ::bindtextdomain(szDomain, folder.c_str());
  ::bind_textdomain_codeset(szDomain, "UTF-8");
  // Setting the domain again makes libintl forget what it looked up in another language.
  ::textdomain(szDomain);
  const char* header = ::dgettext(szDomain, "");
  return header ? header : "";
}

// Loads the catalogue of `code` at `path` and takes each text it translates with the English's
// conversions. 1 when any text is taken.
int LoadCatalogue(const std::string& code, const std::string& folder, const std::string& path) {
  if (!IsWholeCatalogue(path) || !*BindCatalogue(code, folder)) {
    std::fprintf(stderr,
                 "paintwick: the catalogue %s cannot be read (it is damaged); the book speaks "
                 "English\n",
                 path.c_str());
    return 0;
  }
  std::vector<TEXT_ID> missing, mismatched;
  for (UINT i = 0; i < TEXT_COUNT; ++i) {
    const TEXT_ID id = static_cast<TEXT_ID>(i);
    const std::string key = std::string(aTextNames[i]) + '\004' + aEnglishTexts[i];
    const char* text = ::dgettext(szDomain, key.c_str());
    if (!text || !*text || key == text) {
      missing.push_back(id);
    } else if (Conversions(text) != Conversions(aEnglishTexts[i])) {
      mismatched.push_back(id);
    } else {
      SetTranslatedText(id, text);
    }
  }
  if (!missing.empty())
    std::fprintf(stderr, "paintwick: the catalogue %s lacks %zu texts (%s); they are shown in English\n",
                 path.c_str(), missing.size(), NameList(missing).c_str());
  if (!mismatched.empty())
    std::fprintf(stderr,
                 "paintwick: in the catalogue %s, %zu texts do not keep the English's %%-places "
                 "(%s); they are shown in English\n",
                 path.c_str(), mismatched.size(), NameList(mismatched).c_str());
  return missing.size() + mismatched.size() < TEXT_COUNT;
}

}  // namespace

std::vector<std::string> LanguageCandidates(const std::string& chosen,
                                            const char* (*getenv)(const char* name)) {
  std::vector<std::string> out;
  if (!chosen.empty()) {
    std::string lower = chosen;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lower == LANGUAGE_CODE_MARKER || lower == LANGUAGE_CODE_LONG)
      out.push_back(lower);
    else if (lower == "c" || lower == "posix")
      out.push_back("en");
    else
      AddCandidate(out, chosen);
    return out;
  }
  const char* locale = nullptr;
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = getenv(name);
    if (value && *value) {
      locale = value;
      break;
    }
  }
  if (!locale || !std::strcmp(locale, "C") || !std::strcmp(locale, "POSIX")) return {"en"};
  const char* list = getenv("LANGUAGE");
  if (list && *list) {
    const std::string s = list;
    for (std::size_t at = 0; at <= s.size();) {
      std::size_t end = s.find(':', at);
      if (end == std::string::npos) end = s.size();
      AddCandidate(out, s.substr(at, end - at));
      at = end + 1;
    }
  } else {
    AddCandidate(out, locale);
  }
  return out;
}

namespace {

std::string CataloguePath(const std::string& folder, const std::string& code) {
  return folder + "/" + code + "/LC_MESSAGES/" + szDomain + ".mo";
}

std::string ChooseLanguage(const std::string& chosen, const std::string& localeFolder) {
  SelectTextLanguage(LANGUAGE_ENGLISH);
  for (UINT i = 0; i < TEXT_COUNT; ++i) SetTranslatedText(static_cast<TEXT_ID>(i), nullptr);
  bRightToLeft = false;
  for (const std::string& code : LanguageCandidates(chosen, EnvironmentValue)) {
    if (code == "en") return code;
    if (code == LANGUAGE_CODE_MARKER || code == LANGUAGE_CODE_LONG) {
      SelectTextLanguage(code == LANGUAGE_CODE_MARKER ? LANGUAGE_MARKER : LANGUAGE_LONG);
      return code;
    }
    const std::string path = CataloguePath(localeFolder, code);
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) continue;
    if (!LoadCatalogue(code, localeFolder, path)) return "en";
    SelectTextLanguage(LANGUAGE_CATALOGUE);
    bRightToLeft = IsRightToLeftCode(code);
    return code;
  }
  if (!chosen.empty())
    std::fprintf(stderr, "paintwick: there is no catalogue of the language \"%s\" in %s; the book speaks English\n",
                 ShownCode(chosen).c_str(), localeFolder.c_str());
  return "en";
}

}  // namespace

std::string SelectBookLanguage(const std::string& chosen, const std::string& localeFolder) {
  const std::string code = ChooseLanguage(chosen, localeFolder);
  // Texts flow in the language's own direction wherever they are drawn.
  SetTextReadingOrder(bRightToLeft);
  sLanguageCode = code;
  sLanguageFolder = localeFolder;
  return code;
}

std::string BookLanguageCode() {
  return sLanguageCode;
}

std::string ChangeBookLanguage(const std::string& code) {
  return SelectBookLanguage(code, sLanguageFolder.empty() ? CatalogueFolder() : sLanguageFolder);
}

std::vector<BOOK_LANGUAGE> OfferedLanguages() {
  const std::string folder = sLanguageFolder.empty() ? CatalogueFolder() : sLanguageFolder;
  std::vector<BOOK_LANGUAGE> offered;
  for (const BOOK_LANGUAGE& language : aBookLanguages) {
    struct stat st {};
    const std::string path = CataloguePath(folder, language.code);
    if (std::string_view(language.code) == "en" ||
        (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)))
      offered.push_back(language);
  }
  return offered;
}

std::string CatalogueFolder() {
  char szProgram[4096];
  const ssize_t length = ::readlink("/proc/self/exe", szProgram, sizeof szProgram - 1);
  if (length > 0) {
    szProgram[length] = '\0';
    std::string beside(szProgram);
    beside = beside.substr(0, beside.rfind('/')) + "/locale";
    struct stat st {};
    if (::stat(beside.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return beside;
  }
  return PW_LOCALE_DIR;
}

bool IsRightToLeftLanguage() {
  return bRightToLeft;
}
