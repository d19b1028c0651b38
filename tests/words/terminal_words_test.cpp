// What paintwick-import, paintwick-pagecheck and the book's start say on the terminal, run as a
// parent runs them, each in a world of its own: in the language chosen by --language, the
// settings file or the environment, every line is the catalogue's own text (read from po/, not
// from the program) with its places filled; in the marker language every line carries the
// marker, so a line that does not come from the text table fails.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string Slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A closing newline starts no further line: "a\nb\n" gives two. An empty line in the middle is
// kept and counts.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// One catalogue's translations by their text's name, as a translator wrote them in po/CODE.po.
std::map<std::string, std::string> ReadCatalogue(const std::string& code) {
  std::map<std::string, std::string> texts;
  std::ifstream in(std::string(PW_SOURCE_DIR) + "/po/" + code + ".po");
  EXPECT_TRUE(in) << "no catalogue " << code;
  // context is the msgctxt of the entry being read; into is where a continuation line, one that
  // starts with a quote, is appended. It is null before the first entry and after a blank line, so
  // stray quoted lines there are passed over.
  std::string line, context, *into = nullptr, unused;
  std::string msgstr;
  // Takes the outer quotes off by skipping the first and last characters and resolves escapes: \n
  // and \t become the control characters, any other escaped character stands for itself, as in \"
  // and \\.
  auto unquote = [](const std::string& quoted) {
    std::string out;
    for (std::size_t i = 1; i + 1 < quoted.size(); ++i) {
      if (quoted[i] == '\\' && i + 2 < quoted.size()) {
        const char c = quoted[++i];
        out += c == 'n' ? '\n' : c == 't' ? '\t' : c;
      } else {
        out += quoted[i];
      }
    }
    return out;
  };
  // Stores the entry read so far under its msgctxt. The catalogue's header entry has no msgctxt,
  // so its msgstr is dropped here instead of being stored under an empty name.
  auto finish = [&] {
    if (!context.empty()) texts[context] = msgstr;
    context.clear();
    msgstr.clear();
  };
  while (std::getline(in, line)) {
    if (line.rfind("msgctxt ", 0) == 0) {
      finish();
      context = unquote(line.substr(8));
      into = &unused;
    } else if (line.rfind("msgid ", 0) == 0) {
      into = &unused;
    } else if (line.rfind("msgstr ", 0) == 0) {
      msgstr = unquote(line.substr(7));
      into = &msgstr;
    } else if (line.rfind("\"", 0) == 0 && into) {
      *into += unquote(line);
    } else if (line.empty()) {
      into = nullptr;
    }
  }
  // No msgctxt follows the last entry to close it, so it is stored here.
  finish();
  return texts;
}

// Reads each catalogue once and keeps it for the rest of the process. A missing or empty
// translation records a test failure but does not stop the test. The returned reference stays good
// as catalogues are added, because a std::map does not move its elements.
const std::string& Translation(const std::string& code, const std::string& name) {
  static std::map<std::string, std::map<std::string, std::string>> catalogues;
  if (!catalogues.count(code)) catalogues[code] = ReadCatalogue(code);
  const auto found = catalogues[code].find(name);
  static const std::string none;
  EXPECT_NE(found, catalogues[code].end()) << name << " is not in " << code << ".po";
  EXPECT_FALSE(found != catalogues[code].end() && found->second.empty())
      << name << " is not translated in " << code << ".po";
  return found != catalogues[code].end() ? found->second : none;
}

// Puts a backslash before each character that has a meaning in an ECMAScript regular expression,
// std::regex's default, so that "a.b" matches only "a.b" and not "axb".
std::string Escaped(const std::string& literal) {
  static const std::string special = "\\^$.|?*+()[]{}";
  std::string out;
  for (char c : literal) {
    if (special.find(c) != std::string::npos) out += '\\';
    out += c;
  }
  return out;
}

// A text as a pattern: its words exactly, each conversion in turn the next of `fills` (a
// pattern itself) or any run of characters, "%%" a percent sign.
std::string Pattern(const std::string& text, const std::vector<std::string>& fills = {}) {
  // literal gathers plain text until a conversion or the end, and is escaped only as it moves to
  // out; the fills go in unescaped because they are patterns. "%d of 5%%" with the fill "3"
  // becomes "(3) of 5%", and with no fill "(.*) of 5%".
  std::string out, literal;
  std::size_t next = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%' || i + 1 == text.size()) {
      literal += text[i];
      continue;
    }
    if (text[i + 1] == '%') {
      literal += '%';
      ++i;
      continue;
    }
    // Steps over flags, width, precision and length letters to the conversion letter: in "%-5ld"
    // end stops at the d.
    std::size_t end = i + 1;
    while (end < text.size() &&
           std::string("-+ #0123456789.*hlzjt").find(text[end]) != std::string::npos)
      ++end;
    out += Escaped(literal);
    literal.clear();
    out += next < fills.size() ? "(" + fills[next] + ")" : "(.*)";
    ++next;
    i = end;
  }
  return out + Escaped(literal);
}

// How a run ended: status is the exit code, or -1 when the program did not exit by itself, as when
// a signal killed it.
struct RAN {
  int status = -1;
  std::vector<std::string> out, err;
};

// A fresh home with the book folder in it and, when `settings` is not empty, the user's
// settings file; the program gets no variable but these and `environment`.
class TerminalWords : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test's name keep simultaneous runs apart. A parameterised test's name
    // holds a slash, so dir is then a folder within another, and create_directories makes the
    // missing parents.
    dir = fs::temp_directory_path() /
          ("pw-terminal-words-" + std::to_string(getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir / "home/.config/paintwick");
    fs::create_directories(dir / "home/.local/share/paintwick");
  }
  void TearDown() override { fs::remove_all(dir); }

  fs::path SettingsFile() const { return dir / "home/.config/paintwick/settings.ini"; }

  // Runs the program to its end in a child process. The settings file is written before the fork,
  // and the output is read only after waitpid, when it is complete. With files instead of pipes, a
  // long output cannot block the child while the parent waits.
  RAN Start(const std::string& program, const std::vector<std::string>& args,
            const std::vector<std::string>& environment, const std::string& settings = "") {
    // An empty text writes nothing and removes nothing: a file from an earlier Start in the same
    // test stays in force.
    if (!settings.empty()) std::ofstream(SettingsFile()) << settings;
    const fs::path out = dir / "out.txt", err = dir / "err.txt";
    // The environment is built from nothing, so the developer's own language, display and settings
    // do not leak in. XDG_CONFIG_DIRS names a folder that SetUp does not create, which keeps
    // system-wide settings out.
    std::vector<std::string> env = {"PATH=/usr/bin:/bin", "HOME=" + (dir / "home").string(),
                                    "XDG_CONFIG_HOME=" + (dir / "home/.config").string(),
                                    "XDG_DATA_HOME=" + (dir / "home/.local/share").string(),
                                    "XDG_CONFIG_DIRS=" + (dir / "no-system").string()};
    // A sanitizer build's own settings (its suppressions of third-party libraries) go along:
    // they are the build's, not the world the program is run in.
    for (const char* name : {"ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS", "TSAN_OPTIONS"})
      if (const char* value = std::getenv(name)) env.push_back(std::string(name) + "=" + value);
    env.insert(env.end(), environment.begin(), environment.end());
    const pid_t pid = fork();
    if (pid == 0) {
      // O_TRUNC empties what an earlier run in the same test wrote; without it a shorter output
      // would keep the old tail.
      const int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      const int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      dup2(o, 1);
      dup2(e, 2);
      // From here relative names such as nothere.png are looked up in the test's folder. A failure
      // leaves with _exit, which runs no exit handlers and flushes no buffers copied from the
      // parent.
      if (chdir(dir.c_str()) != 0) _exit(126);
      std::vector<char*> argv{const_cast<char*>(program.c_str())};
      for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      std::vector<char*> envp;
      for (const std::string& v : env) envp.push_back(const_cast<char*>(v.c_str()));
      envp.push_back(nullptr);
      execve(program.c_str(), argv.data(), envp.data());
      // Reached only when execve fails. Codes 126 and 127 differ from the 0, 1 and 2 the cases
      // want, so the test fails on the status.
      _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, Lines(Slurp(out)), Lines(Slurp(err))};
  }

  fs::path dir;
};

// One line as it must be: `before` (the program's name, a file name) as it is, then a text of
// the catalogue with its places filled by `fills` (patterns; any text where none is given).
struct LINE {
  std::string before;
  std::string text;
  // A fill starting with IDS_ names another text of the same catalogue, as IDS_SETTINGS_BAD_CHOICE
  // does in the third place of IDS_SETTINGS_LINE; anything else is a regular expression, so dots
  // in a file name need a backslash.
  std::vector<std::string> fills;
};

// One run and what it must print. The cases below fill the fields by position, so a field added or
// moved here shifts the values in all of them.
struct CASE {
  // Becomes the end of the test's name, where GoogleTest takes only letters, digits and
  // underscores and wants each name once per suite.
  const char* name;
  const char* program;
  std::vector<std::string> args;
  std::vector<std::string> environment;
  std::string settings;  // the user's settings file, "" for none
  const char* language;  // the catalogue the lines are in
  // Chooses the one stream that is compared; what the run writes on the other is not looked at.
  bool onStandardError;
  int status;
  std::vector<LINE> lines;
};

void PrintTo(const CASE& c, std::ostream* os) {
  *os << c.name;
}

// The usage has four lines, the second and third set in by seven spaces that are not part of the
// catalogue's text. No fills are given, so anything may stand in the places of these texts.
std::vector<std::string> UsageOfImport(const char* code) {
  return {Pattern(Translation(code, "IDS_IMPORT_USAGE")),
          "       " + Pattern(Translation(code, "IDS_IMPORT_USAGE_LIST")),
          "       " + Pattern(Translation(code, "IDS_IMPORT_USAGE_REMOVE")),
          Pattern(Translation(code, "IDS_IMPORT_USAGE_LANGUAGE"))};
}

class TerminalWordsIn : public TerminalWords, public ::testing::WithParamInterface<CASE> {};

// Every line the run printed on the stream, in order, is the case's, in the case's language.
TEST_P(TerminalWordsIn, EveryLineIsTheCataloguesText) {
  const CASE& c = GetParam();
  const RAN run = Start(c.program, c.args, c.environment, c.settings);
  EXPECT_EQ(run.status, c.status);
  const std::vector<std::string>& got = c.onStandardError ? run.err : run.out;
  std::vector<std::string> wanted;
  for (const LINE& line : c.lines) {
    // Not a catalogue name: one entry grows into four wanted lines, so
    // ImportUnknownOptionFromTheSettingsFile lists two entries and wants five lines.
    if (line.text == "IMPORT_USAGE") {
      for (const std::string& usage : UsageOfImport(c.language)) wanted.push_back(usage);
      continue;
    }
    std::vector<std::string> fills;
    for (const std::string& fill : line.fills)
      fills.push_back(fill.rfind("IDS_", 0) == 0 ? Pattern(Translation(c.language, fill)) : fill);
    wanted.push_back(Escaped(line.before) + Pattern(Translation(c.language, line.text), fills));
  }
  // Stops here on a different count, since the loop indexes got by wanted's size.
  ASSERT_EQ(got.size(), wanted.size()) << "lines: " << ::testing::PrintToString(got);
  for (std::size_t i = 0; i < wanted.size(); ++i)
    EXPECT_TRUE(std::regex_match(got[i], std::regex(wanted[i])))
        << "line " << i + 1 << ": " << got[i] << "\nwanted: " << wanted[i];
}

// Start changes folder before execve, so a relative path here would be looked up in the test's
// folder.
const char* const kImport = PW_IMPORT;
const char* const kPagecheck = PW_PAGECHECK;
const char* const kBook = PW_BOOK_PROGRAM;

// The cases set the sources of the language against each other: --language wins over LANG, the
// settings file over LANG and LANGUAGE, LANGUAGE over LANG, and LC_ALL over LANG. Help ends with
// 0, a wrong command line with 2 and a refused or failed task with 1. In ImportTitleWithATab the
// title holds a real tab, character 9, which the message names as U+0009.
INSTANTIATE_TEST_SUITE_P(
    Tools, TerminalWordsIn,
    ::testing::Values(CASE{"ImportHelpByOption",
                           kImport,
                           {"--language", "de", "--help"},
                           {},
                           "",
                           "de",
                           false,
                           0,
                           {{"", "IMPORT_USAGE", {}}}},
                      CASE{"ImportHelpFromLanguageVariable",
                           kImport,
                           {"--help"},
                           {"LANGUAGE=ar", "LANG=en_GB.UTF-8"},
                           "",
                           "ar",
                           false,
                           0,
                           {{"", "IMPORT_USAGE", {}}}},
                      CASE{"ImportUnknownOptionFromTheSettingsFile",
                           kImport,
                           {"--colour"},
                           {"LANG=fr_FR.UTF-8"},
                           "language = de\n",
                           "de",
                           true,
                           2,
                           {{"", "IMPORT_USAGE", {}},
                            {"paintwick-import: ", "IDS_IMPORT_UNKNOWN_OPTION", {"--colour"}}}},
                      CASE{"ImportUnreadablePictureFromLang",
                           kImport,
                           {"nothere.png"},
                           {"LANG=ar_EG.UTF-8"},
                           "",
                           "ar",
                           true,
                           1,
                           {{"paintwick-import: nothere.png: ", "IDS_IMPORT_CANNOT_READ", {}}}},
                      CASE{"ImportTitleWithATab",
                           kImport,
                           {"--language=zh_CN", "--title", "a\tb", "x.png"},
                           {"LANG=de_DE.UTF-8"},
                           "",
                           "zh_CN",
                           true,
                           1,
                           {{"paintwick-import: ", "IDS_IMPORT_TITLE_TAB", {"U\\+0009"}}}},
                      CASE{"ImportListOfAnEmptyBook",
                           kImport,
                           {"--list", "--language", "pl"},
                           {},
                           "",
                           "pl",
                           false,
                           0,
                           {{"", "IDS_IMPORT_NO_OWN_PAGES", {".*/paintwick"}}}},
                      CASE{"ImportTurnedOffInTheSettingsFile",
                           kImport,
                           {"x.png"},
                           {},
                           "import = off\nlanguage = es\n",
                           "es",
                           true,
                           1,
                           {{"paintwick-import: ", "IDS_IMPORT_TURNED_OFF", {}}}},
                      CASE{"ImportRemoveOfNoSuchPageFromLcAll",
             kImport,
             {"--remove", "7"},
             {"LC_ALL=fr_FR.UTF-8", "LANG=de_DE.UTF-8"},
             "",
             "fr",
             true,
             1,
             {{"paintwick-import: ", "IDS_IMPORT_NOT_OWN_PAGE", {"own-007\\.pw7"}}}},
        CASE{"ImportLanguageWithoutItsCode",
                           kImport,
                           {"x.png", "--language"},
                           {"LANG=it_IT.UTF-8"},
                           "",
                           "it",
                           true,
                           2,
                           {{"paintwick-import: ", "IDS_LANGUAGE_NEEDS_CODE", {}}}},
                      CASE{"PagecheckUsage",
                           kPagecheck,
                           {"--language", "ar"},
                           {},
                           "",
                           "ar",
                           true,
                           2,
                           {{"", "IDS_CHECK_USAGE", {}}}},
                      CASE{"PagecheckMissingFileFromTheSettingsFile",
                           kPagecheck,
                           {"nothere.pw7"},
                           {"LANGUAGE=fr"},
                           "language = pt_BR\n",
                           "pt_BR",
                           false,
                           1,
                           {{"nothere.pw7: ", "IDS_PAGE_MISSING", {"nothere\\.pw7"}}}}),
    [](const ::testing::TestParamInfo<CASE>& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    BookStart, TerminalWordsIn,
    ::testing::Values(
        CASE{"UnknownOption",
             kBook,
             {"--language", "de", "--colour"},
             {},
             "",
             "de",
             true,
             2,
             {{"paintwick: ", "IDS_UNKNOWN_OPTION", {"--colour"}}, {"", "IDS_TRY_HELP", {}}}},
        CASE{"UnexpectedArgumentInTheDesktopsLanguage",
             kBook,
             {"picture.png"},
             {"LC_MESSAGES=pl_PL.UTF-8"},
             "language = de\n",  // not read before the command line is accepted
             "pl",
             true,
             2,
             {{"paintwick: ", "IDS_UNEXPECTED_ARGUMENT", {"picture\\.png"}},
              {"", "IDS_TRY_HELP", {}}}},
        CASE{"BadLanguageOption",
             kBook,
             {"--language", "../de"},
             {"LANG=ar_EG.UTF-8"},
             "",
             "ar",
             true,
             2,
             {{"paintwick: ", "IDS_LANGUAGE_CANNOT_BE", {"\\.\\./de"}}, {"", "IDS_TRY_HELP", {}}}},
        // The settings file's language is chosen before its own lines are told, and the host's
        // start-up line after them: with no display the book ends there.
        CASE{"SettingsLinesAndNoDisplay",
             kBook,
             {},
             {"LANG=fr_FR.UTF-8"},
             "language = de\nmusic = loud\nscanning speed = 0.1\ncolour = red\nhello\n",
             "de",
             true,
             1,
             {{"paintwick: ",
               "IDS_SETTINGS_LINE",
               {".*/settings\\.ini", "2", "IDS_SETTINGS_BAD_CHOICE"}},
              {"paintwick: ",
               "IDS_SETTINGS_LINE",
               {".*/settings\\.ini", "3", "IDS_SETTINGS_BAD_SCAN_SPEED"}},
              {"paintwick: ",
               "IDS_SETTINGS_LINE",
               {".*/settings\\.ini", "4", "IDS_SETTINGS_UNKNOWN_KEY"}},
              {"paintwick: ",
               "IDS_SETTINGS_LINE",
               {".*/settings\\.ini", "5", "IDS_SETTINGS_NOT_A_SETTING"}},
              {"paintwick: ", "IDS_NO_DISPLAY", {}}}},
        CASE{"SettingsLinesByOptionOverTheFile",
             kBook,
             {"--language=zh_CN"},
             {},
             "language = de\nsounds volume = 101\n",
             "zh_CN",
             true,
             1,
             {{"paintwick: ",
               "IDS_SETTINGS_LINE",
               {".*/settings\\.ini", "2", "IDS_SETTINGS_BAD_VOLUME"}},
              {"paintwick: ", "IDS_NO_DISPLAY", {}}}}),
    [](const ::testing::TestParamInfo<CASE>& info) { return std::string(info.param.name); });

// The marker language: whatever a tool or the start says, each line has a word of the table in
// it. A line written past the table has none and fails.
TEST_F(TerminalWords, InTheMarkerLanguageEveryLineComesFromTheTable) {
  struct MARKED {
    const char* program;
    std::vector<std::string> args;
    std::string settings;
    int status;
  };
  // An empty picture, a text with a picture's name and a damaged own page give the tools something
  // to report. The page is why --list ends with 1 here but with 0 in ImportListOfAnEmptyBook.
  const fs::path empty = dir / "empty.png";
  std::ofstream(empty).close();
  const fs::path text = dir / "words.png";
  std::ofstream(text) << "not a picture at all";
  const fs::path page = dir / "home/.local/share/paintwick/own-001.pw7";
  std::ofstream(page) << "BM damaged";
  // The titles try a newline, a zero width joiner, 41 characters and a byte that is not UTF-8 on
  // its own. The joiner's literal is split because a hexadecimal escape takes in every hex digit
  // after it, and a and b are such digits. The --remove run names page 7, so own-001.pw7 is still
  // there for the page check.
  const std::vector<MARKED> runs = {
      {kImport, {"--help"}, "", 0},
      {kImport, {"--colour"}, "", 2},
      {kImport, {}, "", 2},
      {kImport, {"--title"}, "", 2},
      {kImport, {"--preview"}, "", 2},
      {kImport, {"--remove"}, "", 2},
      {kImport, {"--list", "x.png"}, "", 2},
      {kImport, {"--preview", "p.png", "a.png", "b.png"}, "", 2},
      {kImport, {"--title", "a\nb", "x.png"}, "", 1},
      {kImport,
       {"--title",
        "\xE2\x80\x8D"
        "ab",
        "x.png"},
       "",
       1},
      {kImport, {"--title", std::string(41, 'x'), "x.png"}, "", 1},
      {kImport, {"--title", "caf\xE9", "x.png"}, "", 1},
      {kImport, {"nothere.png", empty.string(), text.string(), dir.string()}, "", 1},
      {kImport, {"--desktop", text.string()}, "", 1},
      {kImport, {"--list"}, "", 1},
      {kImport, {"--remove", "7"}, "", 1},
      {kImport, {"x.png"}, "import = off\n", 1},
      {kImport, {"--desktop", "x.png"}, "import = off\n", 1},
      {kPagecheck, {}, "", 2},
      {kPagecheck, {"nothere.pw7", page.string()}, "", 1},
      {kBook, {"--colour"}, "", 2},
      {kBook, {"--help"}, "", 0},
      {kBook, {}, "music = loud\nprints a day = 0\nlanguage = ../x\n[locked]\n", 1},
  };
  for (const MARKED& marked : runs) {
    // The language goes first: put after a lone --title it could be taken for the missing title.
    std::vector<std::string> args = {"--language", "x-marker"};
    args.insert(args.end(), marked.args.begin(), marked.args.end());
    // Start writes a settings file only for a text that is not empty, so without this the import =
    // off of one run would also govern the next.
    fs::remove(SettingsFile());
    const RAN run = Start(marked.program, args, {"LANGUAGE=de"}, marked.settings);
    const std::string described =
        std::string(marked.program) + " " + ::testing::PrintToString(marked.args);
    EXPECT_EQ(run.status, marked.status) << described;
    // The loop below passes over empty streams, so a run that printed nothing would otherwise go
    // through.
    EXPECT_FALSE(run.out.empty() && run.err.empty()) << described << " said nothing";
    for (const std::vector<std::string>* lines : {&run.out, &run.err})
      for (const std::string& line : *lines)
        EXPECT_TRUE(line.empty() || line.find('~') != std::string::npos)
            << described << ": a line not from the table: " << line;
  }
}

}  // namespace
