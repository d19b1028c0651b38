// The program's own settings at the start of the whole book: it reads the file in the
// configuration folder it is handed and the command line over it, and asks the platform for the
// display and the devices they choose before anything else; --help answers without either.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "platform/kernel/program_start.h"
#include "tests/app/trace.h"
#include "tests/support/book_run.h"

using platform::headless::HeadlessHost;
namespace fs = std::filesystem;

namespace {

std::string Slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// What the program asked for, and how often (in the run's own process).
platform::START_DEVICES g_asked{};
int g_starts = 0;

void HandOver(const fs::path& config, std::vector<std::string> args) {
  platform::kernel::ProgramStart start;
  start.args = std::move(args);
  start.config_folder = config.string();
  start.start = [](const platform::START_DEVICES& devices, std::string&) {
    g_asked = devices;
    ++g_starts;
    return true;
  };
  platform::kernel::InstallProgramStart(std::move(start));
}

}  // namespace

TEST(StartSettings, TheFileAndTheOptionsChooseTheDisplayAndTheDevices) {
  struct Case {
    const char* file;  // null: none yet, the run makes it
    std::vector<std::string> args;
    platform::START_DEVICES want;
  };
  using platform::FALSE;
  using platform::TRUE;
  const Case cases[] = {
      {nullptr, {}, {FALSE, FALSE, TRUE, TRUE}},
      {"display = window\nscaling = sharp\n# mine\n", {"--no-music"}, {TRUE, TRUE, FALSE, TRUE}},
      {"sounds = off\n", {}, {FALSE, FALSE, TRUE, FALSE}},
      {"music = off\n", {"--window", "--no-sounds"}, {TRUE, FALSE, FALSE, FALSE}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file ? c.file : "(no file)");
    book::BOOK_FOLDER dir;
    book::WriteFixtureBook(dir);
    const fs::path config = dir / "config";
    const fs::path file = config / "paintwick" / "settings.ini";
    if (c.file) {
      fs::create_directories(file.parent_path());
      std::ofstream(file) << c.file;
    }
    const int status = book::RunBook(
        dir,
        [&](HeadlessHost&, book::Script& script) {
          HandOver(config, c.args);
          script.When(book::OnIntro, book::LeaveTheIntro);
        },
        book::END::THROUGH_CLOSING_SCREEN,
        [&](HeadlessHost&, book::Script&) {
          EXPECT_EQ(g_starts, 1);
          EXPECT_EQ(g_asked.bWindow, c.want.bWindow);
          EXPECT_EQ(g_asked.bSharpScaling, c.want.bSharpScaling);
          EXPECT_EQ(g_asked.bMusic, c.want.bMusic);
          EXPECT_EQ(g_asked.bSounds, c.want.bSounds);
          // Asked for before the first thing of the start-up: the instance check.
          EXPECT_EQ(trace::Calls().front().rfind("CreateMutexA", 0), 0u);
        });
    EXPECT_EQ(status, 0);
    if (c.file) {
      EXPECT_EQ(Slurp(file), c.file) << "a parent's file is read, never rewritten";
    } else {
      EXPECT_NE(Slurp(file).find("\nmusic = on\n"), std::string::npos) << "made on the first run";
    }
  }
}

// --help and --version end the program before it asks for a display or starts
// anything; no settings file is made for them.
TEST(StartSettings, HelpAndVersionEndBeforeTheDisplay) {
  for (const char* option : {"--help", "--version"}) {
    SCOPED_TRACE(option);
    book::BOOK_FOLDER dir;
    const int status = book::RunBook(
        dir,
        [&](HeadlessHost&, book::Script&) {
          HandOver(dir / "config", {"--window", option});
        },
        book::END::AT_ONCE,
        [](HeadlessHost& host, book::Script&) {
          EXPECT_EQ(g_starts, 0);
          EXPECT_TRUE(trace::Calls().empty()) << trace::Calls().front();
          EXPECT_FALSE(host.window_shown());
        });
    EXPECT_EQ(status, 0);
    EXPECT_FALSE(fs::exists(dir / "config"));
  }
}
