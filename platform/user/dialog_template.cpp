/*
 * Turns a packed dialog template in memory into plain records by walking one cursor over it from
 * front to back. Where a field lies depends on the lengths of the strings before it, so the reads
 * must follow the layout's order exactly, and even values nobody keeps are read to move the cursor
 * on. The template must be complete, since its own terminators, item count and sizes decide how
 * far the reading goes.
 */
#include "platform/user/dialog_template.h"

#include <cstdint>
#include <cstring>
#include <string>

#include "platform/core/utf8.h"

namespace platform::user {
namespace {

class Reader {
 public:
  explicit Reader(const BYTE* p) : m_p(p) {}

  WORD Word() {
    WORD v;
    std::memcpy(&v, m_p, sizeof v);
    m_p += sizeof v;
    return v;
  }

  template <typename T>
  T Record() {
    T v;
    std::memcpy(&v, m_p, sizeof v);
    m_p += sizeof v;
    return v;
  }

  // A string, or an ordinal (returned in `ordinal`, the string left empty).
  std::string StringOrOrdinal(std::optional<WORD>* ordinal) {
    const WORD first = Word();
    if (first == 0) return {};
    if (first == 0xFFFF) {
      const WORD id = Word();
      if (ordinal) *ordinal = id;
      return "#" + std::to_string(id);
    }
    // UTF-16 to the UTF-8 of the A calls; a lone surrogate is U+FFFD.
    std::u16string units;
    for (WORD c = first; c != 0; c = Word()) units += char16_t(c);
    std::string out;
    for (std::size_t i = 0; i < units.size(); ++i) {
      char32_t code = units[i];
      // The low half is consumed here too: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
      if (code >= 0xD800 && code < 0xDC00 && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
          units[i + 1] < 0xE000)
        code = 0x10000 + ((code - 0xD800) << 10) + (char32_t(units[++i]) - 0xDC00);
      else if (code >= 0xD800 && code < 0xE000)
        code = 0xFFFD;
      core::AppendUtf8(out, code);
    }
    return out;
  }

  void Skip(std::size_t bytes) { m_p += bytes; }
  void AlignDword() {
    const auto v = reinterpret_cast<std::uintptr_t>(m_p);
    // The outer remainder turns the 4 of an already aligned address into 0.
    m_p += (4 - v % 4) % 4;
  }

 private:
  const BYTE* m_p;
};

}  // namespace

std::optional<ParsedTemplate> ParseDialogTemplate(const DLGTEMPLATE* dialogTemplate) {
  if (!dialogTemplate) return std::nullopt;
  Reader r(reinterpret_cast<const BYTE*>(dialogTemplate));
  ParsedTemplate t;
  t.header = r.Record<DLGTEMPLATE>();
  std::optional<WORD> menu_ordinal;
  const std::string menu = r.StringOrOrdinal(&menu_ordinal);
  if (!menu.empty() || menu_ordinal) return std::nullopt;
  r.StringOrOrdinal(nullptr);  // the class: always the standard dialog class here
  t.caption = r.StringOrOrdinal(nullptr);
  if (t.header.style & DS_SETFONT) {
    t.has_font = true;
    t.point_size = r.Word();
    t.face = r.StringOrOrdinal(nullptr);
  }
  for (WORD i = 0; i < t.header.cdit; ++i) {
    r.AlignDword();
    TemplateItem item;
    item.item = r.Record<DLGITEMTEMPLATE>();
    std::optional<WORD> ordinal;
    item.class_name = r.StringOrOrdinal(&ordinal);
    item.class_ordinal = ordinal;
    // An ordinal also comes back as text, 0x0080 as "#128"; clearing it leaves one form of the
    // class.
    if (ordinal) item.class_name.clear();
    item.text = r.StringOrOrdinal(nullptr);
    const WORD extra = r.Word();
    // A size of 6 leaves 4 bytes to skip; 0 and 2 leave none.
    if (extra > sizeof(WORD)) r.Skip(extra - sizeof(WORD));
    t.items.push_back(std::move(item));
  }
  return t;
}

}  // namespace platform::user
