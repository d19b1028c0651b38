/*
 * Checks PNG writing and reading, the picture destination built on them, and the lookup of the
 * user's Pictures folder. A generated raster is written out and read back to show that colours
 * survive exactly. The destination tests then submit to free names, occupied names and impossible
 * places, and count directory entries to show that nothing extra appeared. The folder test points
 * the environment at a temporary home so that the real one is not consulted.
 */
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

// A folder that starts out empty matters here, because several tests compare exact entry counts.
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
  // The raster is 1320 x 920. The unsigned multiplication wraps by design, and the mask keeps the
  // top byte zero, as ReadPng returns it, so whole pixel arrays can be compared.
  Surface picture(png::kPictureWidth, png::kPictureHeight);
  for (int y = 0; y < picture.height; ++y)
    for (int x = 0; x < picture.width; ++x)
      picture.at(x, y) = static_cast<std::uint32_t>((x * 2654435761u + y * 40503u) & 0xFFFFFFu);
  // Black, white and two near-greys have known values at which a slight colour conversion would
  // show.
  picture.at(0, 0) = 0x000000;
  picture.at(1, 0) = 0xFFFFFF;
  picture.at(2, 0) = 0xEFEFEF;
  picture.at(3, 0) = 0x202022;
  return picture;
}

// Environment variables set for one test and put back afterwards.
class ScopedEnv {
 public:
  // The old value is copied before setenv, which may invalidate the pointer getenv returned.
  // `m_had` keeps an unset variable apart from one set to an empty string.
  ScopedEnv(const char* name, const std::string& value) : m_name(name) {
    if (const char* old = getenv(name)) m_old = old, m_had = true;
    setenv(name, value.c_str(), 1);
  }
  // Runs at the end of the enclosing block, so an inner scope can override a variable for a few
  // lines and hand back the outer value.
  ~ScopedEnv() {
    if (m_had)
      setenv(m_name, m_old.c_str(), 1);
    else
      unsetenv(m_name);
  }

 private:
  // Only the pointer is kept, so the name must outlive the object; the tests pass string literals.
  const char* m_name;
  std::string m_old;
  bool m_had = false;
};

}  // namespace

TEST(Png, WritesEveryPixelExactlyAndReadsItBack) {
  const fs::path folder = TempFolder("exact");
  const Surface picture = Pattern();
  const fs::path file = folder / "pattern.png";
  // WritePng takes a descriptor and leaves it open, so the test opens and closes the file around
  // the call.
  const int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(fd, 0);
  std::string error;
  ASSERT_TRUE(png::WritePng(picture, fd, error)) << error;
  close(fd);
  std::ifstream in(file, std::ios::binary);
  char magic[8] = {};
  in.read(magic, 8);
  // A PNG begins with a non-ASCII byte followed by these three letters, hence the offset of one.
  EXPECT_EQ(std::string(magic + 1, 3), "PNG");
  Surface back;
  ASSERT_TRUE(png::ReadPng(file.string(), back));
  ASSERT_EQ(back.width, 1320);
  ASSERT_EQ(back.height, 920);
  // Compares the whole arrays, so one changed channel in one pixel fails the test.
  EXPECT_TRUE(back.pixels == picture.pixels) << "a colour changed on the way";
  EXPECT_FALSE(png::ReadPng((folder / "missing.png").string(), back));
  fs::remove_all(folder);
}

TEST(Png, AFullDiskIsAClearError) {
  // The device opens normally and refuses the bytes, so the failure comes from the write callback
  // and not from cairo's encoder.
  const int fd = open("/dev/full", O_WRONLY);
  ASSERT_GE(fd, 0) << "every Linux system has /dev/full";
  std::string error;
  EXPECT_FALSE(png::WritePng(Pattern(), fd, error));
  EXPECT_NE(error.find("disk"), std::string::npos) << error;
  close(fd);
}

TEST(SaveAsPicture, IsAPictureOfTwiceThePageSize) {
  auto destination = png::SaveAsPicture();
  // The size and the technology are what the program sees through the printer DC, so a change here
  // alters how it draws the page.
  const auto setup = destination->page_setup();
  EXPECT_EQ(setup.width, 1320);
  EXPECT_EQ(setup.height, 920);
  EXPECT_EQ(setup.technology, platform::DT_RASCAMERA);
  EXPECT_EQ(destination->name(), "Save as picture (in your Pictures folder)");
}

// A missing or empty file yields an empty string, so a file that vanished fails the comparison
// too.
std::string FirstLine(const fs::path& file) {
  std::ifstream in(file);
  std::string line;
  std::getline(in, line);
  return line;
}

// Counts direct entries of whatever kind, including folders and links, without descending.
int FilesIn(const fs::path& folder) {
  int files = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder)) ++files;
  return files;
}

// The program names the file; the destination writes exactly that file, whatever its name,
// and no other.
TEST(SaveAsPicture, WritesExactlyTheFileItIsGiven) {
  const fs::path folder = TempFolder("given");
  auto destination = png::SaveAsPicture();
  const Surface picture = Pattern();
  // The names cover a usual one, one without an extension, which must not gain one, and one with
  // UTF-8 letters, spaces and brackets.
  for (const std::string name : {"Farm Set 2027-01-01.png", "no extension", "Zo\xc3\xab (7).png"}) {
    SCOPED_TRACE(name);
    const fs::path path = folder / name;
    std::string error, done;
    int progress_calls = 0;
    ASSERT_TRUE(destination->submit(
        picture, destination->page_setup(), {"Farm Set", path.string()},
        [&] { ++progress_calls; }, error, done))
        << error;
    EXPECT_EQ(done, "The picture was saved as\n" + path.string());
    Surface back;
    ASSERT_TRUE(png::ReadPng(path.string(), back));
    EXPECT_TRUE(back.pixels == picture.pixels);
    // The destination calls progress once before writing, so the count must be above zero even for
    // a quick save.
    EXPECT_GT(progress_calls, 0);
  }
  // One file for each of the three names; a leftover temporary file would raise the count.
  EXPECT_EQ(FilesIn(folder), 3);
  fs::remove_all(folder);
}

// Whatever stands at the name already is refused and left as it was: a file, a link to a
// file, a link to nowhere (which would create a file elsewhere), a folder.
TEST(SaveAsPicture, RefusesWhatStandsAtTheNameAndLeavesItAsItWas) {
  const fs::path folder = TempFolder("in-the-way");
  const fs::path elsewhere = folder / "elsewhere";
  fs::create_directories(elsewhere);
  std::ofstream(elsewhere / "target.txt") << "not to be touched";
  std::ofstream(folder / "earlier.png") << "the child's earlier picture";
  fs::create_symlink(elsewhere / "target.txt", folder / "link.png");
  fs::create_symlink(elsewhere / "missing.png", folder / "dangling.png");
  fs::create_directories(folder / "folder.png");
  auto destination = png::SaveAsPicture();
  // Two of the four are links: following the first would overwrite target.txt, and following the
  // second would create missing.png.
  for (const char* name : {"earlier.png", "link.png", "dangling.png", "folder.png"}) {
    SCOPED_TRACE(name);
    const fs::path path = folder / name;
    std::string error, done;
    EXPECT_FALSE(destination->submit(
        Pattern(), destination->page_setup(), {"Farm Set", path.string()}, [] {}, error, done));
    EXPECT_NE(error.find(path.string()), std::string::npos) << error;
    EXPECT_TRUE(done.empty());
  }
  EXPECT_EQ(FirstLine(folder / "earlier.png"), "the child's earlier picture");
  EXPECT_EQ(FirstLine(elsewhere / "target.txt"), "not to be touched");
  // symlink_status examines the name itself, so this proves that no entry of any kind was made at
  // the dangling link's target.
  EXPECT_FALSE(fs::exists(fs::symlink_status(elsewhere / "missing.png")));
  EXPECT_TRUE(fs::is_symlink(folder / "dangling.png"));
  EXPECT_TRUE(fs::is_empty(folder / "folder.png"));
  // The four occupied names and the `elsewhere` folder make five entries, so a refused save added
  // nothing.
  EXPECT_EQ(FilesIn(folder), 5);
  EXPECT_EQ(FilesIn(elsewhere), 1);
  fs::remove_all(folder);
}

TEST(SaveAsPicture, WithoutAFileOrWhereNoFileCanBeItIsAClearErrorAndLeavesNothing) {
  const fs::path parent = TempFolder("blocked");
  std::ofstream(parent / "not-a-folder") << "x";
  auto destination = png::SaveAsPicture();
  std::string error, done;
  // The empty name is refused before SaveFileAt is reached, with a message that differs from the
  // one for an unusable path.
  EXPECT_FALSE(destination->submit(
      Pattern(), destination->page_setup(), {"Farm Set", ""}, [] {}, error, done));
  EXPECT_EQ(error, "There is no Pictures folder to save the picture in.");
  EXPECT_TRUE(done.empty());
  error.clear();
  // The parent of this path is a plain file, so opening fails even for root, whom permissions
  // would not stop.
  const fs::path inside = parent / "not-a-folder" / "Farm Set.png";
  EXPECT_FALSE(destination->submit(
      Pattern(), destination->page_setup(), {"Farm Set", inside.string()}, [] {}, error, done));
  EXPECT_NE(error.find(inside.string()), std::string::npos) << error;
  EXPECT_TRUE(done.empty());
  // Only the plain file made above remains.
  EXPECT_EQ(FilesIn(parent), 1);
  fs::remove_all(parent);
}

TEST(PicturesFolder, ComesFromTheEnvironmentTheUserDirsFileOrTheHomeFolder) {
  const auto PicturesFolder = [] {
    return platform::printing::UserFolder("XDG_PICTURES_DIR", "Pictures");
  };
  const fs::path home = TempFolder("home");
  const fs::path config = home / "config";
  fs::create_directories(config);
  ScopedEnv setHome("HOME", home.string());
  ScopedEnv setConfig("XDG_CONFIG_HOME", config.string());
  // The variable outranks the other two sources, so an inherited value would hide the fallbacks
  // tested next.
  unsetenv("XDG_PICTURES_DIR");
  EXPECT_EQ(PicturesFolder(), (home / "Pictures").string());
  EXPECT_TRUE(fs::is_directory(home / "Pictures")) << "made when missing";

  // The temporary stream closes at the end of the statement, so the file is complete before the
  // lookup reads it. The comment and the documents entry check that other lines are passed over,
  // and $HOME must be expanded.
  std::ofstream(config / "user-dirs.dirs")
      << "# written by the desktop\nXDG_DOCUMENTS_DIR=\"$HOME/Papers\"\n"
      << "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n";
  EXPECT_EQ(PicturesFolder(), (home / "Bilder").string());

  {
    // With both sources present the absolute path in the environment wins over the file's entry.
    ScopedEnv pictures("XDG_PICTURES_DIR", (home / "Shared").string());
    EXPECT_EQ(PicturesFolder(), (home / "Shared").string());
  }
  {
    ScopedEnv relative("XDG_PICTURES_DIR", "Shared");  // not a folder anyone can rely on
    EXPECT_EQ(PicturesFolder(), (home / "Bilder").string());
  }
  std::ofstream(home / "Plain") << "x";
  // Reopening truncates the file, so this is now its only entry. The lookup answers with an empty
  // string here and does not fall back to the Pictures folder in the home.
  std::ofstream(config / "user-dirs.dirs") << "XDG_PICTURES_DIR=\"$HOME/Plain\"\n";
  EXPECT_EQ(PicturesFolder(), "") << "a plain file is no folder";
  fs::remove_all(home);
}
