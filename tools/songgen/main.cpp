// songgen SCORE OUTPUT: writes the Standard MIDI File of a score (see score.h).
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>

#include "tools/songgen/score.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: songgen SCORE OUTPUT.mid\n");
    return 2;
  }
  std::ifstream in(argv[1]);
  if (!in) {
    std::fprintf(stderr, "songgen: cannot read %s\n", argv[1]);
    return 1;
  }
  std::stringstream text;
  text << in.rdbuf();
  songgen::Result result = songgen::CompileScore(text.str());
  if (!result.ok) {
    std::fprintf(stderr, "%s:%s\n", argv[1], result.error.c_str() + 4);
    return 1;
  }
  // Written beside the target and renamed, so that a failed write never leaves half a song.
  std::string temporary = std::string(argv[2]) + ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(result.smf.data()),
              static_cast<std::streamsize>(result.smf.size()));
    if (!out.flush()) {
      std::fprintf(stderr, "songgen: cannot write %s\n", temporary.c_str());
      return 1;
    }
  }
  if (std::rename(temporary.c_str(), argv[2]) != 0) {
    std::fprintf(stderr, "songgen: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
