// A world of its own for each test: a home, every XDG folder, a private runtime folder, the
// Pictures and Documents folders, a temporary folder, and an environment that names them, built
// from nothing rather than from the caller's. `pw-test-env` runs every registered test in one
// (see tests/CMakeLists.txt), so whatever a test or a program it starts writes lands in a folder
// that is removed when the test ends, however it ends.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace testenv {

class PRIVATE_ENV {
 public:
  // Makes the folders under a fresh folder in `base` (the caller's $TMPDIR, else /tmp); ok()
  // is false, with why() telling, when that fails.
  explicit PRIVATE_ENV(const std::filesystem::path& base);
  PRIVATE_ENV(const PRIVATE_ENV&) = delete;
  PRIVATE_ENV& operator=(const PRIVATE_ENV&) = delete;

  bool ok() const { return why_.empty(); }
  const std::string& why() const { return why_; }
  const std::filesystem::path& root() const { return root_; }
  const std::filesystem::path& home() const { return home_; }

  // "NAME=value" for each variable, for execve: the private folders, the user's names, a
  // fixed locale, SDL's silent audio driver, no display, and from the caller only PATH and
  // the variables in kPassedOn.
  std::vector<std::string> Variables(char** callerEnvironment) const;

  // Removes the whole world; false (with what was left in `why`) when something stayed.
  bool Remove(std::string& why);

 private:
  std::filesystem::path root_, home_;
  std::string why_;
};

// What a test run may take from its caller: the sanitizers' options and the switches the
// suite itself documents (the launcher to test, the time the endings may take, a song to keep).
inline constexpr const char* kPassedOn[] = {
    "ASAN_OPTIONS", "UBSAN_OPTIONS",          "LSAN_OPTIONS",
    "TSAN_OPTIONS", "PAINTWICK_E2E_LAUNCHER", "PAINTWICK_E2E_END_SECONDS",
    "PW_SONG_WAV",
};

// A new empty folder named `prefix` and six random characters in the temporary folder
// ($TMPDIR, which pw-test-env makes private; /tmp otherwise); empty when it cannot be made.
std::filesystem::path TempFolder(const std::string& prefix);

}  // namespace testenv
