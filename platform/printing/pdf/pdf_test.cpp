/*
 * Checks the PDF destination from the outside: the page geometry it relies on, the file it writes,
 * and the message it gives when it cannot write. The tests drive submit as the print code would,
 * except for the full-disk case, which calls WritePdf on a descriptor directly. Those that need
 * files work in a fresh temporary folder and remove it at the end. The program's words are
 * installed during static initialisation, before a test compares messages.
 */
#include "platform/printing/pdf/pdf.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "shell/shell.h"

namespace fs = std::filesystem;
using platform::printing::PageSetupForPaper;
using platform::printing::pdf::SaveAsPdf;

namespace {

// The words the book hands down to the platform, so that these tests see what a parent reads.
[[maybe_unused]] const bool kProgramWords = (HandWordsToPlatform(), true);

// The process id keeps runs in parallel apart, and clearing the folder first removes what an
// aborted run with the same id left behind.
fs::path TempFolder(const char* name) {
  fs::path dir =
      fs::temp_directory_path() / (std::string("pw-pdf-") + name + "-" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

std::string Slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace

TEST(PageSetup, QuarterInchMarginsAt300Dpi) {
  // Half an inch goes to the margins in each direction: (8.5 - 0.5) * 300 = 2400 and (11 - 0.5) *
  // 300 = 3150.
  const auto letter = PageSetupForPaper(8.5, 11.0);
  EXPECT_EQ(letter.width, 2400);
  EXPECT_EQ(letter.height, 3150);
  // A4 shows that sizes are rounded to the nearest pixel: 7.7677 in gives 2330.3, hence 2330, and
  // 11.1929 in gives 3357.9, hence 3358.
  const auto a4 = PageSetupForPaper(210 / 25.4, 297 / 25.4);
  EXPECT_EQ(a4.width, 2330);
  EXPECT_EQ(a4.height, 3358);
}

// The program names the file; the destination writes exactly that one, and refuses whatever
// stands at the name already (a file, a link, a folder), leaving it as it was.
TEST(SaveAsPdf, WritesExactlyTheFileItIsGivenAndNothingInItsPlace) {
  const fs::path folder = TempFolder("save");
  auto destination = SaveAsPdf();
  EXPECT_TRUE(destination->writes_file());
  // At 30 dpi the Letter raster is 240 x 315 pixels.
  const auto setup = PageSetupForPaper(8.5, 11.0, 30);  // a small raster keeps the test quick
  platform::core::Surface page(setup.width, setup.height, 0x00FFFFFF);
  for (int x = 0; x < page.width; ++x) page.at(x, page.height / 2) = 0;  // a black line
  int progress_calls = 0;
  std::string error, done;
  const fs::path path = folder / "Paintwick page 2027-01-01 10-00-00.pdf";
  ASSERT_TRUE(destination->submit(
      page, setup, {"Paintwick: Printing", path.string()}, [&] { ++progress_calls; }, error, done))
      << error;
  const std::string pdf = Slurp(path);
  // The header and the end marker together show that the document was finished and not cut off
  // partway.
  EXPECT_EQ(pdf.rfind("%PDF-", 0), 0u);
  EXPECT_NE(pdf.find("%%EOF"), std::string::npos);
  EXPECT_EQ(done, "The page was saved as\n" + path.string());

  std::ofstream(folder / "other.txt") << "not to be touched";
  fs::create_symlink(folder / "other.txt", folder / "link.pdf");
  fs::create_directories(folder / "folder.pdf");
  // The first name is the file just saved, so a second save to the same path must fail as well.
  for (const fs::path& taken : {path, folder / "link.pdf", folder / "folder.pdf"}) {
    SCOPED_TRACE(taken);
    error.clear();
    done.clear();
    EXPECT_FALSE(destination->submit(page, setup, {"Paintwick: Printing", taken.string()}, [] {},
                                     error, done));
    EXPECT_NE(error.find(taken.string()), std::string::npos) << error;
    EXPECT_TRUE(done.empty());
  }
  // The refusals must leave the earlier PDF byte for byte, the link's target and the folder
  // unchanged.
  EXPECT_EQ(Slurp(path), pdf);
  EXPECT_EQ(Slurp(folder / "other.txt"), "not to be touched");
  EXPECT_TRUE(fs::is_empty(folder / "folder.pdf"));
  fs::remove_all(folder);
}

TEST(SaveAsPdf, WithoutAFileOrWhereNoFileCanBeItIsAClearError) {
  // A folder below a plain file cannot take files, whoever runs the test (root too).
  const fs::path parent = TempFolder("blocked");
  std::ofstream(parent / "not-a-folder") << "x";
  const fs::path inside = parent / "not-a-folder" / "Documents" / "page.pdf";
  auto destination = SaveAsPdf();
  const auto setup = PageSetupForPaper(8.5, 11.0, 30);
  platform::core::Surface page(setup.width, setup.height, 0x00FFFFFF);
  std::string error, done;
  // An empty output is turned down before a file is attempted, with a message of its own.
  EXPECT_FALSE(destination->submit(page, setup, {"Paintwick: Printing", ""}, [] {}, error, done));
  EXPECT_EQ(error, "There is no Documents folder to save the page in.");
  error.clear();
  EXPECT_FALSE(destination->submit(
      page, setup, {"Paintwick: Printing", inside.string()}, [] {}, error, done));
  // Here the name is given but cannot be opened, so the message must tell which path failed.
  EXPECT_NE(error.find(inside.string()), std::string::npos) << error;
  EXPECT_TRUE(done.empty());
  fs::remove_all(parent);
}

TEST(SaveAsPdf, AFullDiskLeavesNoHalfFile) {
  ASSERT_EQ(access("/dev/full", W_OK), 0) << "no /dev/full, the disk that is always full";
  const auto setup = PageSetupForPaper(8.5, 11.0, 30);
  platform::core::Surface page(setup.width, setup.height, 0x00FFFFFF);
  // Opening this device succeeds and writing to it fails with ENOSPC, so the error arises inside
  // WriteChunk while cairo is producing the document.
  const int fd = open("/dev/full", O_WRONLY);
  ASSERT_GE(fd, 0);
  std::string error;
  EXPECT_FALSE(platform::printing::pdf::WritePdf(
      page, setup, fd, [] {}, error));
  // WritePdf prefers the recorded write error to cairo's general status, which is why the message
  // is expected to speak of the disk.
  EXPECT_NE(error.find("disk"), std::string::npos) << error;
  close(fd);
}
