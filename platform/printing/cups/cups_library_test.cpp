// CUPS is loaded only when printers are first asked for: a start of the book that never opens
// the print dialog pays nothing for it.
#include "platform/printing/cups/cups_library.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "platform/printing/cups/cups.h"

namespace platform::printing::cups {
namespace {

// Whether a file whose name holds `name` is mapped into this process.
bool Mapped(const std::string& name) {
  std::ifstream maps("/proc/self/maps");
  std::string line;
  while (std::getline(maps, line))
    if (line.find(name) != std::string::npos) return true;
  return false;
}

TEST(CupsLibrary, IsLoadedWhenPrintersAreFirstAskedFor) {
  ASSERT_FALSE(Mapped("libcups.so")) << "CUPS was loaded with the program";
  Printers();  // none or some: this machine's CUPS server decides
  EXPECT_TRUE(Mapped("libcups.so.2")) << "libcups2 is missing: run scripts/install-deps.sh";
  const CupsLibrary* cups = Cups();
  ASSERT_NE(cups, nullptr);
  EXPECT_EQ(Cups(), cups);  // opened once
  // A call through the library answers as CUPS does.
  const pwg_media_t* a4 = cups->media_for_pwg("iso_a4_210x297mm");
  ASSERT_NE(a4, nullptr);
  EXPECT_EQ(a4->width, 21000);  // hundredths of a millimetre
  EXPECT_EQ(a4->length, 29700);
}

}  // namespace
}  // namespace platform::printing::cups
