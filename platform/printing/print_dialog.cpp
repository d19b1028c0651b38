// PrintDlgA: the platform's own print dialog. It offers the installed destinations (the CUPS
// printers, then "Save as PDF") as radio buttons with Print and Cancel, and returns a printer DC
// for the one chosen. It is an ordinary dialog of the platform's dialog manager, built from an
// in-memory template like any other.
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "platform/commdlg.h"
#include "platform/core/utf8.h"
#include "platform/gdi.h"
#include "platform/kernel.h"
#include "platform/printing/destination.h"
#include "platform/printing/printer_jobs.h"
#include "platform/user.h"
#include "platform/words.h"

namespace platform {
namespace {

// Destination i has the radio button id 100 + i, and the question above them uses 99. This range
// must stay clear of IDOK and IDCANCEL, which the same WM_COMMAND handler tests.
constexpr int kFirstChoiceId = 100;
// The narrowest the dialog gets; longer texts widen it up to kWidestDialog.
constexpr int kDialogWidth = 460;  // pixels
// A one-line row is 22 pixels of control and 6 of gap; taller rows keep the same gap through
// kRowHeight - 22.
constexpr int kRowHeight = 28;
constexpr int kTop = 48;  // below the caption band and the question
constexpr int kWidestDialog = 780;
constexpr int kRadioTextLeft = 18;  // a radio button's label begins this far in
// The predefined ordinals that dialog templates use for the button and static classes in place of
// a class name.
constexpr WORD kButtonClass = 0x0080;
constexpr WORD kStaticClass = 0x0082;

// Builds a standard in-memory dialog template. Sizes are given in pixels and turned into dialog
// units with the platform's base units, so the dialog comes out at the intended size.
class TemplateWriter {
 public:
  // The low word is the horizontal base unit and the high word the vertical one. A dialog unit is
  // a quarter of the first across and an eighth of the second down: with 8 and 16, 460 pixels
  // become 230 units and a height of 22 becomes 11.
  TemplateWriter() {
    const LONG units = GetDialogBaseUnits();
    m_bx = LOWORD(static_cast<DWORD>(units));
    m_by = HIWORD(static_cast<DWORD>(units));
  }

  // Must be called once and before Item, since the item count is later found at its offset from
  // the start of the buffer. Without DS_SETFONT no font data follows, so the controls receive
  // their font in WM_INITDIALOG.
  void Header(int width, int height) {
    DLGTEMPLATE t{};
    t.style = WS_POPUP | DS_MODALFRAME;
    t.cx = static_cast<short>(width * 4 / m_bx);
    t.cy = static_cast<short>(height * 8 / m_by);
    Append(&t, sizeof t);
    Word(0);  // no menu
    Word(0);  // the standard dialog class
    Word(0);  // no caption: the dialog draws its own
    m_count_at = offsetof(DLGTEMPLATE, cdit);
  }

  // Appends one control and raises the count in the header. The order of the calls is the order of
  // the controls in the template.
  void Item(WORD classOrdinal, DWORD style, int id, int x, int y, int width, int height,
            const std::string& text) {
    // Item records must begin on a four-byte boundary, and the text before them can end on an odd
    // word.
    Align();
    DLGITEMTEMPLATE item{};
    item.style = style | WS_CHILD | WS_VISIBLE;
    item.x = static_cast<short>(x * 4 / m_bx);
    item.y = static_cast<short>(y * 8 / m_by);
    item.cx = static_cast<short>(width * 4 / m_bx);
    item.cy = static_cast<short>(height * 8 / m_by);
    item.id = static_cast<WORD>(id);
    Append(&item, sizeof item);
    // 0xFFFF announces that the class is given as an ordinal and not as a string.
    Word(0xFFFF);
    Word(classOrdinal);
    // The A calls' UTF-8 as the template's UTF-16.
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    for (int i = 0; i < int(text.size());) {
      const long code = core::NextUtf8(bytes, int(text.size()), i);
      // Malformed UTF-8 becomes the replacement character, so a damaged printer name still gives a
      // usable label.
      if (code < 0) {
        Word(0xFFFD);
      } else if (code >= 0x10000) {
        // Splits a code point beyond 16 bits into a surrogate pair: U+1F600 leaves 0xF600, which
        // gives 0xD83D and 0xDE00.
        Word(static_cast<WORD>(0xD800 + ((code - 0x10000) >> 10)));
        Word(static_cast<WORD>(0xDC00 + ((code - 0x10000) & 0x3FF)));
      } else {
        Word(static_cast<WORD>(code));
      }
    }
    Word(0);
    Word(0);  // no creation data
    // The count is reached by offset and memcpy because the vector may have moved its bytes since
    // Header wrote them.
    WORD count;
    std::memcpy(&count, m_bytes.data() + m_count_at, sizeof count);
    ++count;
    std::memcpy(m_bytes.data() + m_count_at, &count, sizeof count);
  }

  // The pointer leads into the vector, so it holds only while the writer lives and no further item
  // is added.
  const DLGTEMPLATE* Get() {
    Align();
    return reinterpret_cast<const DLGTEMPLATE*>(m_bytes.data());
  }

 private:
  void Append(const void* data, std::size_t size) {
    const auto* p = static_cast<const BYTE*>(data);
    m_bytes.insert(m_bytes.end(), p, p + size);
  }
  void Word(WORD w) { Append(&w, sizeof w); }
  void Align() {
    while (m_bytes.size() % 4) m_bytes.push_back(0);
  }

  std::vector<BYTE> m_bytes;
  std::size_t m_count_at = 0;
  int m_bx = 8;
  int m_by = 16;
};

// Lives on PrintDlgA's stack and borrows its destination list. `chosen` is an index into that
// list, written when Print is pressed.
struct DialogState {
  std::vector<std::unique_ptr<printing::Destination>>* destinations = nullptr;
  int chosen = 0;
  HFONT font = nullptr;
  HFONT title_font = nullptr;
};

// Non-null exactly while PrintDlgA has a dialog in hand; the dialog procedure reads it without a
// check, and PrintDlgA uses it to turn away a nested call.
DialogState* g_state = nullptr;  // the print dialog is modal and never nested

void FillBox(HDC hdc, const RECT& r, COLORREF colour) {
  HBRUSH brush = CreateSolidBrush(colour);
  FillRect(hdc, &r, brush);
  DeleteObject(brush);
}

// Draws both owner-drawn buttons; the control id decides the label. The two-pixel border is the
// outer fill left showing around the inner one.
void DrawButtonFace(const DRAWITEMSTRUCT* item) {
  const bool pressed = (item->itemState & ODS_SELECTED) != 0;
  RECT r = item->rcItem;
  FillBox(item->hDC, r, RGB(70, 96, 160));
  RECT inner{r.left + 2, r.top + 2, r.right - 2, r.bottom - 2};
  FillBox(item->hDC, inner, pressed ? RGB(150, 178, 230) : RGB(214, 226, 250));
  const std::string text =
      WordText(item->CtlID == static_cast<UINT>(IDOK) ? Word::PrintButton : Word::PrintCancel);
  HGDIOBJ old = SelectObject(item->hDC, g_state->font);
  SetBkMode(item->hDC, TRANSPARENT);
  SetTextColor(item->hDC, RGB(20, 30, 60));
  // Moving the left and top edges shifts the centred label a little, as if the button went down.
  if (pressed) {
    inner.left += 1;
    inner.top += 1;
  }
  DrawTextA(item->hDC, text.c_str(), -1, &inner, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  SelectObject(item->hDC, old);
}

INT_PTR PrintDialogProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_INITDIALOG: {
      RECT r;
      GetWindowRect(dialog, &r);
      const int w = r.right - r.left;
      const int h = r.bottom - r.top;
      // Centres the dialog on an 800 x 600 screen: a width of 460 puts its left edge at 170.
      MoveWindow(dialog, (800 - w) / 2, (600 - h) / 2, w, h, FALSE);
      const int count = static_cast<int>(g_state->destinations->size());
      for (int i = 0; i < count; ++i)
        SendDlgItemMessageA(dialog, kFirstChoiceId + i, WM_SETFONT,
                            reinterpret_cast<WPARAM>(g_state->font), FALSE);
      SendDlgItemMessageA(dialog, kFirstChoiceId - 1, WM_SETFONT,
                          reinterpret_cast<WPARAM>(g_state->font), FALSE);
      // The first destination starts out selected, so the order of the list decides the default.
      CheckRadioButton(dialog, kFirstChoiceId, kFirstChoiceId + count - 1, kFirstChoiceId);
      return TRUE;
    }
    // Paints frame, body and caption band as nested fills. Returning TRUE reports the background
    // as done, so no default erase follows.
    case WM_ERASEBKGND: {
      HDC hdc = reinterpret_cast<HDC>(wParam);
      RECT r;
      GetClientRect(dialog, &r);
      FillBox(hdc, r, RGB(70, 96, 160));
      RECT body{r.left + 2, r.top + 2, r.right - 2, r.bottom - 2};
      FillBox(hdc, body, RGB(246, 244, 236));
      RECT band{body.left, body.top, body.right, body.top + 24};
      FillBox(hdc, band, RGB(70, 96, 160));
      HGDIOBJ old = SelectObject(hdc, g_state->title_font);
      SetBkMode(hdc, TRANSPARENT);
      SetTextColor(hdc, RGB(255, 255, 255));
      const std::string caption = WordText(Word::PrintCaption);
      RECT text{band.left + 8, band.top, band.right - 8, band.bottom};
      DrawTextA(hdc, caption.c_str(), -1, &text,
                FlowingTextFormat(DT_LEFT) | DT_VCENTER | DT_SINGLELINE);
      SelectObject(hdc, old);
      return TRUE;
    }
    case WM_CTLCOLORDLG:
      // The null brush leaves the painted background visible instead of covering it.
      return reinterpret_cast<INT_PTR>(GetStockObject(NULL_BRUSH));
    case WM_CTLCOLORSTATIC: {
      HDC hdc = reinterpret_cast<HDC>(wParam);
      SetBkMode(hdc, TRANSPARENT);
      SetTextColor(hdc, RGB(20, 30, 60));
      return reinterpret_cast<INT_PTR>(GetStockObject(NULL_BRUSH));
    }
    case WM_DRAWITEM:
      DrawButtonFace(reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
      return TRUE;
    case WM_COMMAND: {
      const int id = LOWORD(wParam);
      const int count = static_cast<int>(g_state->destinations->size());
      if (id >= kFirstChoiceId && id < kFirstChoiceId + count) {
        // BS_RADIOBUTTON does not check itself when clicked, so the mark is moved here and cleared
        // from the others in the range.
        CheckRadioButton(dialog, kFirstChoiceId, kFirstChoiceId + count - 1, id);
        return TRUE;
      }
      if (id == IDOK) {
        // The buttons hold the choice until now; if none is checked the first destination stands.
        g_state->chosen = 0;
        for (int i = 0; i < count; ++i)
          if (IsDlgButtonChecked(dialog, kFirstChoiceId + i) == BST_CHECKED) g_state->chosen = i;
        EndDialog(dialog, IDOK);
        return TRUE;
      }
      if (id == IDCANCEL) {
        EndDialog(dialog, IDCANCEL);
        return TRUE;
      }
      return FALSE;
    }
    default:
      (void)lParam;
      return FALSE;
  }
}

// The chosen destination's names, for the program to tell a file from a printer.
HGLOBAL DevNamesOf(const printing::Destination& destination) {
  // Packs three strings behind the DEVNAMES header, addressed by offsets from the block's start.
  // With an 8-byte header and a printer called Lab, the empty driver name is at 8, the device at 9
  // and the output at 13, 17 bytes in all.
  const std::string device = destination.name();
  const std::string output = destination.writes_file() ? DEVNAMES_FILE_OUTPUT : device;
  const std::size_t header = sizeof(DEVNAMES);
  // GHND zero-fills the block, which supplies the terminator of the empty driver name that is not
  // written below.
  HGLOBAL block = GlobalAlloc(GHND, header + 1 + device.size() + 1 + output.size() + 1);
  auto* names = static_cast<DEVNAMES*>(GlobalLock(block));
  if (!names) {
    GlobalFree(block);
    return nullptr;
  }
  char* text = reinterpret_cast<char*>(names);
  names->wDriverOffset = WORD(header);  // no driver: ""
  names->wDeviceOffset = WORD(header + 1);
  names->wOutputOffset = WORD(header + 1 + device.size() + 1);
  std::memcpy(text + names->wDeviceOffset, device.c_str(), device.size() + 1);
  std::memcpy(text + names->wOutputOffset, output.c_str(), output.size() + 1);
  GlobalUnlock(block);
  return block;
}

}  // namespace

// Collects the destinations, sizes and runs the modal dialog, then fills in the caller's
// structure. FALSE covers a cancelled dialog as well as bad arguments, no destinations, a dialog
// already open and a printer DC that could not be made.
BOOL PrintDlgA(PRINTDLGA* pd) {
  if (!pd || pd->lStructSize != sizeof(PRINTDLGA)) return FALSE;
  std::vector<std::unique_ptr<printing::Destination>> destinations =
      printing::CurrentDestinations();
  if (destinations.empty()) {
    MessageBoxA(pd->hwndOwner, WordText(Word::PrintNowhere).c_str(),
                WordText(Word::PrintCaption).c_str(), MB_OK | MB_ICONEXCLAMATION);
    return FALSE;
  }
  if (g_state) return FALSE;  // already open

  DialogState state;
  state.destinations = &destinations;
  state.font = CreateFontA(-15, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "arial");
  state.title_font =
      CreateFontA(-15, 0, 0, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "arial bold");
  // Must be set before the dialog is created, because WM_INITDIALOG already uses it.
  g_state = &state;

  // As wide as its longest line needs (a printer's name, a long language), up to nearly the
  // screen; a name longer still is wrapped on a taller row.
  const int count = static_cast<int>(destinations.size());
  HDC measure = CreateCompatibleDC(nullptr);
  const auto widthOf = [measure](HFONT font, const std::string& text) {
    // The previous font goes back after measuring, so the fonts are not left selected in this DC.
    HGDIOBJ old = SelectObject(measure, font);
    SIZE size{};
    GetTextExtentPoint32A(measure, text.c_str(), int(text.size()), &size);
    SelectObject(measure, old);
    return int(size.cx);
  };
  const std::string question = WordText(Word::PrintQuestion);
  // The question's control is 16 pixels in from both sides, hence the 32.
  int width = std::max({kDialogWidth, widthOf(state.font, question) + 32,
                        widthOf(state.title_font, WordText(Word::PrintCaption)) + 16 + 2 * 8});
  // A row begins 40 pixels in and ends 40 before the right edge. With the label offset and 2
  // pixels to spare, a 400-pixel name asks for a width of 500.
  for (const auto& d : destinations)
    width = std::max(width, widthOf(state.font, d->name()) + kRadioTextLeft + 80 + 2);
  width = std::min(width, kWidestDialog);
  std::vector<int> rows;
  for (const auto& d : destinations) {
    // The same space the label will have in its row: at the widest dialog, 780 - 80 - 18 = 682
    // pixels. DT_CALCRECT only measures the wrapped height.
    RECT r{0, 0, width - 80 - kRadioTextLeft, 0};
    HGDIOBJ old = SelectObject(measure, state.font);
    DrawTextA(measure, d->name().c_str(), -1, &r,
              DT_WORDBREAK | DT_EDITCONTROL | DT_NOPREFIX | DT_CALCRECT);
    SelectObject(measure, old);
    // Text 34 pixels high gets a row of 38; a short single line keeps the minimum of 22.
    rows.push_back(std::max(22, int(r.bottom - r.top) + 4));
  }
  DeleteDC(measure);
  int choices = 0;
  for (const int row : rows) choices += row + (kRowHeight - 22);
  // Two one-line rows give 56 pixels of choices and a height of 174, with the buttons from 120 to
  // 156.
  const int height = kTop + choices + 70;
  TemplateWriter writer;
  writer.Header(width, height);
  writer.Item(kStaticClass, SS_CENTER, kFirstChoiceId - 1, 16, 30, width - 32, 18, question);
  int y = kTop + 6;
  for (int i = 0; i < count; ++i) {
    const std::size_t k = static_cast<std::size_t>(i);
    writer.Item(kButtonClass, BS_RADIOBUTTON, kFirstChoiceId + i, 40, y, width - 80, rows[k],
                destinations[k]->name());
    y += rows[k] + (kRowHeight - 22);
  }
  const int buttons_y = kTop + choices + 16;
  // Both buttons lie 20 pixels from the centre line: at a width of 460 they span 100 to 210 and
  // 250 to 360.
  writer.Item(kButtonClass, BS_OWNERDRAW, IDOK, width / 2 - 130, buttons_y, 110, 36,
              WordText(Word::PrintButton));
  writer.Item(kButtonClass, BS_OWNERDRAW, IDCANCEL, width / 2 + 20, buttons_y, 110, 36,
              WordText(Word::PrintCancel));

  // Blocks until EndDialog, so the template, the state and the fonts on this stack frame stay
  // valid throughout. A dialog that fails to open does not answer IDOK and is treated like Cancel.
  const INT_PTR answer =
      DialogBoxIndirectParamA(pd->hInstance, writer.Get(), pd->hwndOwner, PrintDialogProc, 0);
  g_state = nullptr;
  // The fonts can go only now, since the controls used them until the dialog closed.
  DeleteObject(state.font);
  DeleteObject(state.title_font);
  if (answer != IDOK) return FALSE;

  auto chosen = std::move(destinations[static_cast<std::size_t>(state.chosen)]);
  // The names are read before ownership of the destination moves into the printer DC below.
  pd->hDevNames = DevNamesOf(*chosen);
  pd->hDC = nullptr;
  // Without this flag the caller gets only the names, and the chosen destination is released on
  // return.
  if (pd->Flags & PD_RETURNDC) {
    pd->hDC = printing::CreatePrinterDcFor(std::move(chosen), pd->hwndOwner);
    if (!pd->hDC) return FALSE;
  }
  pd->nCopies = 1;
  return TRUE;
}

}  // namespace platform
