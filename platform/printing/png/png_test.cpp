#include "platform/printing/png/png.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <fstream>

#include "platform/printing/user_files.h"
#include "shell/shell.h"

namespace fs = std::filesystem;
namespace png = platform::printing::png;
using platform::core::Surface;

namespace {

// The words the book hands down to the platform, so that these tests see what a parent reads.
[[maybe_unused]] const bool kProgramWords = (HandWordsToPlatform(), true);

fs::path TempFolder(const char* name) {
  fs::path dir =
      fs::temp_directory_path() / (std::string("pw-png-") + name + "-" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

std::string Today() {
  std::time_t now = std::time(nullptr);
  char date[32];
  std::strftime(date, sizeof date, "%Y-%m-%d", std::localtime(&now));
  return date;
}

// A picture of the picture's size whose every pixel differs from its neighbours, with the
// extremes of each channel in it.
Surface Pattern() {
  Surface picture(png::kPictureWidth, png::kPictureHeight);
  for (int y = 0; y < picture.height; ++y)
    for (int x = 0; x < picture.width; ++x)
      picture.at(x, y) = static_cast<std::uint32_t>((x * 2654435761u + y * 40503u) & 0xFFFFFFu);
  picture.at(0, 0) = 0x000000;
  picture.at(1, 0) = 0xFFFFFF;
  picture.at(2, 0) = 0xEFEFEF;
  picture.at(3, 0) = 0x202022;
  return picture;
}

// Environment variables set for one test and put back afterwards.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::string& value) : m_name(name) {
    if (const char* old = getenv(name)) m_old = old, m_had = true;
    setenv(name, value.c_str(), 1);
  }
  ~ScopedEnv() {
    if (m_had)
      setenv(m_name, m_old.c_str(), 1);
    else
      unsetenv(m_name);
  }

 private:
  const char* m_name;
  std::string m_old;
  bool m_had = false;
};

}  // namespace

TEST(Png, WritesEveryPixelExactlyAndReadsItBack) {
  const fs::path folder = TempFolder("exact");
  const Surface picture = Pattern();
  const fs::path file = folder / "pattern.png";
  const int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(fd, 0);
  std::string error;
  ASSERT_TRUE(png::WritePng(picture, fd, error)) << error;
  close(fd);
  std::ifstream in(file, std::ios::binary);
  char magic[8] = {};
  in.read(magic, 8);
  EXPECT_EQ(std::string(magic + 1, 3), "PNG");
  Surface back;
  ASSERT_TRUE(png::ReadPng(file.string(), back));
  ASSERT_EQ(back.width, 1320);
  ASSERT_EQ(back.height, 920);
  EXPECT_TRUE(back.pixels == picture.pixels) << "a colour changed on the way";
  EXPECT_FALSE(png::ReadPng((folder / "missing.png").string(), back));
  fs::remove_all(folder);
}

TEST(Png, AFullDiskIsAClearError) {
  const int fd = open("/dev/full", O_WRONLY);
  ASSERT_GE(fd, 0) << "every Linux system has /dev/full";
  std::string error;
  EXPECT_FALSE(png::WritePng(Pattern(), fd, error));
  EXPECT_NE(error.find("disk"), std::string::npos) << error;
  close(fd);
}

TEST(SaveAsPicture, IsAPictureOfTwiceThePageSize) {
  auto destination = png::SaveAsPicture("/nowhere");
  const auto setup = destination->page_setup();
  EXPECT_EQ(setup.width, 1320);
  EXPECT_EQ(setup.height, 920);
  EXPECT_EQ(setup.technology, platform::DT_RASCAMERA);
  EXPECT_EQ(destination->name(), "Save as picture (in your Pictures folder)");
}

TEST(SaveAsPicture, NamesTheFileAfterTheTitleAndTheDateAndNeverReplacesOne) {
  const fs::path folder = TempFolder("names");
  auto destination = png::SaveAsPicture(folder.string());
  const Surface picture = Pattern();
  const std::string date = Today();
  // A file of that name is already there: it stays as it is.
  std::ofstream(folder / ("Farm Set " + date + ".png")) << "the child's earlier picture";
  struct Case {
    std::string title;
    std::string file;
  };
  const Case cases[] = {
      {"Farm Set", "Farm Set " + date + " (2).png"},
      {"Farm Set", "Farm Set " + date + " (3).png"},
      {"Tricycle", "Tricycle " + date + ".png"},
      {"../Up/and\naway", "Up and away " + date + ".png"},  // no way out of the folder
      {"...", "Paintwick page " + date + ".png"},
      {"", "Paintwick page " + date + " (2).png"},
      // The program's 8-bit titles are Latin-1; file names are UTF-8, and UTF-8 stays itself.
      {"Caf\xe9 M\xfcller", "Caf\xc3\xa9 M\xc3\xbcller " + date + ".png"},
      {"Zo\xc3\xab\xe2\x80\x99s cat", "Zo\xc3\xab\xe2\x80\x99s cat " + date + ".png"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    std::string error, done;
    int progress_calls = 0;
    ASSERT_TRUE(destination->submit(
        picture, destination->page_setup(), c.title, [&] { ++progress_calls; }, error, done))
        << error;
    EXPECT_EQ(done, "The picture was saved as\n" + (folder / c.file).string());
    Surface back;
    ASSERT_TRUE(png::ReadPng((folder / c.file).string(), back));
    EXPECT_TRUE(back.pixels == picture.pixels);
    EXPECT_GT(progress_calls, 0);
  }
  std::ifstream earlier(folder / ("Farm Set " + date + ".png"));
  std::string kept;
  std::getline(earlier, kept);
  EXPECT_EQ(kept, "the child's earlier picture");
  int files = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder)) ++files;
  EXPECT_EQ(files, 9);
  fs::remove_all(folder);
}

// A child who saves the same page many times a day never meets a refusal: the numbers go on
// past any fixed count.
TEST(SaveAsPicture, NumberingGoesOnPastAHundred) {
  const fs::path folder = TempFolder("hundreds");
  const std::string stem = "Farm Set " + Today();
  std::ofstream(folder / (stem + ".png")) << "";
  for (int n = 2; n <= 150; ++n)
    std::ofstream(folder / (stem + " (" + std::to_string(n) + ").png")) << "";
  auto destination = png::SaveAsPicture(folder.string());
  for (const int expected : {151, 152}) {
    std::string error, done;
    ASSERT_TRUE(
        destination->submit(Pattern(), destination->page_setup(), "Farm Set", {}, error, done))
        << error;
    EXPECT_EQ(done, "The picture was saved as\n" +
                        (folder / (stem + " (" + std::to_string(expected) + ").png")).string());
  }
  fs::remove_all(folder);
}

TEST(SaveAsPicture, AFolderThatTakesNoFilesIsAClearErrorAndLeavesNothing) {
  const fs::path parent = TempFolder("blocked");
  std::ofstream(parent / "not-a-folder") << "x";
  const fs::path folder = parent / "not-a-folder" / "Pictures";
  auto destination = png::SaveAsPicture(folder.string());
  std::string error, done;
  EXPECT_FALSE(destination->submit(
      Pattern(), destination->page_setup(), "Farm Set", [] {}, error, done));
  EXPECT_NE(error.find(folder.string()), std::string::npos) << error;
  EXPECT_TRUE(done.empty());
  fs::remove_all(parent);
}

TEST(SaveAsPicture, AnExistingLinkIsNeverFollowed) {
  const fs::path folder = TempFolder("link");
  const fs::path target = folder / "elsewhere.txt";
  std::ofstream(target) << "not to be touched";
  const std::string date = Today();
  fs::create_symlink(target, folder / ("Farm Set " + date + ".png"));
  auto destination = png::SaveAsPicture(folder.string());
  std::string error, done;
  ASSERT_TRUE(destination->submit(
      Pattern(), destination->page_setup(), "Farm Set", [] {}, error, done));
  EXPECT_EQ(done,
            "The picture was saved as\n" + (folder / ("Farm Set " + date + " (2).png")).string());
  std::ifstream in(target);
  std::string kept;
  std::getline(in, kept);
  EXPECT_EQ(kept, "not to be touched");
  fs::remove_all(folder);
}

// The numbers have an end, far beyond any child's day: at it the save is refused with a clear
// message and nothing is written; one number short of it, the last free name is taken.
TEST(SaveNewFile, AtTheLastNumberTakesItAndPastItSaysSo) {
  const fs::path folder = TempFolder("last-number");
  std::ofstream(folder / "Cat.png") << "";
  std::ofstream(folder / "Cat (2).png") << "";
  const auto write = [](int fd, std::string&) { return ::write(fd, "x", 1) == 1; };
  std::string path, error;
  ASSERT_TRUE(
      platform::printing::SaveNewFile(folder.string(), "Cat", ".png", write, path, error, 3))
      << error;
  EXPECT_EQ(path, (folder / "Cat (3).png").string());
  error.clear();
  EXPECT_FALSE(
      platform::printing::SaveNewFile(folder.string(), "Cat", ".png", write, path, error, 3));
  EXPECT_NE(error.find("Cat"), std::string::npos) << error;
  EXPECT_NE(error.find(folder.string()), std::string::npos) << error;
  EXPECT_FALSE(fs::exists(folder / "Cat (4).png"));
  int files = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder)) ++files;
  EXPECT_EQ(files, 3);
  fs::remove_all(folder);
}

// A saved file's name is valid UTF-8 whatever the title: UTF-8 in any script is kept, and any
// other bytes (a Latin-1 title of an old page, a surrogate, an overlong form, a code past
// U+10FFFF) are read as Latin-1, so a file manager shows every letter rather than a broken name.
TEST(FileStem, IsValidUtf8WhateverTheTitle) {
  const struct {
    std::string title, stem;
  } cases[] = {
      {"\xD9\x82\xD8\xB7\xD8\xAA\xD9\x8A", "\xD9\x82\xD8\xB7\xD8\xAA\xD9\x8A"},  // Arabic
      {"\xE5\xB0\x8F\xE7\x8C\xAB", "\xE5\xB0\x8F\xE7\x8C\xAB"},
      {"\xF4\x8F\xBF\xBF", "\xF4\x8F\xBF\xBF"},  // U+10FFFF, the last code there is
      {"Zo\xEB", "Zo\xC3\xAB"},                     // Latin-1
      {"\xED\xA0\x80", "\xC3\xAD\xC2\xA0\xC2\x80"},  // a surrogate
      {"\xE0\x80\xAF", "\xC3\xA0\xC2\x80\xC2\xAF"},  // an overlong "/"
      {"\xF4\x90\x80\x80", "\xC3\xB4\xC2\x90\xC2\x80\xC2\x80"},  // U+110000
      {"Cat/Dog", "Cat Dog"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(platform::printing::FileStemFor(c.title), c.stem) << c.title;
}

TEST(PicturesFolder, ComesFromTheEnvironmentTheUserDirsFileOrTheHomeFolder) {
  const fs::path home = TempFolder("home");
  const fs::path config = home / "config";
  fs::create_directories(config);
  ScopedEnv setHome("HOME", home.string());
  ScopedEnv setConfig("XDG_CONFIG_HOME", config.string());
  unsetenv("XDG_PICTURES_DIR");
  EXPECT_EQ(png::PicturesFolder(), (home / "Pictures").string());
  EXPECT_TRUE(fs::is_directory(home / "Pictures")) << "made when missing";

  std::ofstream(config / "user-dirs.dirs")
      << "# written by the desktop\nXDG_DOCUMENTS_DIR=\"$HOME/Papers\"\n"
      << "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n";
  EXPECT_EQ(png::PicturesFolder(), (home / "Bilder").string());

  {
    ScopedEnv pictures("XDG_PICTURES_DIR", (home / "Shared").string());
    EXPECT_EQ(png::PicturesFolder(), (home / "Shared").string());
  }
  {
    ScopedEnv relative("XDG_PICTURES_DIR", "Shared");  // not a folder anyone can rely on
    EXPECT_EQ(png::PicturesFolder(), (home / "Bilder").string());
  }
  std::ofstream(home / "Plain") << "x";
  std::ofstream(config / "user-dirs.dirs") << "XDG_PICTURES_DIR=\"$HOME/Plain\"\n";
  EXPECT_EQ(png::PicturesFolder(), "") << "a plain file is no folder";
  fs::remove_all(home);
}
