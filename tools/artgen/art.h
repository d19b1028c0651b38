// The generators of the book's artwork, one function a family of pictures. Each writes its
// files under the art folder with the names the resource script gives them.
#pragma once

#include <memory>
#include <string>

#include "tools/artgen/canvas.h"

namespace artgen {

// The colouring screen's wooden frame, 800x600 with the page opening left empty; the command
// buttons take their corners from it so they sit on the wood seamlessly.
std::unique_ptr<Canvas> drawFrame();
// TopBottomBorder, LeftRightBorder and Titles (the title plate's bare face).
void writeFrame(const Canvas& frame, const std::string& artDir);

// The 360x360 wooden panel of the intro and the small dialogs (IntroBackGrd).
std::unique_ptr<Canvas> drawPanel();
// The 800x600 goodbye picture (EndingScrn).
std::unique_ptr<Canvas> drawEnding();
// DotPattern, DotPatternShadow, IntroBackGrd, IntroScr, CopyRight, EndingScrn,
// AboutTextFrame and PrintOptions.
void writeScreens(const Canvas& panel, const Canvas& ending, const std::string& artDir);

// Command and dialog buttons, raised and pressed.
void writeButtons(const Canvas& frame, const Canvas& panel, const Canvas& ending,
                  const std::string& artDir);

// Family emblems 91-98 and shade pictures 101-324.
void writePalettePictures(const std::string& artDir);

// The sizes of the desktop icon, in pixels: the hicolor theme's sizes from 16 to 512.
inline constexpr int kDesktopIconSizes[] = {16, 22, 24, 32, 48, 64, 128, 256, 512};

// EditCursor, PWKIcon and the desktop icon as an icon theme tree under artDir/icons/hicolor
// (apps/paintwick.png in every size above, scalable/apps/paintwick.svg).
void writeCursorAndIcon(const std::string& artDir);

// The page drawings, the six and the further pages: SVG sources from srcDir rasterised into
// page files in bookDir.
void writePages(const std::string& srcDir, const std::string& bookDir);

// Contact sheets for review: bitmaps.png, pages.png and extra-pages.png (with areas.png and
// extra-areas.png, every fill area tinted, to show that the outlines are closed).
void writeSheets(const std::string& rcPath, const std::string& artDir, const std::string& bookDir,
                 const std::string& outDir);

// The cream of the About frame, shared by PrintOptions which lies on it.
inline const uint32_t kPanelCream = 0xFFF8E6;
// The cream of the title plate, which Titles carries for the program to clear the plate with.
inline const uint32_t kPlateCream = 0xFFF3D0;

inline Rgb fromHex(uint32_t c) {
  return rgb255(int(c >> 16 & 255), int(c >> 8 & 255), int(c & 255));
}

}  // namespace artgen
