// The four dialogs as tables: a header and a control list each, in units of two pixels.
#include "dialogs/dialogs_internal.h"
#include "paintwick_version.h"

namespace {

// Supplies the constant data from which BuildDialogTemplate writes a dialog: one header from
// DialogDefs and the control list that DialogItems points to at the same index. Both arrays are
// indexed by the DLG_ constants, so their orders have to agree. InitDialogTables must run before a
// dialog is built; until then the list pointers are null and the template comes out with no
// controls.
constexpr DWORD OWNER_DRAWN = WS_VISIBLE | BS_OWNERDRAW;
constexpr DWORD RADIO = WS_VISIBLE | BS_RADIOBUTTON;  // checked by the dialog procedure
constexpr DWORD ICON = WS_VISIBLE | SS_ICON;
constexpr DWORD CENTRED = WS_VISIBLE | SS_CENTER;

constexpr const WCHAR* BUTTON = u"BUTTON";
constexpr const WCHAR* STATIC = u"STATIC";

const DIALOG_ITEM aInfoItems[] = {
    {39, 124, 104, 23, IDOK, OWNER_DRAWN, BUTTON, IDS_BUTTON_DONE, nullptr},
    {39, 35, 104, 23, IDC_ABOUT, OWNER_DRAWN, BUTTON, IDS_BUTTON_ABOUT, nullptr},
    {39, 68, 104, 23, IDC_PRINT_OPTIONS, OWNER_DRAWN, BUTTON, IDS_BUTTON_PRINTING_OPTIONS, nullptr},
    // Small, and a press does nothing unless held. The one tab stop: Tab reaches it from the
    // keyboard, for a parent without a mouse.
    {39, 156, 104, 14, IDC_GROWN_UPS, OWNER_DRAWN | WS_TABSTOP, BUTTON, IDS_BUTTON_GROWN_UPS,
     nullptr},
    {0, 0, 0, 0, 0, 0, nullptr, TEXT_NONE, nullptr},
};

// The labels of the radio buttons are part of the dialog's artwork.
const DIALOG_ITEM aPrintOptionsItems[] = {
    {39, 53, 105, 12, IDC_DEFAULT, RADIO, BUTTON, TEXT_NONE, nullptr},
    {39, 70, 105, 12, IDC_ALTERNATE_1, RADIO, BUTTON, TEXT_NONE, nullptr},
    {39, 87, 105, 12, IDC_ALTERNATE_2, RADIO, BUTTON, TEXT_NONE, nullptr},
    {64, 150, 48, 23, IDOK, OWNER_DRAWN, BUTTON, IDS_BUTTON_OK, nullptr},
    {0, 0, 0, 0, 0, 0, nullptr, TEXT_NONE, nullptr},
};

const DIALOG_ITEM aAboutItems[] = {
    {82, 22, 16, 16, 2500, ICON, STATIC, TEXT_NONE, "PWKIcon"},
    {0, 48, 180, 9, 2501, CENTRED, STATIC, IDS_ABOUT_NAME, nullptr},
    {0, 58, 180, 9, 2502, CENTRED, STATIC, IDS_ABOUT_VERSION, PAINTWICK_VERSION},
    {0, 77, 180, 9, 2503, CENTRED, STATIC, IDS_ABOUT_INVITATION, nullptr},
    {0, 87, 180, 9, 2519, CENTRED, STATIC, IDS_ABOUT_LICENCE_1, nullptr},
    {0, 93, 180, 9, 2520, CENTRED, STATIC, IDS_ABOUT_LICENCE_2, nullptr},
    {0, 99, 180, 9, 2521, CENTRED, STATIC, IDS_ABOUT_LICENCE_3, nullptr},
    {0, 111, 180, 9, 2510, CENTRED, STATIC, IDS_ABOUT_PARENTS, nullptr},
    {0, 67, 180, 9, 2508, CENTRED, STATIC, IDS_ABOUT_MAKERS, nullptr},
    {0, 125, 180, 9, 2509, CENTRED, STATIC, IDS_ABOUT_GREETING, nullptr},
    {64, 150, 48, 23, IDOK, OWNER_DRAWN, BUTTON, IDS_BUTTON_OK, nullptr},
    {0, 0, 0, 0, 0, 0, nullptr, TEXT_NONE, nullptr},
};

const DIALOG_ITEM aClosingItems[] = {
    {177, 272, 48, 23, IDOK, OWNER_DRAWN, BUTTON, IDS_BUTTON_OK, nullptr},
    {0, 0, 0, 0, 0, 0, nullptr, TEXT_NONE, nullptr},
};

}  // namespace

// Rows go by position, from DLG_INFO to DLG_CLOSING. At two pixels a unit the last is 800 x 600
// pixels and the others 360 x 360.
const DIALOG_DEF DialogDefs[DIALOG_COUNT] = {
    {WS_POPUP, 0, 0, 180, 180, u"", u"", u"", 0, u""},
    {WS_POPUP, 0, 0, 180, 180, u"", u"", u"", 0, u""},
    {WS_POPUP, 0, 0, 180, 180, u"", u"", u"", 0, u""},
    {WS_POPUP, 0, 0, 400, 300, u"", u"", u"", 0, u""},
};

const DIALOG_ITEM* DialogItems[DIALOG_COUNT] = {};

void InitDialogTables() {
  DialogItems[DLG_INFO] = aInfoItems;
  DialogItems[DLG_PRINT_OPTIONS] = aPrintOptionsItems;
  DialogItems[DLG_ABOUT] = aAboutItems;
  DialogItems[DLG_CLOSING] = aClosingItems;
}
