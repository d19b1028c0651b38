#include "tests/support/env/private_env.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <map>

namespace fs = std::filesystem;

namespace testenv {
namespace {

fs::path TemporaryBase() {
  const char* tmp = std::getenv("TMPDIR");
  if (tmp != nullptr && tmp[0] == '/' && fs::is_directory(tmp)) return tmp;
  return "/tmp";
}

}  // namespace

fs::path TempFolder(const std::string& prefix) {
  std::string pattern = (TemporaryBase() / (prefix + "XXXXXX")).string();
  if (mkdtemp(pattern.data()) == nullptr) return {};
  return pattern;
}

PRIVATE_ENV::PRIVATE_ENV(const fs::path& base) {
  std::string pattern = (base / "pw-test-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) {
    why_ = "cannot make a folder in " + base.string() + ": " + std::strerror(errno);
    return;
  }
  root_ = pattern;
  home_ = root_ / "home";
  // Others may pass through to a folder a test hands them (a test that drops to another user),
  // but may not list what is there.
  chmod(root_.c_str(), 0711);
  std::error_code error;
  for (const char* folder : {"home/.config", "home/.local/share", "home/.local/state",
                             "home/.cache", "home/Pictures", "home/Documents", "tmp", "etc-xdg"}) {
    fs::create_directories(root_ / folder, error);
    if (error) {
      why_ = "cannot make " + (root_ / folder).string() + ": " + error.message();
      return;
    }
  }
  chmod((root_ / "tmp").c_str(), 0711);
  // A runtime folder only its user may enter, as a desktop session gives one.
  if (mkdir((root_ / "runtime").c_str(), 0700) != 0)
    why_ = "cannot make " + (root_ / "runtime").string() + ": " + std::strerror(errno);
}

std::vector<std::string> PRIVATE_ENV::Variables(char** caller) const {
  std::map<std::string, std::string> vars;
  vars["PATH"] = "/usr/local/bin:/usr/bin:/bin";
  for (char** e = caller; e != nullptr && *e != nullptr; ++e) {
    const char* eq = std::strchr(*e, '=');
    if (eq == nullptr) continue;
    const std::string name(*e, std::size_t(eq - *e));
    bool passed = name == "PATH";
    for (const char* allowed : kPassedOn) passed = passed || name == allowed;
    if (passed) vars[name] = eq + 1;
  }
  vars["HOME"] = home_.string();
  vars["XDG_CONFIG_HOME"] = (home_ / ".config").string();
  vars["XDG_DATA_HOME"] = (home_ / ".local/share").string();
  vars["XDG_STATE_HOME"] = (home_ / ".local/state").string();
  vars["XDG_CACHE_HOME"] = (home_ / ".cache").string();
  vars["XDG_RUNTIME_DIR"] = (root_ / "runtime").string();
  vars["XDG_PICTURES_DIR"] = (home_ / "Pictures").string();
  vars["XDG_DOCUMENTS_DIR"] = (home_ / "Documents").string();
  // The machine's own system-wide settings of the book (a school's locks) stay out of a test.
  vars["XDG_CONFIG_DIRS"] = (root_ / "etc-xdg").string();
  vars["XDG_DATA_DIRS"] = "/usr/local/share:/usr/share";
  vars["TMPDIR"] = (root_ / "tmp").string();
  vars["LANG"] = "C.UTF-8";
  // No sound card and no sound server of the caller's: a test that listens names its driver.
  vars["SDL_AUDIODRIVER"] = "dummy";
  if (const passwd* user = getpwuid(getuid())) vars["USER"] = vars["LOGNAME"] = user->pw_name;
  std::vector<std::string> out;
  for (const auto& [name, value] : vars) out.push_back(name + "=" + value);
  return out;
}

bool PRIVATE_ENV::Remove(std::string& why) {
  if (root_.empty()) return true;
  std::error_code error;
  // A test may leave a folder without write permission (a read-only book folder): open every
  // folder up again first, so that nothing stays behind for that reason.
  for (auto it = fs::recursive_directory_iterator(root_, error);
       !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
    if (it->is_directory(error) && !it->is_symlink(error))
      fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, error);
  }
  error.clear();
  fs::remove_all(root_, error);
  if (fs::exists(root_)) {
    why = "could not remove " + root_.string() + (error ? ": " + error.message() : "");
    return false;
  }
  return true;
}

}  // namespace testenv
