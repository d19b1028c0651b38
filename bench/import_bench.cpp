// paintwick-import against pictures made to hurt a reader: headers that claim more pixels than
// a page could want, pictures of exactly the 100-megapixel limit that decode to nothing much,
// a progressive JPEG the reader must hold whole, an SVG of references nested ten deep, an SVG
// with a huge picture inside. Each runs the real tool in a process of its own (as a parent
// would) with XDG_DATA_HOME in a folder of its own; measured: the time it takes by the clock
// and the most memory any process of it held (ru_maxrss, the SVG's drawing process included).
// Every one must stay under 2 s and 300 MB; the benchmark fails (SkipWithError) when one does
// not.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/tools/import/made_pictures_test_support.h"

namespace fs = std::filesystem;

namespace {

const fs::path& Folder() {
  static const fs::path folder = [] {
    fs::path f = fs::temp_directory_path() / ("pw-import-bench-" + std::to_string(getpid()));
    fs::remove_all(f);
    fs::create_directories(f);
    return f;
  }();
  return folder;
}

using made_pictures::Be32;
using made_pictures::JpegClaiming;
using made_pictures::PngChunk;

// A grey PNG of w x h, every row white, compressed as far as zlib goes (a "decompression
// bomb": about 1000 times smaller than its pixels); `rows` of it (the rest cut off).
std::string WhitePng(uint32_t w, uint32_t h, uint32_t rows, bool interlaced = false) {
  z_stream z{};
  deflateInit(&z, 9);
  std::string out, row(size_t(w) + 1, char(0xFF));
  row[0] = 0;  // no filter
  std::vector<unsigned char> buffer(1 << 20);
  auto pump = [&](int flush) {
    do {
      z.next_out = buffer.data();
      z.avail_out = uInt(buffer.size());
      deflate(&z, flush);
      out.append(reinterpret_cast<char*>(buffer.data()), buffer.size() - z.avail_out);
    } while (z.avail_out == 0);
  };
  // Adam7: seven part-pictures, each of its own rows and columns.
  static const int kStartX[7] = {0, 4, 0, 2, 0, 1, 0}, kStepX[7] = {8, 8, 4, 4, 2, 2, 1};
  static const int kStartY[7] = {0, 0, 4, 0, 2, 0, 1}, kStepY[7] = {8, 8, 8, 4, 4, 2, 2};
  for (int pass = 0; pass < (interlaced ? 7 : 1); ++pass) {
    const uint32_t cols = interlaced ? (w + kStepX[pass] - 1 - kStartX[pass]) / kStepX[pass] : w;
    const uint32_t lines =
        interlaced ? (std::min(rows, h) + kStepY[pass] - 1 - kStartY[pass]) / kStepY[pass] : rows;
    if (cols == 0 || (interlaced && w <= uint32_t(kStartX[pass]))) continue;
    for (uint32_t y = 0; y < lines; ++y) {
      z.next_in = reinterpret_cast<Bytef*>(row.data());
      z.avail_in = uInt(cols + 1);
      pump(Z_NO_FLUSH);
    }
  }
  z.avail_in = 0;
  pump(Z_FINISH);
  deflateEnd(&z);
  return std::string("\x89PNG\r\n\x1a\n", 8) +
         PngChunk("IHDR", Be32(w) + Be32(h) + std::string("\x08\x00\x00\x00", 4) +
                              std::string(1, interlaced ? '\x01' : '\x00')) +
         PngChunk("IDAT", out) + PngChunk("IEND", "");
}

// A JPEG of w x h white with a black frame, baseline or progressive.
std::string Jpeg(int w, int h, bool progressive) {
  return made_pictures::FramedJpeg(w, h, 40, progressive);
}

std::string NestedSvg(int depth) {
  std::string svg =
      "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
      "width=\"660\" height=\"460\"><defs><path id=\"a0\" d=\"M10 10 L650 450\" stroke=\"black\"/>";
  for (int level = 1; level <= depth; ++level) {
    svg += "<g id=\"a" + std::to_string(level) + "\">";
    for (int k = 0; k < 10; ++k) svg += "<use xlink:href=\"#a" + std::to_string(level - 1) + "\"/>";
    svg += "</g>";
  }
  return svg + "</defs><use xlink:href=\"#a" + std::to_string(depth) + "\"/></svg>";
}

// An SVG with a PNG inside that says 10000 x 10000 (the drawing library reads it whole).
std::string SvgWithHugePicture() {
  static const char* const kDigits =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  const std::string png = WhitePng(10000, 10000, 10000);
  std::string b64;
  for (size_t i = 0; i < png.size(); i += 3) {
    const uint32_t n = uint32_t(uint8_t(png[i])) << 16 |
                       (i + 1 < png.size() ? uint32_t(uint8_t(png[i + 1])) << 8 : 0) |
                       (i + 2 < png.size() ? uint32_t(uint8_t(png[i + 2])) : 0);
    b64 += kDigits[n >> 18 & 63];
    b64 += kDigits[n >> 12 & 63];
    b64 += i + 1 < png.size() ? kDigits[n >> 6 & 63] : '=';
    b64 += i + 2 < png.size() ? kDigits[n & 63] : '=';
  }
  return "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
         "width=\"660\" height=\"460\"><rect x=\"5\" y=\"5\" width=\"650\" height=\"450\" "
         "fill=\"none\" stroke=\"black\" stroke-width=\"4\"/><image width=\"660\" height=\"460\" "
         "xlink:href=\"data:image/png;base64," +
         b64 + "\"/></svg>";
}

struct Ran {
  double seconds = 0;
  double megabytes = 0;
  int status = -1;
};

Ran RunImport(const fs::path& picture) {
  const fs::path data = Folder() / "data";
  fs::remove_all(data);
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    std::freopen("/dev/null", "w", stdout);
    std::freopen("/dev/null", "w", stderr);
    setenv("XDG_DATA_HOME", data.c_str(), 1);
    execl(PW_IMPORT, PW_IMPORT, "--force", picture.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  Ran ran;
  ran.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  ran.megabytes = double(usage.ru_maxrss) / 1024.0;
  ran.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return ran;
}

void Bomb(benchmark::State& state, const std::string& name,
          const std::function<std::string()>& make) {
  if (std::string(PW_IMPORT).empty()) {
    state.SkipWithError("no paintwick-import in this build");
    return;
  }
  const fs::path picture = Folder() / name;
  if (!fs::exists(picture)) std::ofstream(picture, std::ios::binary) << make();
  double worstSeconds = 0, worstMegabytes = 0;
  for (auto _ : state) {
    const Ran ran = RunImport(picture);
    state.SetIterationTime(ran.seconds);
    worstSeconds = std::max(worstSeconds, ran.seconds);
    worstMegabytes = std::max(worstMegabytes, ran.megabytes);
    if (ran.status != 0 && ran.status != 1) state.SkipWithError("the import did not end by itself");
  }
  state.counters["file_KB"] = double(fs::file_size(picture)) / 1024.0;
  state.counters["worst_s"] = worstSeconds;
  state.counters["max_RSS_MB"] = worstMegabytes;
  if (worstSeconds >= 2.0) state.SkipWithError("took 2 s or more");
  if (worstMegabytes >= 300.0) state.SkipWithError("held 300 MB or more");
}

#define PW_BOMB(label, file, make)           \
  void BM_##label(benchmark::State& state) { \
    Bomb(state, file, make);                 \
  }                                          \
  BENCHMARK(BM_##label)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond)

PW_BOMB(PngClaiming900Megapixels, "huge.png", [] { return WhitePng(30000, 30000, 2000); });
PW_BOMB(PngOf100MegapixelsWhite, "limit.png", [] { return WhitePng(10000, 10000, 10000); });
PW_BOMB(InterlacedPngOf100Megapixels, "limit-interlaced.png",
        [] { return WhitePng(10000, 10000, 10000, true); });
PW_BOMB(PngOf2500000By40, "long.png", [] { return WhitePng(2500000, 40, 40); });
PW_BOMB(JpegClaiming4Gigapixels, "huge.jpg",
        [] { return JpegClaiming(Jpeg(660, 460, false), 65000, 65000); });
PW_BOMB(JpegOf100Megapixels, "limit.jpg", [] { return Jpeg(10000, 10000, false); });
PW_BOMB(ProgressiveJpegOf100Megapixels, "limit-progressive.jpg",
        [] { return Jpeg(10000, 10000, true); });
PW_BOMB(CutJpegClaiming100Megapixels, "cut.jpg",
        [] { return JpegClaiming(Jpeg(660, 460, false), 10000, 10000); });
PW_BOMB(SvgOfReferencesNested12Deep, "nested.svg", [] { return NestedSvg(12); });
PW_BOMB(SvgWithA100MegapixelPictureInside, "inside.svg", SvgWithHugePicture);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // PW_IMPORT_BENCH_KEEP=1 keeps the pictures, to try them by hand.
  if (!std::getenv("PW_IMPORT_BENCH_KEEP"))
    fs::remove_all(Folder());
  else
    std::printf("the pictures are in %s\n", Folder().c_str());
  return 0;
}
