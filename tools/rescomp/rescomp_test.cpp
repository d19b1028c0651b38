// Runs the real rescomp binary on tiny scripts in a temporary folder: a good script must give
// a table that compiles and holds the files' bytes; a bad one a one-line error naming its line.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/resources.h"

namespace fs = std::filesystem;

namespace {

// Gives each test a folder of its own: art/ holds the input files, while the script, the table and
// the captured stderr lie beside it. Paths in the scripts are relative to art/.
class RescompTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the six X's in place, so the template has to be a writable string and holds
    // the real folder name afterwards.
    std::string tmpl = (std::filesystem::temp_directory_path() / "rescomp_test_XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
    fs::create_directories(dir_ / "art" / "b");
  }
  void TearDown() override { fs::remove_all(dir_); }

  void Write(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
  }

  // Runs rescomp on `script`; returns its exit status and stderr.
  int Run(const std::string& script, std::string& err) {
    Write(dir_ / "t.rc", script);
    // The shell sends only stderr to err.txt, which keeps the error text apart from anything on
    // stdout. The paths go in unquoted, so the temporary folder's path must hold no spaces.
    std::string cmd = std::string(RESCOMP_EXE) + " " + (dir_ / "t.rc").string() + " " +
                      (dir_ / "art").string() + " " + (dir_ / "table.cpp").string() + " 2>" +
                      (dir_ / "err.txt").string();
    int status = std::system(cmd.c_str());
    std::ifstream in(dir_ / "err.txt");
    std::stringstream s;
    s << in.rdbuf();
    err = s.str();
    // std::system returns a wait status, not the exit code. A run ended by a signal becomes -1,
    // which matches neither the 0 nor the 1 the tests expect.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  fs::path dir_;
};

TEST_F(RescompTest, GoodScriptCompilesIntoATableWithTheFilesBytes) {
  // The length is given because the bytes hold a NUL: built from the literal alone, the string
  // would stop after "BM". It counts B, M, NUL, 0x01, p, i, c.
  Write(dir_ / "art" / "b" / "Pic.bmp", std::string("BM\0\x01pic", 7));
  Write(dir_ / "art" / "b" / "7.wav", "seven");
  Write(dir_ / "art" / "b" / "8.wav", "");  // an empty file is still a resource
  Write(dir_ / "art" / "b" / "cur.bmp", "cursor");
  std::string err;
  ASSERT_EQ(Run("# comment line\n"
                "\n"
                "BITMAP  Pic   b/Pic.bmp\n"
                "WAVE    7..8  b/%d.wav   # trailing comment\n"
                "CURSOR  Edit  b/cur.bmp  hotspot 2 29\n",
                err),
            0)
      << err;

  std::string so = (dir_ / "table.so").string();
  // With -Werror, a mere warning in the generated source fails the test too.
  std::string cc = std::string(PW_CXX) + " -std=c++20 -shared -fPIC -Wall -Wextra -Werror -I" +
                   PW_PLATFORM_INCLUDE + " " + (dir_ / "table.cpp").string() + " -o " + so;
  ASSERT_EQ(std::system(cc.c_str()), 0) << cc;
  void* lib = dlopen(so.c_str(), RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(lib, nullptr) << dlerror();
  using Fn = const platform::RESOURCE_ENTRY* (*)(std::size_t*);
  // dlsym needs the mangled name: this is platform::GetModuleResources(unsigned long*) under the
  // Itanium C++ ABI, so it fits platforms where std::size_t is unsigned long.
  auto fn = reinterpret_cast<Fn>(dlsym(lib, "_ZN8platform18GetModuleResourcesEPm"));
  ASSERT_NE(fn, nullptr);
  std::size_t count = 0;
  const platform::RESOURCE_ENTRY* e = fn(&count);
  // Three resource lines give four entries, since 7..8 expands to two; the checks below rely on
  // the table keeping script order.
  ASSERT_EQ(count, 4u);
  auto bytes = [](const platform::RESOURCE_ENTRY& r) {
    return std::string(reinterpret_cast<const char*>(r.data), r.size);
  };
  EXPECT_STREQ(e[0].type, "BITMAP");
  EXPECT_STREQ(e[0].name, "Pic");
  EXPECT_EQ(bytes(e[0]), std::string("BM\0\x01pic", 7));
  EXPECT_STREQ(e[1].type, "WAVE");
  EXPECT_EQ(e[1].name, nullptr);
  EXPECT_EQ(e[1].id, 7);
  EXPECT_EQ(bytes(e[1]), "seven");
  EXPECT_EQ(e[2].id, 8);
  EXPECT_EQ(e[2].size, 0u);
  EXPECT_STREQ(e[3].type, "CURSOR");
  EXPECT_EQ(e[3].hotX, 2);
  EXPECT_EQ(e[3].hotY, 29);
  EXPECT_EQ(bytes(e[3]), "cursor");
  // The entries and their bytes live inside the library, so it is closed only after the last check
  // has read them.
  dlclose(lib);
}

TEST_F(RescompTest, FaultsAreOneLineWithTheScriptLine) {
  Write(dir_ / "art" / "b" / "1.bmp", "x");
  struct Case {
    const char* script;
    int line;
    const char* says;
  };
  const Case cases[] = {
      {"BITMAP A b/1.bmp\nBITMAP B b/none.bmp\n", 2, "missing file b/none.bmp"},
      {"BITMAP 1..2 b/%d.bmp\n", 1, "missing file b/2.bmp"},
      {"\nPICTURE A b/1.bmp\n", 2, "unknown resource type"},
      {"BITMAP A\n", 1, "expected"},
      {"BITMAP 1..2 b/1.bmp\n", 1, "%d"},
      {"BITMAP 5..3 b/%d.bmp\n", 1, "backwards"},
      {"BITMAP 70000 b/1.bmp\n", 1, "bad id"},
      {"BITMAP A b/1.bmp\nBITMAP a b/1.bmp\n", 2, "duplicate"},
      {"BITMAP A b/1.bmp hotspot 1 2\n", 1, "hotspot"},
      {"CURSOR A b/1.bmp hotspot 1\n", 1, "expected"},
      // The words are the text table's: a script holds no strings.
      {"STRING 1 b/1.bmp\n", 1, "unknown resource type"},
      {"STRING 1 IDS_A \"a\"\n", 1, "quoted text"},
      {"BITMAP A \"b/1.bmp\"\n", 1, "quoted text"},
      {"BITMAP A \"open\n", 1, "not closed"},
      {"BITMAP A \"a\\n\"\n", 1, "escape"},
      {"BITMAP -A b/1.bmp\n", 1, "bad name"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    // Cases share the folder, so any table left by an earlier one is removed; otherwise the last
    // check could not tell which run wrote it.
    fs::remove(dir_ / "table.cpp");
    std::string err;
    EXPECT_EQ(Run(c.script, err), 1);
    std::string prefix = (dir_ / "t.rc").string() + ":" + std::to_string(c.line) + ": error: ";
    EXPECT_EQ(err.rfind(prefix, 0), 0u) << err;
    EXPECT_NE(err.find(c.says), std::string::npos) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_FALSE(fs::exists(dir_ / "table.cpp"));
  }
}

}  // namespace
