// Where the parts of a message box go: measured with the box's own fonts, the text wrapped at
// a fixed width, the box as small as its text, caption and buttons allow.
#pragma once

#include <string>
#include <vector>

#include "platform/gdi.h"
#include "platform/user.h"

namespace platform::user {

// The message's text is wrapped at spaces, and a word wider than the box between its letters,
// so that it is never cut; measured and drawn alike.
inline constexpr UINT kMessageTextFormat = DT_WORDBREAK | DT_EDITCONTROL | DT_NOPREFIX;

enum class MessageBoxIcon { None, Warning, Stop };

struct MessageBoxButton {
  int id;
  std::string label;  // the program's words (platform::Word)
  RECT rect;          // box client coordinates
};

struct MessageBoxLayout {
  int width = 0;
  int height = 0;
  RECT caption_bar{};
  RECT text{};  // the wrapped text fits inside
  MessageBoxIcon icon = MessageBoxIcon::None;
  RECT icon_rect{};
  std::vector<MessageBoxButton> buttons;  // the first is the one Enter chooses
};

// MB_OK, MB_OKCANCEL and MB_RETRYCANCEL; any other button type is shown as MB_OK.
MessageBoxLayout LayoutMessageBox(HDC measure, HFONT font, HFONT caption_font,
                                  const std::string& text, const std::string& caption, UINT type);

}  // namespace platform::user
