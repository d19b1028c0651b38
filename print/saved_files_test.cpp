// The names and places of the files "Save as picture" and "Save as PDF" write, which the book
// decides.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>

#include "print/print.h"
#include "tests/support/env/private_env.h"

namespace {

namespace fs = std::filesystem;

// Titles come from the catalogue and from own pages; whatever they hold, the name is one valid
// UTF-8 file name inside the folder, and never hidden or empty.
TEST(FileStem, IsOneSafeUtf8NameWhateverTheTitle) {
  const struct {
    std::string title, stem;
  } cases[] = {
      {"Farm Set", "Farm Set"},
      {"../Up/and\naway", "Up and away"},  // no way out of the folder, no control character
      {".hidden", "hidden"},
      {"  Cat  ", "Cat"},
      {"Cat\x7f\xc2\x85" "Dog", "Cat  Dog"},  // DEL and a C1 control character (U+0085)
      {"...", "Paintwick page"},  // nothing left: the catalogue's word for a page
      {"", "Paintwick page"},
      {"\xD9\x82\xD8\xB7\xD8\xAA\xD9\x8A", "\xD9\x82\xD8\xB7\xD8\xAA\xD9\x8A"},  // Arabic
      {"\xE5\xB0\x8F\xE7\x8C\xAB", "\xE5\xB0\x8F\xE7\x8C\xAB"},                  // Chinese
      {"\xF4\x8F\xBF\xBF", "\xF4\x8F\xBF\xBF"},  // U+10FFFF, the last code there is
      // A byte that starts no UTF-8 character is read as Latin-1.
      {"Zo\xEB", "Zo\xC3\xAB"},
      {"\xED\xA0\x80", "\xC3\xAD\xC2\xA0"},  // a surrogate: three Latin-1 letters, C1 as a space
      {"\xE0\x80\xAF", "\xC3\xA0 \xC2\xAF"},  // an overlong "/": never a separator
      {"\xF4\x90\x80\x80", "\xC3\xB4"},  // U+110000
  };
  for (const auto& c : cases) EXPECT_EQ(FileStem(c.title.c_str()), c.stem) << c.title;
  EXPECT_EQ(FileStem(nullptr), "Paintwick page");
}

TEST(FileStem, ALongTitleIsCutBetweenCharactersWithRoomForTheRest) {
  std::string title;
  for (int i = 0; i < 120; ++i) title += "\xE5\xB0\x8F";  // 360 bytes
  const std::string stem = FileStem(title.c_str());
  EXPECT_EQ(stem.size(), 198u) << "66 whole characters, the most under 200 bytes";
  EXPECT_EQ(stem, title.substr(0, 198));
  // The limit on both sides: 200 bytes are kept whole, the 201st goes.
  for (const std::size_t bytes :
       {std::size_t(199), std::size_t(200), std::size_t(201), std::size_t(300)}) {
    const std::string ascii(bytes, 'a');
    EXPECT_EQ(FileStem(ascii.c_str()), ascii.substr(0, 200)) << bytes << " bytes";
  }
}

class SavedFile : public testing::Test {
 protected:
  void Make(const std::string& name) { std::ofstream(folder_ / name) << "earlier"; }
  std::string In(const std::string& name) const { return (folder_ / name).string(); }
  std::string Next(long maxNumber = kMaxFileNumber) const {
    return NewFileIn(folder_.string(), "Cat", ".png", maxNumber);
  }
  const fs::path folder_ = testenv::TempFolder("pictures");
};

// Anything at a name takes it: a file, a folder, a link pointing nowhere. Each side of a taken
// name is tried: a free first name is taken even when later ones are not free.
TEST_F(SavedFile, TheFirstNameNothingStandsAtIsChosen) {
  EXPECT_EQ(Next(), In("Cat.png"));
  Make("Cat (2).png");
  EXPECT_EQ(Next(), In("Cat.png")) << "a later number taken leaves the first name free";
  Make("Cat.png");
  EXPECT_EQ(Next(), In("Cat (3).png"));
  fs::create_directory(folder_ / "Cat (3).png");
  fs::create_symlink(folder_ / "nowhere", folder_ / "Cat (4).png");
  EXPECT_EQ(Next(), In("Cat (5).png"));
  Make("Cat (5).png");
  Make("Cat (6).png");
  Make("Cat (8).png");
  EXPECT_EQ(Next(), In("Cat (7).png"));
}

// The numbers end far beyond any child's day: the last free one is still chosen, and past it
// the name given is taken, so the save refuses it and replaces nothing.
TEST_F(SavedFile, AtTheLastNumberItIsChosenAndPastItTheSaveWillRefuse) {
  Make("Cat.png");
  Make("Cat (2).png");
  EXPECT_EQ(Next(3), In("Cat (3).png"));
  Make("Cat (3).png");
  EXPECT_EQ(Next(3), In("Cat (3).png"));
  EXPECT_EQ(Next(4), In("Cat (4).png"));
}

TEST_F(SavedFile, IsInThePicturesFolderTheDesktopNamesWithThePageAndTheDay) {
  const fs::path pictures = folder_ / "Bilder";
  fs::create_directories(pictures);
  setenv("XDG_PICTURES_DIR", pictures.c_str(), 1);
  std::time_t now = std::time(nullptr);
  char day[32];
  std::strftime(day, sizeof day, "%Y-%m-%d", std::localtime(&now));
  const std::string first = (pictures / (std::string("Farm Set ") + day + ".png")).string();
  EXPECT_EQ(PicturePathForPage("Farm Set"), first);
  std::ofstream(first) << "earlier";
  EXPECT_EQ(PicturePathForPage("Farm Set"),
            (pictures / (std::string("Farm Set ") + day + " (2).png")).string());

  // No Pictures folder (its name is a plain file): no file, which the save tells the parent.
  std::ofstream(folder_ / "plain") << "x";
  setenv("XDG_PICTURES_DIR", (folder_ / "plain").c_str(), 1);
  EXPECT_EQ(PicturePathForPage("Farm Set"), "");
}

// A PDF is named after the book's word for a page and the second it was made.
TEST_F(SavedFile, APdfIsInTheDocumentsFolderWithTheWordForAPageAndTheTime) {
  const fs::path documents = folder_ / "Papers";
  fs::create_directories(documents);
  setenv("XDG_DOCUMENTS_DIR", documents.c_str(), 1);
  std::string first;
  std::string stamp;
  for (int tries = 0; tries < 5; ++tries) {  // until both looks fall in the same second
    std::time_t now = std::time(nullptr);
    char time[32];
    std::strftime(time, sizeof time, "%Y-%m-%d %H-%M-%S", std::localtime(&now));
    stamp = std::string("Paintwick page ") + time;
    first = PdfPathForPage();
    if (first == (documents / (stamp + ".pdf")).string()) break;
  }
  ASSERT_EQ(first, (documents / (stamp + ".pdf")).string());
  std::ofstream(first) << "earlier";
  const std::string second = PdfPathForPage();
  EXPECT_NE(second, first) << "the taken name is passed by";
  std::ofstream(folder_ / "plain") << "x";
  setenv("XDG_DOCUMENTS_DIR", (folder_ / "plain").c_str(), 1);
  EXPECT_EQ(PdfPathForPage(), "");
}

}  // namespace
