// rescomp SCRIPT ART_DIR OUTPUT: turns the resource script and the files it names (relative to
// ART_DIR) into the C++ source of the program's resource table.
// rescomp --string-ids SCRIPT HEADER: writes the header of the named string ids alone, so the
// program's code can be compiled before any art exists.
// Any fault is one line on stderr, `script:line: error: ...`, and exit status 1; nothing is
// written then.
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "tools/rescomp/emit.h"
#include "tools/rescomp/script.h"

namespace {

std::string AbsoluteFolder(const std::string& dir) {
  char* real = realpath(dir.c_str(), nullptr);
  if (!real) return {};
  std::string out = real;
  std::free(real);
  return out;
}

// Writes `text` to `output` through a temporary file, so a reader never sees half of it.
bool WriteWhole(const std::string& output, const std::string& text, const char* what) {
  const std::string temp = output + ".tmp";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    if (!out) {
      std::cerr << output << ": error: cannot write the " << what << "\n";
      std::remove(temp.c_str());
      return false;
    }
  }
  if (std::rename(temp.c_str(), output.c_str()) != 0) {
    std::cerr << output << ": error: cannot write the " << what << ": " << std::strerror(errno)
              << "\n";
    std::remove(temp.c_str());
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: rescomp SCRIPT ART_DIR OUTPUT\n";
    return 1;
  }
  const std::string script = argv[1];
  std::ifstream in(script, std::ios::binary);
  if (!in) {
    std::cerr << script << ": error: cannot read the script: " << std::strerror(errno) << "\n";
    return 1;
  }
  std::stringstream text;
  text << in.rdbuf();

  std::vector<rescomp::Item> items;
  try {
    items = rescomp::ParseScript(text.str());
  } catch (const rescomp::ScriptError& e) {
    std::cerr << script << ":" << e.line << ": error: " << e.what() << "\n";
    return 1;
  }

  const std::string art = AbsoluteFolder(argv[2]);
  if (art.empty()) {
    std::cerr << argv[2] << ": error: art folder not found: " << std::strerror(errno) << "\n";
    return 1;
  }
  std::vector<rescomp::ResolvedItem> resolved;
  for (const rescomp::Item& item : items) {
    rescomp::ResolvedItem r{item, {}, 0};
    if (!item.file.empty()) {
      if (item.file.find('\n') != std::string::npos) {
        std::cerr << script << ":" << item.line << ": error: bad file name\n";
        return 1;
      }
      r.path = item.file[0] == '/' ? item.file : art + "/" + item.file;
      struct stat st {};
      if (stat(r.path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        std::cerr << script << ":" << item.line << ": error: missing file " << item.file << " ("
                  << r.path << ")\n";
        return 1;
      }
      if (static_cast<std::uint64_t>(st.st_size) > 0xFFFFFFFFu) {
        std::cerr << script << ":" << item.line << ": error: file too large " << item.file << "\n";
        return 1;
      }
      r.size = static_cast<std::uint64_t>(st.st_size);
    }
    resolved.push_back(std::move(r));
  }

  if (!WriteWhole(argv[3], rescomp::EmitTable(resolved, script), "table")) return 1;
  return 0;
}
