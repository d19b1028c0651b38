/*
 * Turns the script's text into a flat list of items in script order, one for each name or id.
 * ParseScript takes a line at a time: Tokenize cuts it into words, the word count and type are
 * checked, and the second word then decides between a name, a range and a single id. The set of
 * keys seen lasts for the whole text, so duplicates are found across lines. The first fault throws
 * ScriptError with its line number, and the caller gets no partial list. No file is opened here;
 * names are only put together.
 */
#include "tools/rescomp/script.h"

#include <cctype>
#include <charconv>
#include <set>
#include <sstream>
#include <utility>

namespace rescomp {
namespace {

const std::set<std::string> kTypes = {"BITMAP", "WAVE", "CURSOR", "ICON"};

// Splits one line into words; a double-quoted word keeps its spaces and takes \" and \\ as
// escapes. `#` outside quotes starts a comment.
std::vector<std::pair<std::string, bool>> Tokenize(const std::string& line, int lineNo) {
  std::vector<std::pair<std::string, bool>> words;  // text, was quoted
  std::size_t i = 0;
  while (i < line.size()) {
    char c = line[i];
    // Carriage returns count as blanks, so scripts with CRLF line ends parse the same.
    if (c == ' ' || c == '\t' || c == '\r') {
      ++i;
    } else if (c == '#') {
      break;
    } else if (c == '"') {
      std::string word;
      ++i;
      bool closed = false;
      while (i < line.size()) {
        char d = line[i++];
        if (d == '"') {
          closed = true;
          break;
        }
        if (d == '\\') {
          // A backslash that ends the line is reported here as a bad escape, before the check for
          // a missing closing quote is reached.
          if (i >= line.size() || (line[i] != '"' && line[i] != '\\')) {
            throw ScriptError(lineNo, "unknown escape in quoted text (only \\\" and \\\\)");
          }
          // The escaped character is taken after the test for a closing quote, so \" adds a quote
          // to the word and does not end it.
          d = line[i++];
        }
        word += d;
      }
      if (!closed) throw ScriptError(lineNo, "quoted text is not closed");
      words.emplace_back(std::move(word), true);
    } else {
      std::size_t start = i;
      // A quote also ends a bare word: a"b" gives the bare word a and the quoted word b.
      while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r' &&
             line[i] != '"') {
        ++i;
      }
      words.emplace_back(line.substr(start, i - start), false);
    }
  }
  return words;
}

bool ParseNumber(const std::string& s, unsigned long max, unsigned long& out) {
  if (s.empty() || !std::isdigit(static_cast<unsigned char>(s[0]))) return false;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  // The whole word must be digits, so "12x" fails because parsing stops before its end. The output
  // may already be changed when this returns false.
  return ec == std::errc() && end == s.data() + s.size() && out <= max;
}

std::uint16_t ParseId(const std::string& s, int lineNo) {
  unsigned long v = 0;
  if (!ParseNumber(s, 65535, v)) throw ScriptError(lineNo, "bad id '" + s + "' (0..65535)");
  return static_cast<std::uint16_t>(v);
}

// A name starts with a letter and an id with a digit, so no word can be read as both.
bool IsName(const std::string& s) {
  if (s.empty() || !std::isalpha(static_cast<unsigned char>(s[0]))) return false;
  for (char c : s) {
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
  }
  return true;
}

// Puts the id where %d stands: "b/%d.wav" with id 7 gives "b/7.wav". With no %d, every id in the
// range would get the same file.
std::string FileForId(const std::string& pattern, std::uint16_t id, int lineNo) {
  std::size_t at = pattern.find("%d");
  if (at == std::string::npos || pattern.find("%d", at + 2) != std::string::npos) {
    throw ScriptError(lineNo, "a range needs exactly one %d in its file name");
  }
  return pattern.substr(0, at) + std::to_string(id) + pattern.substr(at + 2);
}

}  // namespace

std::vector<Item> ParseScript(const std::string& text) {
  std::vector<Item> items;
  std::set<std::string> seen;  // "TYPE name" or "TYPE #id"
  std::istringstream in(text);
  std::string line;
  int lineNo = 0;
  while (std::getline(in, line)) {
    // Counted before blank and comment lines are skipped, so errors match the line an editor
    // shows.
    ++lineNo;
    auto words = Tokenize(line, lineNo);
    if (words.empty()) continue;
    // Quotes are refused before the type is looked at, so STRING 1 IDS_A "a" is reported for its
    // quoted text, not for its unknown type.
    for (const auto& word : words) {
      if (word.second) throw ScriptError(lineNo, "quoted text has no place in a resource line");
    }
    const std::string& type = words[0].first;
    if (!kTypes.count(type)) {
      throw ScriptError(
          lineNo, "unknown resource type '" + type + "' (BITMAP, WAVE, CURSOR or ICON)");
    }
    if (words.size() < 3) throw ScriptError(lineNo, "expected TYPE NAME-OR-ID FILE");
    const std::string& key = words[1].first;

    Item base;
    base.type = type;
    base.line = lineNo;
    std::vector<std::uint16_t> ids;
    bool range = false;
    if (words.size() != 3 && words.size() != 6) {
      throw ScriptError(lineNo, "expected TYPE NAME-OR-ID FILE [hotspot X Y]");
    }
    if (words.size() == 6) {
      if (words[3].first != "hotspot") throw ScriptError(lineNo, "expected 'hotspot X Y'");
      if (type != "CURSOR") throw ScriptError(lineNo, "only a CURSOR has a hotspot");
      unsigned long x = 0, y = 0;
      if (!ParseNumber(words[4].first, 65535, x) || !ParseNumber(words[5].first, 65535, y)) {
        throw ScriptError(lineNo, "bad hotspot coordinates");
      }
      base.hotX = static_cast<std::uint16_t>(x);
      base.hotY = static_cast<std::uint16_t>(y);
    }
    base.file = words[2].first;
    if (IsName(key)) {
      base.name = key;
    } else if (std::size_t dots = key.find(".."); dots != std::string::npos) {
      std::uint16_t first = ParseId(key.substr(0, dots), lineNo);
      std::uint16_t last = ParseId(key.substr(dots + 2), lineNo);
      if (first > last) throw ScriptError(lineNo, "range runs backwards");
      // The counter is wider than 16 bits so that a range ending at 65535 stops; a std::uint16_t
      // would wrap to 0 and loop forever.
      for (unsigned v = first; v <= last; ++v) ids.push_back(static_cast<std::uint16_t>(v));
      range = true;
    } else if (!key.empty() && std::isdigit(static_cast<unsigned char>(key[0]))) {
      ids.push_back(ParseId(key, lineNo));
    } else {
      throw ScriptError(
          lineNo, "bad name '" + key + "' (a letter, then letters, digits or _; or a number)");
    }

    auto add = [&](Item item) {
      // Names are compared in upper case, so Pic and PIC clash within a type, while BITMAP Pic and
      // WAVE Pic do not. The # before an id cannot occur in a name.
      std::string k = item.type + " " + (item.name.empty() ? "#" + std::to_string(item.id) : "");
      for (char c : item.name) k += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      if (!seen.insert(k).second) {
        throw ScriptError(lineNo, "duplicate " + item.type + " " +
                                      (item.name.empty() ? std::to_string(item.id) : item.name));
      }
      items.push_back(std::move(item));
    };
    if (!base.name.empty()) {
      add(base);
    } else {
      for (std::uint16_t id : ids) {
        // The copy carries the type, line and hotspot to each id of a range.
        Item item = base;
        item.id = id;
        if (range) item.file = FileForId(base.file, id, lineNo);
        add(std::move(item));
      }
    }
  }
  return items;
}

}  // namespace rescomp
