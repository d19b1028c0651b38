# A build without X: every X header the book could reach is shadowed by one that stops the
# compiler, so an include of X that slips in (ours, or through a library's header such as
# SDL_syswm.h) fails the build instead of quietly needing the X development files.
set(_pw_no_x11 ${CMAKE_BINARY_DIR}/no-x11)
foreach(header X.h Xlib.h Xutil.h Xatom.h Xproto.h Xfuncproto.h Xosdefs.h Xresource.h
               keysym.h XKBlib.h extensions/XShm.h extensions/Xext.h extensions/shape.h
               extensions/Xrender.h extensions/Xrandr.h extensions/XInput2.h)
  file(WRITE ${_pw_no_x11}/X11/${header}
       "#error \"This build has no X (PAINTWICK_X11=OFF): X11/${header} may not be included\"\n")
endforeach()
include_directories(BEFORE ${_pw_no_x11})
