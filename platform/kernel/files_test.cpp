/*
 * Exercises the kernel layer's file calls on real files and checks the outcome independently
 * through std::filesystem and streams. Every test works in its own temporary folder, made before
 * it and removed after it. Where a check must change user or could hang, it runs in a forked child
 * that reports through its exit status alone, and the parent turns that status into a test result.
 * The last error is state shared between calls, so several tests set it to 0 first, to keep a
 * stale code from passing for a fresh one.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "platform/kernel.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {

class FilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the six X characters in place, so the template has to be a writable string;
    // afterwards tmpl holds the real folder name.
    std::string tmpl = (std::filesystem::temp_directory_path() / "kernel_files_XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override {
    // ReadOnlyFolderFailsCleanly leaves the folder at mode 0555, in which an ordinary user can't
    // unlink entries, so the owner's rights come back before the removal.
    fs::permissions(dir_, fs::perms::owner_all);
    fs::remove_all(dir_);
  }
  std::string Path(const char* name) const { return (dir_ / name).string(); }
  // Reads through a stream of its own, so it sees what reached the file and not the state of a
  // handle under test. A file that can't be opened yields an empty string.
  static std::string Contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  fs::path dir_;
};

TEST_F(FilesTest, CreateWriteSeekReadRoundTrip) {
  const std::string p = Path("page.pw7");
  HFILE f = _lcreat(p.c_str(), 0);
  ASSERT_NE(f, HFILE_ERROR);
  EXPECT_EQ(_lwrite(f, "hello world", 11), 11u);
  EXPECT_EQ(_llseek(f, 0, FILE_CURRENT), 11);
  EXPECT_EQ(_llseek(f, 6, FILE_BEGIN), 6);
  char buf[16] = {};
  EXPECT_EQ(_lread(f, buf, sizeof buf), 5u);  // only what is left: a short read at the end
  EXPECT_STREQ(buf, "world");
  // 11 - 5 = 6, the start of "world". The five bytes written next replace it in place, so the file
  // stays 11 bytes long and the position ends at 11.
  EXPECT_EQ(_llseek(f, -5, FILE_END), 6);
  EXPECT_EQ(_hwrite(f, "WORLD", 5), 5);
  EXPECT_EQ(_lread(f, buf, 4), 0u);  // at the end
  EXPECT_EQ(_lclose(f), 0);
  EXPECT_EQ(Contents(p), "hello WORLD");

  // The file mode is 0644 less the umask.
  mode_t mask = umask(0);
  // The mask can be read only by setting it, so the old one goes back at once. With a mask of 077,
  // for example, the expected mode is 0600.
  umask(mask);
  EXPECT_EQ(fs::status(p).permissions(), static_cast<fs::perms>(0644 & ~mask));

  // _lcreat truncates an existing file.
  f = _lcreat(p.c_str(), 0);
  ASSERT_NE(f, HFILE_ERROR);
  // A result of 0 rather than an error shows two things: the old 11 bytes are gone, and a handle
  // from _lcreat can be read as well as written.
  EXPECT_EQ(_hread(f, buf, 4), 0);
  _lclose(f);
  EXPECT_EQ(fs::file_size(p), 0u);
}

TEST_F(FilesTest, OpenModesAndErrors) {
  const std::string p = Path("printer.dta");
  std::ofstream(p) << "abcd";
  HFILE r = _lopen(p.c_str(), OF_READ | OF_SHARE_DENY_WRITE);
  ASSERT_NE(r, HFILE_ERROR);
  // The count comes back unsigned, so the error value is cast to match.
  EXPECT_EQ(_lwrite(r, "x", 1), static_cast<UINT>(HFILE_ERROR));  // opened read-only
  _lclose(r);
  HFILE w = _lopen(p.c_str(), OF_WRITE);
  ASSERT_NE(w, HFILE_ERROR);
  char c;
  EXPECT_EQ(_lread(w, &c, 1), static_cast<UINT>(HFILE_ERROR));  // opened write-only
  EXPECT_EQ(_lwrite(w, "AB", 2), 2u);
  _lclose(w);
  EXPECT_EQ(Contents(p), "ABcd");  // _lopen never truncates

  SetLastError(0);
  EXPECT_EQ(_lopen(Path("missing").c_str(), OF_READ), HFILE_ERROR);
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(_lopen(dir_.c_str(), OF_READ), HFILE_ERROR);  // a folder is no file
  // 3 lies beyond the access modes OF_READ, OF_WRITE and OF_READWRITE, which are 0, 1 and 2.
  EXPECT_EQ(_lopen(p.c_str(), 3), HFILE_ERROR);
  EXPECT_EQ(_lopen(nullptr, OF_READ), HFILE_ERROR);
  EXPECT_EQ(_llseek(-1, 0, FILE_BEGIN), HFILE_ERROR);
  EXPECT_EQ(_lread(-1, &c, 1), static_cast<UINT>(HFILE_ERROR));
  EXPECT_EQ(_lclose(-1), HFILE_ERROR);

  // Opened descriptors do not leak into programs the process starts.
  r = _lopen(p.c_str(), OF_READ);
  // The HFILE goes straight to fcntl, so this test relies on it being a plain file descriptor. The
  // pipe tests below rely on the same in the other direction.
  EXPECT_TRUE(fcntl(r, F_GETFD) & FD_CLOEXEC);
  _lclose(r);
}

TEST_F(FilesTest, ReadsAndWritesGoOnOverShortTransfers) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  // The writer delivers the bytes in three pieces; the reader asks for all at once.
  std::thread writer([&] {
    EXPECT_EQ(_lwrite(fds[1], "abc", 3), 3u);
    EXPECT_EQ(_lwrite(fds[1], "de", 2), 2u);
    EXPECT_EQ(_lwrite(fds[1], "f", 1), 1u);
    close(fds[1]);
  });
  char buf[8] = {};
  // A plain read on a pipe may return after the first piece with 3 bytes. _lread has to keep
  // reading until it has 3 + 2 + 1 = 6.
  EXPECT_EQ(_lread(fds[0], buf, 6), 6u);
  EXPECT_STREQ(buf, "abcdef");
  writer.join();
  close(fds[0]);

  // A write bigger than a pipe holds is written whole while the other end drains it.
  ASSERT_EQ(pipe(fds), 0);
  // Far more than the 64 KiB a Linux pipe holds by default, so the write can't finish until the
  // reader thread drains the pipe.
  std::string big(300000, 'x');
  std::string got;
  std::thread reader([&] {
    std::string chunk(70000, '\0');
    LONG n;
    // Chunks come full until the data runs out: four of 70000, one of 20000, then 0 once the write
    // end is closed, which ends the loop. Only the n bytes read are appended, as the rest of the
    // chunk is left from the round before.
    while ((n = _hread(fds[0], chunk.data(), static_cast<LONG>(chunk.size()))) > 0) {
      got.append(chunk, 0, static_cast<std::size_t>(n));
    }
  });
  EXPECT_EQ(_hwrite(fds[1], big.data(), static_cast<LONG>(big.size())), 300000);
  // Must come before the join: the reader sees the end of the data only when the write end is
  // closed, and joining first would wait for ever.
  close(fds[1]);
  reader.join();
  close(fds[0]);
  EXPECT_EQ(got, big);
}

TEST_F(FilesTest, Delete) {
  const std::string page = Path("page.pw7");
  std::ofstream(page) << "old";
  EXPECT_TRUE(DeleteFileA(page.c_str()));
  EXPECT_FALSE(fs::exists(page));
  EXPECT_FALSE(DeleteFileA(page.c_str()));
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

// As root a folder's mode does not stop writes, so the check runs in a child without root.
TEST_F(FilesTest, ReadOnlyFolderFailsCleanly) {
  std::ofstream(Path("kept")) << "kept";
  fs::permissions(dir_, static_cast<fs::perms>(0555));
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // Only the child gives up root, so the parent can still clean up. Mode 0555 lets the new user
    // enter the folder, which mkdtemp had made private to its owner. Exit code 10 tells a failed
    // change of user from a failed check.
    if (geteuid() == 0 && setresuid(65534, 65534, 65534) != 0) _exit(10);
    int fails = 0;
    SetLastError(0);
    // Despite its name, fails counts the calls that were refused as expected: each true condition
    // adds 1, so 4 means all four behaved.
    fails +=
        _lcreat(Path("new.pw7").c_str(), 0) == HFILE_ERROR && GetLastError() == ERROR_ACCESS_DENIED;
    fails += CreateFileA(Path("new.mid").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0,
                         nullptr) == INVALID_HANDLE_VALUE;
    fails += CreateSaveFileA(Path("new.pw7").c_str()) == HFILE_ERROR &&
             GetLastError() == ERROR_ACCESS_DENIED;
    fails += !DeleteFileA(Path("kept").c_str()) && GetLastError() == ERROR_ACCESS_DENIED;
    // _exit ends the child on the spot. A normal return would run TearDown and the remaining tests
    // in the child too.
    _exit(fails == 4 ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(Contents(Path("kept")), "kept");
}

TEST_F(FilesTest, CreateFileReadFileAndSetFilePointer) {
  const std::string p = Path("pwick7.mid");
  SetLastError(0);
  EXPECT_EQ(CreateFileA(p.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                        FILE_ATTRIBUTE_NORMAL, nullptr),
            INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  // Fourteen bytes, 4 + 10; the positions below are reckoned from this length.
  std::ofstream(p) << "MThd0123456789";
  HANDLE h = CreateFileA(p.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  ASSERT_NE(h, nullptr);
  char buf[32] = {};
  DWORD got = 0;
  EXPECT_TRUE(ReadFile(h, buf, 4, &got, nullptr));
  EXPECT_EQ(got, 4u);
  EXPECT_STREQ(buf, "MThd");
  EXPECT_EQ(SetFilePointer(h, 2, nullptr, FILE_CURRENT), 6u);
  // 14 - 3 = 11, which leaves three bytes for the next read.
  EXPECT_EQ(SetFilePointer(h, -3, nullptr, FILE_END), 11u);
  EXPECT_TRUE(ReadFile(h, buf, sizeof buf, &got, nullptr));  // short at the end, still success
  EXPECT_EQ(got, 3u);
  EXPECT_TRUE(ReadFile(h, buf, sizeof buf, &got, nullptr));
  EXPECT_EQ(got, 0u);
  // A seek before the start fails and leaves the position alone.
  EXPECT_EQ(SetFilePointer(h, -100, nullptr, FILE_CURRENT), INVALID_SET_FILE_POINTER);
  EXPECT_EQ(GetLastError(), ERROR_NEGATIVE_SEEK);
  // Moving by 0 only reports the position: 11 + 3 = 14, unchanged by the failed seek.
  EXPECT_EQ(SetFilePointer(h, 0, nullptr, FILE_CURRENT), 14u);
  LONG high = 0;
  // With a high half given, the low half alone can't mark a failure, since
  // INVALID_SET_FILE_POINTER may be a real low half. Callers then go by the last error, so a
  // successful seek must clear the earlier ERROR_NEGATIVE_SEEK.
  EXPECT_EQ(SetFilePointer(h, 4, &high, FILE_BEGIN), 4u);
  EXPECT_EQ(high, 0);
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
  EXPECT_TRUE(CloseHandle(h));
  EXPECT_FALSE(CloseHandle(h));  // a handle names its object once
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  EXPECT_FALSE(ReadFile(h, buf, 1, &got, nullptr));
  EXPECT_FALSE(CloseHandle(nullptr));

  // Creation dispositions.
  const std::string q = Path("new.dat");
  h = CreateFileA(q.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  CloseHandle(h);
  EXPECT_EQ(CreateFileA(q.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr),
            INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_FILE_EXISTS);
  // OPEN_ALWAYS and CREATE_ALWAYS both report ERROR_ALREADY_EXISTS for a file that was there, as
  // information and not as a failure. The sizes tell them apart: the first keeps the 14 bytes, the
  // second cuts the file to 0.
  h = CreateFileA(p.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS, 0, nullptr);
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  CloseHandle(h);
  EXPECT_EQ(fs::file_size(p), 14u);
  h = CreateFileA(p.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  CloseHandle(h);
  EXPECT_EQ(fs::file_size(p), 0u);
}

// A FIFO with no writer blocks a plain open for ever, and a device reads without end: every
// way of opening a file refuses both at once. A child with an alarm turns a hang into a failure.
TEST_F(FilesTest, SpecialFilesAreRefusedWithoutWaiting) {
  const std::string fifo = Path("compgam.pw7");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
  fs::create_symlink("/dev/zero", Path("pwick7.mid"));
  // One way of opening a file. The lambdas capture nothing, so they convert to plain function
  // pointers, and each returns true when the open was refused.
  struct Case {
    const char* what;
    bool (*refused)(const char* path);
  };
  const Case opens[] = {
      {"_lopen OF_READ", [](const char* p) { return _lopen(p, OF_READ) == HFILE_ERROR; }},
      {"_lopen OF_READWRITE",
       [](const char* p) { return _lopen(p, OF_READWRITE | OF_SHARE_DENY_WRITE) == HFILE_ERROR; }},
      {"_lcreat", [](const char* p) { return _lcreat(p, 0) == HFILE_ERROR; }},
      {"CreateFileA OPEN_EXISTING",
       [](const char* p) {
         return CreateFileA(p, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr) == INVALID_HANDLE_VALUE;
       }},
      {"CreateSaveFileA", [](const char* p) { return CreateSaveFileA(p) == HFILE_ERROR; }},
  };
  for (const std::string& special : {fifo, Path("pwick7.mid")}) {
    for (const Case& c : opens) {
      SCOPED_TRACE(special + ": " + c.what);
      pid_t pid = fork();
      ASSERT_GE(pid, 0);
      if (pid == 0) {
        // SIGALRM kills a child that is still waiting after five seconds; WIFEXITED is then false
        // in the parent.
        alarm(5);
        SetLastError(0);
        _exit(c.refused(special.c_str()) && GetLastError() == ERROR_ACCESS_DENIED ? 0 : 1);
      }
      int status = 0;
      ASSERT_EQ(waitpid(pid, &status, 0), pid);
      EXPECT_TRUE(WIFEXITED(status)) << "hung or crashed";
      EXPECT_EQ(WEXITSTATUS(status), 0);
    }
  }
  EXPECT_EQ(fs::status(fifo).type(), fs::file_type::fifo);  // left as it was
}

TEST_F(FilesTest, CurrentDirectoryLengths) {
  const fs::path before = fs::current_path();
  fs::current_path(dir_);
  // Read back rather than taken from dir_, because the temporary path may run through a symbolic
  // link and the system reports the resolved one.
  const std::string cwd = fs::current_path().string();
  const DWORD n = static_cast<DWORD>(cwd.size());
  // The result has two meanings: the size needed with the terminator when the buffer is too small,
  // the length without it when the path fits. For a path of 20 characters that is 21, then 20.
  EXPECT_EQ(GetCurrentDirectoryA(0, nullptr), n + 1);
  std::string buf(n + 1, '#');
  EXPECT_EQ(GetCurrentDirectoryA(n, buf.data()), n + 1);  // no room for the terminator
  EXPECT_EQ(buf[0], '#');                                 // and nothing written
  EXPECT_EQ(GetCurrentDirectoryA(n + 1, buf.data()), n);
  EXPECT_EQ(std::string(buf.c_str()), cwd);
  // Restored before TearDown removes the folder, so that later tests don't run in a directory that
  // is gone.
  fs::current_path(before);
}

}  // namespace

namespace {

// What stands under a page's name, as the page store asks before it words a message.
TEST_F(FilesTest, AttributesTellWhatStandsUnderAName) {
  std::ofstream(Path("page.pw7")) << "x";
  std::ofstream(Path("read-only.pw7")) << "x";
  fs::permissions(Path("read-only.pw7"), static_cast<fs::perms>(0444));
  fs::create_directory(Path("folder.pw7"));
  ASSERT_EQ(mkfifo(Path("fifo.pw7").c_str(), 0644), 0);
  fs::create_symlink(Path("read-only.pw7"), Path("link.pw7"));
  // The target is never created. Links are followed, so this name counts as missing, while
  // link.pw7 shows the read-only attribute of its target.
  fs::create_symlink(Path("gone.pw7"), Path("dangling.pw7"));
  struct Case {
    const char* name;
    DWORD attributes;
    DWORD error;  // when INVALID_FILE_ATTRIBUTES
  };
  const Case cases[] = {
      {"page.pw7", FILE_ATTRIBUTE_NORMAL, 0},
      {"read-only.pw7", FILE_ATTRIBUTE_NORMAL | FILE_ATTRIBUTE_READONLY, 0},
      {"folder.pw7", FILE_ATTRIBUTE_DIRECTORY, 0},
      {"fifo.pw7", FILE_ATTRIBUTE_DEVICE, 0},
      {"link.pw7", FILE_ATTRIBUTE_NORMAL | FILE_ATTRIBUTE_READONLY, 0},
      {"missing.pw7", INVALID_FILE_ATTRIBUTES, ERROR_FILE_NOT_FOUND},
      {"dangling.pw7", INVALID_FILE_ATTRIBUTES, ERROR_FILE_NOT_FOUND},
      {"page.pw7/inside", INVALID_FILE_ATTRIBUTES, ERROR_PATH_NOT_FOUND},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetLastError(0);
    EXPECT_EQ(GetFileAttributesA(Path(c.name).c_str()), c.attributes);
    if (c.attributes == INVALID_FILE_ATTRIBUTES) {
      EXPECT_EQ(GetLastError(), c.error);
    }
  }
}

}  // namespace
