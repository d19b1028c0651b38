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
  const auto letter = PageSetupForPaper(8.5, 11.0);
  EXPECT_EQ(letter.width, 2400);
  EXPECT_EQ(letter.height, 3150);
  const auto a4 = PageSetupForPaper(210 / 25.4, 297 / 25.4);
  EXPECT_EQ(a4.width, 2330);
  EXPECT_EQ(a4.height, 3358);
}

TEST(SaveAsPdf, WritesANewPdfForEveryPageAndNeverReplacesOne) {
  const fs::path folder = TempFolder("save");
  auto destination = SaveAsPdf(folder.string());
  const auto setup = PageSetupForPaper(8.5, 11.0, 30);  // a small raster keeps the test quick
  platform::core::Surface page(setup.width, setup.height, 0x00FFFFFF);
  for (int x = 0; x < page.width; ++x) page.at(x, page.height / 2) = 0;  // a black line
  int progress_calls = 0;
  std::string error, done;
  ASSERT_TRUE(destination->submit(
      page, setup, {"Paintwick: Printing"}, [&] { ++progress_calls; }, error, done))
      << error;
  ASSERT_TRUE(destination->submit(
      page, setup, {"Paintwick: Printing"}, [&] { ++progress_calls; }, error, done))
      << error;

  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(folder)) files.push_back(entry.path());
  ASSERT_EQ(files.size(), 2u);
  for (const fs::path& file : files) {
    const std::string pdf = Slurp(file);
    EXPECT_EQ(pdf.rfind("%PDF-", 0), 0u) << file;
    EXPECT_NE(pdf.find("%%EOF"), std::string::npos) << file;
    EXPECT_EQ(file.extension(), ".pdf");
    EXPECT_NE(done.find(folder.string()), std::string::npos)
        << "the parent is told where the page went";
  }
  fs::remove_all(folder);
}

TEST(SaveAsPdf, AFolderThatTakesNoFilesIsAClearError) {
  // A folder below a plain file cannot take files, whoever runs the test (root too).
  const fs::path parent = TempFolder("blocked");
  std::ofstream(parent / "not-a-folder") << "x";
  const fs::path folder = parent / "not-a-folder" / "Documents";
  auto destination = SaveAsPdf(folder.string());
  const auto setup = PageSetupForPaper(8.5, 11.0, 30);
  platform::core::Surface page(setup.width, setup.height, 0x00FFFFFF);
  std::string error, done;
  EXPECT_FALSE(destination->submit(
      page, setup, {"Paintwick: Printing"}, [] {}, error, done));
  EXPECT_NE(error.find(folder.string()), std::string::npos) << error;
  EXPECT_TRUE(done.empty());
  fs::remove_all(parent);
}

TEST(SaveAsPdf, AFullDiskLeavesNoHalfFile) {
  ASSERT_EQ(access("/dev/full", W_OK), 0) << "no /dev/full, the disk that is always full";
  const auto setup = PageSetupForPaper(8.5, 11.0, 30);
  platform::core::Surface page(setup.width, setup.height, 0x00FFFFFF);
  const int fd = open("/dev/full", O_WRONLY);
  ASSERT_GE(fd, 0);
  std::string error;
  EXPECT_FALSE(platform::printing::pdf::WritePdf(
      page, setup, fd, [] {}, error));
  EXPECT_NE(error.find("disk"), std::string::npos) << error;
  close(fd);
}

namespace {

// A translation of the saved page's word as a careless or hostile catalogue might give it.
const char* gStem = "";
const char* HostileWords(platform::Word word) {
  return word == platform::Word::PageFileStem ? gStem : "%s";
}

}  // namespace

// The PDF is named after the translated word for a page: whatever the catalogue holds, the
// file lands in the Documents folder itself, under a name of valid UTF-8 without slashes or
// control characters.
TEST(SaveAsPdf, ATranslatedNameStaysOneSafeFileInTheFolder) {
  const fs::path folder = TempFolder("translated");
  const auto setup = PageSetupForPaper(8.5, 11.0, 30);
  platform::core::Surface page(setup.width, setup.height, 0x00FFFFFF);
  struct Case {
    const char* stem;
    const char* starts;  // the name before the date
  };
  const Case cases[] = {
      {"Seite/../../oben", "Seite .. .. oben "},
      {"../../etc/passwd", "etc passwd "},
      {"Strona\nPaintwick\x01\x7f", "Strona Paintwick "},
      {"Caf\xe9", "Caf\xc3\xa9 "},  // 8-bit text is taken as Latin-1
      {"\xd8\xb5\xd9\x81\xd8\xad\xd8\xa9", "\xd8\xb5\xd9\x81\xd8\xad\xd8\xa9 "},  // UTF-8 stays
      {"/\n", "Paintwick "},  // nothing left of it: the book's name
  };
  platform::SetWordSource(HostileWords);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stem);
    fs::remove_all(folder);
    fs::create_directories(folder);
    gStem = c.stem;
    auto destination = SaveAsPdf(folder.string());
    std::string error, done;
    ASSERT_TRUE(destination->submit(
        page, setup, {"Paintwick: Printing"}, [] {}, error, done))
        << error;
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) files.push_back(entry.path());
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].parent_path(), folder);
    const std::string name = files[0].filename().string();
    EXPECT_EQ(name.rfind(c.starts, 0), 0u) << name;
    for (unsigned char ch : name) EXPECT_TRUE(ch >= 0x20 && ch != 0x7F && ch != '/') << name;
  }
  HandWordsToPlatform();
  fs::remove_all(folder);
}
