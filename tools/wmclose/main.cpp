// wmclose TITLE: asks every window of that title to close, as a window manager's close button
// does: a WM_DELETE_WINDOW client message to each window that takes part in that protocol.
// Exit status 0 when at least one window was asked, 1 when none, 2 without a display.
// Windows come and go while the tree is walked (a dialog closing, the book's own short-lived
// windows): a window that vanished is skipped, never the end of the walk.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstdio>
#include <cstring>

namespace {

// Set by the error handler when a request named a window that no longer exists. Xlib's own
// handler would print the error and end the program instead.
bool bWindowVanished = false;

int NoteVanishedWindow(Display*, XErrorEvent* error) {
  if (error->error_code == BadWindow) {
    bWindowVanished = true;
    return 0;
  }
  char text[256];
  XGetErrorText(error->display, error->error_code, text, sizeof text);
  std::fprintf(stderr, "wmclose: X error: %s\n", text);
  return 0;
}

bool TakesDeleteWindow(Display* display, Window window, Atom deleteWindow) {
  Atom* protocols = nullptr;
  int count = 0;
  if (!XGetWMProtocols(display, window, &protocols, &count)) return false;
  bool found = false;
  for (int i = 0; i < count; ++i) found = found || protocols[i] == deleteWindow;
  XFree(protocols);
  return found;
}

int AskToClose(Display* display, Window window, const char* title, Atom protocols,
               Atom deleteWindow) {
  int asked = 0;
  char* name = nullptr;
  if (XFetchName(display, window, &name) && name) {
    if (std::strcmp(name, title) == 0 && TakesDeleteWindow(display, window, deleteWindow)) {
      XEvent event{};
      event.xclient.type = ClientMessage;
      event.xclient.window = window;
      event.xclient.message_type = protocols;
      event.xclient.format = 32;
      event.xclient.data.l[0] = long(deleteWindow);
      event.xclient.data.l[1] = CurrentTime;
      bWindowVanished = false;
      XSendEvent(display, window, False, NoEventMask, &event);
      // The send's refusal arrives asynchronously: wait for it before counting the window.
      XSync(display, False);
      if (!bWindowVanished) ++asked;
    }
    XFree(name);
  }
  Window root = 0, parent = 0;
  Window* children = nullptr;
  unsigned count = 0;
  if (XQueryTree(display, window, &root, &parent, &children, &count)) {
    for (unsigned i = 0; i < count; ++i)
      asked += AskToClose(display, children[i], title, protocols, deleteWindow);
    if (children) XFree(children);
  }
  return asked;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: wmclose TITLE\n");
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (!display) return 2;
  XSetErrorHandler(NoteVanishedWindow);
  const Atom protocols = XInternAtom(display, "WM_PROTOCOLS", False);
  const Atom deleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
  const int asked =
      AskToClose(display, DefaultRootWindow(display), argv[1], protocols, deleteWindow);
  XCloseDisplay(display);
  return asked > 0 ? 0 : 1;
}
