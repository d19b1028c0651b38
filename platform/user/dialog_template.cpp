/*
 * Reads a packed dialog template front to back through a single moving cursor and copies it into
 * plain records. The template stores no offsets, so fields have to be read in their stored order,
 * even those whose value is dropped: skipping one would shift the reads after it.
 */
#include "platform/user/dialog_template.h"

#include <cstdint>
#include <cstring>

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
    std::string out;
    for (WORD c = first; c != 0; c = Word()) out.push_back(c <= 0xFF ? char(c) : '?');
    return out;
  }

  void Skip(std::size_t bytes) { m_p += bytes; }
  void AlignDword() {
    const auto v = reinterpret_cast<std::uintptr_t>(m_p);
    // Pads by absolute address, not by distance from the template's start. An address ending in 6
    // gives (4 - 2) % 4 = 2; the outer remainder turns the 4 of an aligned address into 0.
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
    // An ordinal also comes back as text, 0x0080 as "#128", which would pass for a class name.
    if (ordinal) item.class_name.clear();
    item.text = r.StringOrOrdinal(nullptr);
    const WORD extra = r.Word();
    // A size of 6 skips 4 more bytes; 0 and 2 skip none.
    if (extra > sizeof(WORD)) r.Skip(extra - sizeof(WORD));
    t.items.push_back(std::move(item));
  }
  return t;
}

}  // namespace platform::user
