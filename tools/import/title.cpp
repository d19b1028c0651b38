#include "tools/import/title.h"

#include <glib.h>

#include <string>

#include "pages/pages.h"

namespace import {

Title makeTitle(const std::string& utf8) {
  // "e" and a combining diaeresis become one "ë", as a keyboard would type it. Text that is not
  // UTF-8 is not composed; the rule then says where it goes wrong.
  gchar* composed = g_utf8_validate(utf8.data(), gssize(utf8.size()), nullptr)
                        ? g_utf8_normalize(utf8.data(), gssize(utf8.size()), G_NORMALIZE_NFC)
                        : nullptr;
  const std::string text = composed ? composed : utf8;
  g_free(composed);
  Title title;
  CheckOwnPageTitle(text.c_str(), &title.text, &title.error);
  return title;
}

}  // namespace import
