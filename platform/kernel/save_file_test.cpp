// Saves on the real file system: every kind of folder and file a book may live in, faults in
// the middle of a write, and kills at any moment of a save.
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "platform/kernel.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {

constexpr uid_t kNobody = 65534;

std::string Contents(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void Put(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// What a save of `text` into `path` gives: 1 saved, 0 refused; the last error beside it.
struct Outcome {
  int saved;
  DWORD error;
};

Outcome Save(const fs::path& path, const std::string& text) {
  SetLastError(0);
  HFILE file = CreateSaveFileA(path.c_str());
  if (file == HFILE_ERROR) return {0, GetLastError()};
  if (_hwrite(file, text.data(), static_cast<LONG>(text.size())) !=
      static_cast<LONG>(text.size())) {
    const DWORD error = GetLastError();
    AbandonSaveFile(file);
    return {0, error};
  }
  if (!CommitSaveFile(file)) return {0, GetLastError()};
  return {1, ERROR_SUCCESS};
}

// Runs `body` in a child that is not root (root passes every permission check), so folder and
// file modes count as they do for a parent's and a child's accounts. Exit status 0 is success.
int AsUser(const std::function<int()>& body) {
  pid_t pid = fork();
  if (pid == 0) {
    if (geteuid() == 0 &&
        (setgroups(0, nullptr) != 0 || setresgid(kNobody, kNobody, kNobody) != 0 ||
         setresuid(kNobody, kNobody, kNobody) != 0)) {
      _exit(90);
    }
    _exit(body());
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
}

// Names in the folder other than the expected ones: temporary files left behind show here.
std::vector<std::string> Leftovers(const fs::path& dir, const std::vector<std::string>& expected) {
  std::vector<std::string> extra;
  for (const auto& entry : fs::directory_iterator(dir)) {
    const std::string name = entry.path().filename();
    if (std::find(expected.begin(), expected.end(), name) == expected.end()) extra.push_back(name);
  }
  return extra;
}

class SaveFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (std::filesystem::temp_directory_path() / "kernel_save_XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
    fs::permissions(dir_, static_cast<fs::perms>(0755));  // the unprivileged child looks in
    book_ = dir_ / "book";
    fs::create_directory(book_);
  }
  void TearDown() override {
    FileFaultAfterBytes(0, FILE_FAULT_NONE);
    for (const auto& entry : fs::recursive_directory_iterator(dir_)) {
      if (entry.symlink_status().type() == fs::file_type::directory) {
        fs::permissions(entry, fs::perms::owner_all);
      }
    }
    fs::remove_all(dir_);
  }
  fs::path dir_, book_;
};

// The folders and files of a parent's setups, and the plain cases around them. Each save runs
// as an ordinary user: the child's account, which owns its own pages ("own") but may also meet
// pages of the parent's account in a shared folder.
TEST_F(SaveFileTest, EveryKindOfFolderAndFile) {
  struct Case {
    const char* what;
    bool exists;
    int mode;        // of the page file
    bool own;        // the page belongs to the account that saves
    int folderMode;  // of the book folder
    bool saved;
    DWORD error;
  };
  const Case cases[] = {
      {"own page", true, 0644, true, 0777, true, 0},
      {"own page open to everyone", true, 0666, true, 0777, true, 0},
      {"shared page in a shared folder", true, 0666, false, 0777, true, 0},
      {"page writable, folder not", true, 0666, false, 0555, true, 0},
      {"own page, folder not writable", true, 0644, true, 0555, true, 0},
      {"read-only page, folder writable", true, 0444, false, 0777, false, ERROR_ACCESS_DENIED},
      {"private page", true, 0600, true, 0777, true, 0},
      {"new page", false, 0, true, 0777, true, 0},
      {"new page, folder not writable", false, 0, true, 0555, false, ERROR_ACCESS_DENIED},
  };
  const uid_t saver = geteuid() == 0 ? kNobody : geteuid();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path page = book_ / "compgam.pw7";
    fs::permissions(book_, fs::perms::owner_all);
    fs::remove(page);
    if (c.exists) {
      Put(page, "the old page, longer than the new one");
      fs::permissions(page, static_cast<fs::perms>(c.mode));
      if (c.own && saver != geteuid()) {
        ASSERT_EQ(chown(page.c_str(), saver, saver), 0);
      }
    }
    fs::permissions(book_, static_cast<fs::perms>(c.folderMode));
    struct stat before {};
    stat(page.c_str(), &before);
    const int status = AsUser([&] {
      const Outcome o = Save(page, "the new page");
      return o.saved == c.saved && o.error == c.error ? 0 : 1;
    });
    EXPECT_EQ(status, 0);
    fs::permissions(book_, fs::perms::owner_all);
    if (c.saved) {
      EXPECT_EQ(Contents(page), "the new page");
    } else if (c.exists) {
      EXPECT_EQ(Contents(page), "the old page, longer than the new one");
    } else {
      EXPECT_FALSE(fs::exists(page));
    }
    struct stat after {};
    stat(page.c_str(), &after);
    if (c.exists) {
      EXPECT_EQ(after.st_mode & 0777, static_cast<mode_t>(c.mode));
      EXPECT_EQ(after.st_uid, before.st_uid);
      // Replaced by a new file where the folder allows it and the owner can stay; written in
      // place (the same file) otherwise.
      const bool inPlace = c.folderMode == 0555 || before.st_uid != saver;
      EXPECT_EQ(after.st_ino == before.st_ino, inPlace || !c.saved);
    }
    EXPECT_EQ(Leftovers(book_, {"compgam.pw7"}), std::vector<std::string>{});
  }
}

// A page without any write bit was made read-only on purpose: nobody's save changes it, not
// even root's, whom the kernel would let write it. Run as whoever runs the suite, and as an
// ordinary user.
TEST_F(SaveFileTest, ReadOnlyMeansReadOnlyForEveryone) {
  struct Case {
    int mode;
    bool saved;
  };
  const Case cases[] = {{0444, false}, {0400, false}, {0000, false}, {0644, true}, {0200, true}};
  for (const bool ordinaryUser : {false, true}) {
    for (const Case& c : cases) {
      // An ordinary user cannot write a file whose owner bits say no, whatever the others say.
      if (ordinaryUser && c.mode == 0200) continue;
      SCOPED_TRACE(std::to_string(c.mode) + (ordinaryUser ? " as an ordinary user" : " as is"));
      const fs::path page = book_ / "buy_me7.pw7";
      fs::permissions(book_, fs::perms::all);
      fs::remove(page);
      Put(page, "the parent's page");
      fs::permissions(page, static_cast<fs::perms>(c.mode));
      if (ordinaryUser && geteuid() == 0) {
        ASSERT_EQ(chown(page.c_str(), kNobody, kNobody), 0);
      }
      const auto attempt = [&] {
        const Outcome o = Save(page, "coloured");
        return o.saved == c.saved && (c.saved || o.error == ERROR_ACCESS_DENIED) ? 0 : 1;
      };
      EXPECT_EQ(ordinaryUser ? AsUser(attempt) : attempt(), 0);
      fs::permissions(page, fs::perms::owner_read | fs::perms::owner_write);
      EXPECT_EQ(Contents(page), c.saved ? "coloured" : "the parent's page");
      EXPECT_EQ(Leftovers(book_, {"buy_me7.pw7"}), std::vector<std::string>{});
    }
  }
}

// A book folder on another disk, linked page by page: the target gets the page, the link stays,
// and the temporary file is made beside the target (a rename cannot cross disks).
TEST_F(SaveFileTest, LinkedPageSavesItsTarget) {
  const fs::path elsewhere = dir_ / "other-disk";
  fs::create_directory(elsewhere);
  Put(elsewhere / "farmset.pw7", "old");
  fs::create_symlink("../other-disk/farmset.pw7", book_ / "farmset.pw7");
  fs::create_symlink(book_ / "farmset.pw7", book_ / "link-to-link.pw7");

  EXPECT_EQ(Save(book_ / "link-to-link.pw7", "new").saved, 1);
  EXPECT_TRUE(fs::is_symlink(book_ / "farmset.pw7"));
  EXPECT_TRUE(fs::is_symlink(book_ / "link-to-link.pw7"));
  EXPECT_EQ(Contents(elsewhere / "farmset.pw7"), "new");
  EXPECT_EQ(Leftovers(elsewhere, {"farmset.pw7"}), std::vector<std::string>{});

  // A link whose target is not there yet creates the target.
  fs::create_symlink("../other-disk/stuffed.pw7", book_ / "stuffed.pw7");
  EXPECT_EQ(Save(book_ / "stuffed.pw7", "first").saved, 1);
  EXPECT_TRUE(fs::is_symlink(book_ / "stuffed.pw7"));
  EXPECT_EQ(Contents(elsewhere / "stuffed.pw7"), "first");

  fs::create_symlink("loop-b", book_ / "loop-a");
  fs::create_symlink("loop-a", book_ / "loop-b");
  EXPECT_EQ(Save(book_ / "loop-a", "x").saved, 0);
}

// Someone plants a link under a temporary name of ours, pointing at a file of the user's: the
// save never writes through it, and the start-up clean-up removes the link, not its target.
TEST_F(SaveFileTest, PlantedTemporaryLinkIsNeverFollowed) {
  const fs::path victim = dir_ / "victim";
  Put(victim, "precious");
  Put(book_ / "compgam.pw7", "old");
  fs::create_symlink(victim, book_ / "compgam.pw7.tmp");
  fs::create_symlink(victim, book_ / "compgam.pw7.AAAAAA.tmp");

  EXPECT_EQ(Save(book_ / "compgam.pw7", "new").saved, 1);
  EXPECT_EQ(Contents(book_ / "compgam.pw7"), "new");
  EXPECT_EQ(Contents(victim), "precious");

  EXPECT_EQ(RemoveStaleSaveFilesA((book_ / "compgam.pw7").c_str()), 2);
  EXPECT_EQ(Contents(victim), "precious");
  EXPECT_EQ(Leftovers(book_, {"compgam.pw7"}), std::vector<std::string>{});
}

TEST_F(SaveFileTest, StaleCleanUpTakesOnlyOurNames) {
  const fs::path elsewhere = dir_ / "other-disk";
  fs::create_directory(elsewhere);
  Put(elsewhere / "dollhous.pw7", "page");
  fs::create_symlink(elsewhere / "dollhous.pw7", book_ / "dollhous.pw7");
  for (const char* name : {"dollhous.pw7.tmp", "dollhous.pw7.x1Y2z3.tmp"}) {
    Put(book_ / name, "stale");
    Put(elsewhere / name, "stale");
  }
  const std::vector<std::string> kept = {"dollhous.pw7",           "dollhous.pw7.x1Y2z.tmp",
                                         "dollhous.pw7.x1Y2z3.tm", "dollhous.pw7.x1-2z3.tmp",
                                         "farmset.pw7.tmp",        "notes.txt"};
  for (const std::string& name : kept) {
    if (name != "dollhous.pw7") Put(book_ / name, "not ours");
  }
  fs::create_directory(book_ / "dollhous.pw7.abcdef.tmp");

  EXPECT_EQ(RemoveStaleSaveFilesA((book_ / "dollhous.pw7").c_str()), 4);
  std::vector<std::string> expected = kept;
  expected.push_back("dollhous.pw7.abcdef.tmp");
  EXPECT_EQ(Leftovers(book_, expected), std::vector<std::string>{});
  EXPECT_EQ(Leftovers(elsewhere, {"dollhous.pw7"}), std::vector<std::string>{});
}

// A disk that fills up or fails at any point of the write or the flush: the old file stays
// whole and nothing of the attempt is left in the folder.
TEST_F(SaveFileTest, DiskFullAndInputOutputErrorsLeaveTheOldFile) {
  const std::string next(5000, 'n');
  const struct {
    FILE_FAULT fault;
    DWORD error;
  } faults[] = {{FILE_FAULT_DISK_FULL, ERROR_DISK_FULL}, {FILE_FAULT_IO_ERROR, ERROR_GEN_FAILURE}};
  for (const auto& f : faults) {
    for (long long after : {0LL, 1LL, 2500LL, 4999LL, 5000LL}) {
      SCOPED_TRACE(std::to_string(f.fault) + " after " + std::to_string(after));
      Put(book_ / "tricycle.pw7", "old");
      FileFaultAfterBytes(after, f.fault);
      const Outcome o = Save(book_ / "tricycle.pw7", next);
      FileFaultAfterBytes(0, FILE_FAULT_NONE);
      EXPECT_EQ(o.saved, 0);
      EXPECT_EQ(o.error, f.error);
      EXPECT_EQ(Contents(book_ / "tricycle.pw7"), "old");
      EXPECT_EQ(Leftovers(book_, {"tricycle.pw7"}), std::vector<std::string>{});
    }
  }
  EXPECT_EQ(Save(book_ / "tricycle.pw7", next).saved, 1);  // with room again it goes through
  EXPECT_EQ(Contents(book_ / "tricycle.pw7"), next);
}

// A kill at every point of a save (before, inside and after each write, at the flush, after
// the rename) leaves the old page or the new one, whole; and the clean-up removes what it left.
TEST_F(SaveFileTest, KillAtAnyMomentLeavesOldOrNew) {
  const std::string old(3000, 'o'), next(3000, 'n');
  const fs::path page = book_ / "buy_me7.pw7";
  std::vector<long long> points;
  for (long long after = 0; after <= 3001; ++after) {
    if (after < 10 || after > 2990 || after % 97 == 0) points.push_back(after);
  }
  int sawOld = 0, sawNew = 0;
  for (long long after : points) {
    Put(page, old);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      FileFaultAfterBytes(after, FILE_FAULT_KILL);
      Save(page, next);
      _exit(0);  // reached only when the kill came after the save (at 3001: the flush was last)
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    const std::string now = Contents(page);
    ASSERT_TRUE(now == old || now == next) << "after " << after << ": " << now.size() << " bytes";
    (now == old ? sawOld : sawNew)++;
    RemoveStaleSaveFilesA(page.c_str());
    EXPECT_EQ(Leftovers(book_, {"buy_me7.pw7"}), std::vector<std::string>{}) << after;
  }
  EXPECT_GT(sawOld, 0);
  EXPECT_GT(sawNew, 0);  // the kill past the last byte came after the rename
}

// The same with a real SIGKILL from outside, at random moments of a child that saves without
// pause.
TEST_F(SaveFileTest, RandomKillsLeaveAWholePage) {
  const std::string a(304678, 'a'), b(304678, 'b');
  const fs::path page = book_ / "stuffed.pw7";
  Put(page, a);
  std::mt19937 random(12345);
  for (int round = 0; round < 60; ++round) {
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      for (int i = 0;; ++i) Save(page, i % 2 ? a : b);
    }
    usleep(std::uniform_int_distribution<useconds_t>(200, 8000)(random));
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    const std::string now = Contents(page);
    ASSERT_TRUE(now == a || now == b) << "round " << round << ": " << now.size() << " bytes";
  }
  RemoveStaleSaveFilesA(page.c_str());
  EXPECT_EQ(Leftovers(book_, {"stuffed.pw7"}), std::vector<std::string>{});
}

}  // namespace
