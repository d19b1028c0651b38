// The standard in-memory dialog template, read into plain records: a DLGTEMPLATE; menu, class
// and caption (each a 16-bit 0, 0xFFFF and an ordinal, or a zero-terminated UTF-16 string);
// with DS_SETFONT a point size and a face name; then each item DWORD-aligned: a
// DLGITEMTEMPLATE, its class and text the same way, and a 16-bit creation-data size followed by
// that many bytes (the size counts itself).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/user.h"

namespace platform::user {

struct TemplateItem {
  DLGITEMTEMPLATE item{};
  std::optional<WORD> class_ordinal;  // 0x0080 button, 0x0082 static, ...
  std::string class_name;
  std::string text;  // an ordinal text (an icon's resource id) reads as "#id"
};

struct ParsedTemplate {
  DLGTEMPLATE header{};
  std::string caption;
  bool has_font = false;
  int point_size = 0;
  std::string face;
  std::vector<TemplateItem> items;
};

// Text is 8-bit in the program: UTF-16 characters past 0xFF become '?'. Null for a null
// template or one that names a menu (menus are not offered).
std::optional<ParsedTemplate> ParseDialogTemplate(const DLGTEMPLATE* dialogTemplate);

}  // namespace platform::user
