/*
 * Holds one process-wide record of what the program is handed at its start, and answers the
 * program's calls from it. InstallProgramStart replaces that record whole, and the calls for
 * arguments, folders and devices read it without a lock, so the install has to come before them.
 * The two functions that work out configuration folders read only the environment; their results
 * count once a caller puts them into a ProgramStart.
 */
#include "platform/kernel/program_start.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace platform {

namespace {

// Built empty on first use, so calls made before an install find no arguments, no folders and no
// callbacks.
kernel::ProgramStart& Installed() {
  static kernel::ProgramStart start;
  return start;
}

}  // namespace

void kernel::InstallProgramStart(ProgramStart start) {
  // Strings handed out earlier by GetProgramArg or GetSystemConfigFolder belong to the old record
  // and must not be used after this.
  Installed() = std::move(start);
}

std::string kernel::UserConfigFolder() {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  if (config && config[0] == '/') return config;
  const char* home = std::getenv("HOME");
  if (!home || !*home) return "";
  return std::string(home) + "/.config";
}

std::vector<std::string> kernel::SystemConfigFolders() {
  std::vector<std::string> folders;
  const char* dirs = std::getenv("XDG_CONFIG_DIRS");
  const std::string list = dirs ? dirs : "";
  std::size_t at = 0;
  // With "a:/b" the first pass drops "a" and moves to 2, the second keeps "/b" and moves to 5,
  // past the size of 4.
  while (at <= list.size()) {
    std::size_t colon = list.find(':', at);
    if (colon == std::string::npos) colon = list.size();
    const std::string folder = list.substr(at, colon - at);
    // A relative entry is not a place the rules allow: it would depend on where the book runs.
    if (!folder.empty() && folder[0] == '/') folders.push_back(folder);
    at = colon + 1;
  }
  if (folders.empty()) folders.emplace_back("/etc/xdg");
  return folders;
}

int GetSystemConfigFolderCount() {
  return static_cast<int>(Installed().system_config_folders.size());
}

LPCSTR GetSystemConfigFolder(int index) {
  const auto& folders = Installed().system_config_folders;
  if (index < 0 || index >= static_cast<int>(folders.size())) return nullptr;
  return folders[static_cast<std::size_t>(index)].c_str();
}

BOOL ChangeDevicesA(const START_DEVICES* devices) {
  const auto& change = Installed().change;
  if (!change || !devices) return TRUE;
  return change(*devices) ? TRUE : FALSE;
}

int GetProgramArgCount() {
  return static_cast<int>(Installed().args.size());
}

LPCSTR GetProgramArg(int index) {
  const auto& args = Installed().args;
  if (index < 0 || index >= static_cast<int>(args.size())) return nullptr;
  return args[static_cast<std::size_t>(index)].c_str();
}

DWORD GetConfigFolderA(DWORD bufferLength, LPSTR buffer) {
  const std::string& folder = Installed().config_folder;
  if (folder.empty()) return 0;
  // The size returned here counts the terminator, the length returned after a copy does not, so a
  // result below bufferLength means the folder was copied.
  if (!buffer || bufferLength <= folder.size()) return static_cast<DWORD>(folder.size() + 1);
  std::memcpy(buffer, folder.c_str(), folder.size() + 1);
  return static_cast<DWORD>(folder.size());
}

BOOL StartDevicesA(const START_DEVICES* devices, LPSTR error, DWORD errorLength) {
  if (error && errorLength > 0) error[0] = '\0';
  const auto& start = Installed().start;
  if (!start || !devices) return TRUE;
  std::string why;
  if (start(*devices, why)) return TRUE;
  if (error && errorLength > 0) {
    const std::size_t n = std::min<std::size_t>(why.size(), errorLength - 1);
    std::memcpy(error, why.data(), n);
    error[n] = '\0';
  }
  return FALSE;
}

}  // namespace platform
