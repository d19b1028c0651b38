/*
 * Runs a private Xvfb and drives programs on it by starting command-line tools, then turns what
 * they print, or picture files, into top-down RGB images. The constructor isolates the network and
 * the runtime folder before it starts the server, because the children inherit both. Spawn starts
 * a program in the session's environment and Run adds the wait for its end; OutputOf instead
 * collects standard output through a pipe, which Screenshot and ReadPng hand to the parsers. A
 * positive m_server marks a server that is still to be ended, and both KillServer and the
 * destructor go by it. Parsers report refused input as an empty image.
 */
#include "tests/e2e/x_session.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/host/headless/network_namespace.h"
#include "tests/support/env/private_env.h"

// POSIX leaves it to the program to declare this variable.
extern char** environ;

namespace e2e {
namespace {

// The result borrows the characters of `args`, so the strings must outlive it and stay unchanged
// until the spawn call returns. The closing null is how the spawned side finds the end of the
// list.
std::vector<char*> Argv(const std::vector<std::string>& args) {
  std::vector<char*> out;
  for (const std::string& a : args) out.push_back(const_cast<char*>(a.c_str()));
  out.push_back(nullptr);
  return out;
}

// The top byte is widened before the shift: as an int, a value of 0x80 or more would not fit after
// moving 24 places. Bytes 78 56 34 12 give 0x12345678.
std::uint32_t Le32(const unsigned char* p) {
  return p[0] | p[1] << 8 | p[2] << 16 | std::uint32_t(p[3]) << 24;
}
std::uint16_t Le16(const unsigned char* p) {
  return std::uint16_t(p[0] | p[1] << 8);
}

// Reads a binary PPM (P6, maxval 255).
Image ParsePpm(const std::string& data) {
  Image image;
  std::size_t pos = 0;
  // Skips white space and # comments, then takes characters up to the next white space and leaves
  // that byte unread. At the end of the data it gives an empty string, which atoi turns into 0, so
  // a header cut short fails the size test below.
  auto token = [&]() {
    while (pos < data.size()) {
      if (data[pos] == '#') {
        while (pos < data.size() && data[pos] != '\n') ++pos;
      } else if (std::isspace(static_cast<unsigned char>(data[pos]))) {
        ++pos;
      } else {
        break;
      }
    }
    std::string t;
    while (pos < data.size() && !std::isspace(static_cast<unsigned char>(data[pos])))
      t += data[pos++];
    return t;
  };
  if (token() != "P6") return image;
  const int w = std::atoi(token().c_str());
  const int h = std::atoi(token().c_str());
  const int max = std::atoi(token().c_str());
  ++pos;  // the one white-space byte before the pixels
  // Three bytes a pixel must really be there: 800 by 600 needs 1,440,000 bytes after the header.
  // Longer data is accepted and the rest ignored.
  if (w <= 0 || h <= 0 || max != 255 || data.size() < pos + std::size_t(w) * std::size_t(h) * 3)
    return image;
  image.width = w;
  image.height = h;
  image.pixels.resize(std::size_t(w) * std::size_t(h));
  for (std::size_t i = 0; i < image.pixels.size(); ++i) {
    const auto* p = reinterpret_cast<const unsigned char*>(data.data() + pos + i * 3);
    image.pixels[i] = {p[0], p[1], p[2]};
  }
  return image;
}

std::uint32_t Be32(const unsigned char* p) {
  return std::uint32_t(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3];
}

// Reads xwd's dump of a 24-bit true-colour screen (Z pixmap, 32 bits per pixel).
Image ParseXwd(const std::string& data) {
  Image image;
  const auto* d = reinterpret_cast<const unsigned char*>(data.data());
  // The fixed part of the header is 25 words of 4 bytes, all read here with the high byte first,
  // whatever order the pixels use. Only file version 7 and pixmap format 2 (Z) go on.
  if (data.size() < 100 || Be32(d + 4) != 7 || Be32(d + 8) != 2) return image;
  const std::uint32_t headerSize = Be32(d), width = Be32(d + 16), height = Be32(d + 20);
  const std::uint32_t byteOrder = Be32(d + 28), bitsPerPixel = Be32(d + 44),
                      bytesPerLine = Be32(d + 48);
  const std::uint32_t redMask = Be32(d + 56), greenMask = Be32(d + 60), blueMask = Be32(d + 64);
  const std::uint32_t colours = Be32(d + 76);
  // The exact masks are what allow the fixed shifts by 16 and 8 further down. The limit of 16384
  // keeps width * 4 and the offsets within a row far inside 32 bits.
  if (bitsPerPixel != 32 || redMask != 0xFF0000 || greenMask != 0xFF00 || blueMask != 0xFF ||
      width == 0 || height == 0 || width > 16384 || height > 16384)
    return image;
  // The pixels come after the header, whose stated size may exceed 100 bytes, and after a colour
  // table of 12 bytes an entry.
  const std::size_t offset = std::size_t(headerSize) + std::size_t(colours) * 12;
  if (data.size() < offset + std::size_t(bytesPerLine) * height || bytesPerLine < width * 4)
    return image;
  image.width = int(width);
  image.height = int(height);
  image.pixels.resize(std::size_t(width) * height);
  for (std::uint32_t y = 0; y < height; ++y) {
    // Rows are stepped by bytesPerLine, not width * 4, since a row may carry padding at its end.
    const unsigned char* row = d + offset + std::size_t(y) * bytesPerLine;
    for (std::uint32_t x = 0; x < width; ++x) {
      const unsigned char* p = row + 4 * x;
      const std::uint32_t v = byteOrder == 0 ? Le32(p) : Be32(p);
      image.pixels[std::size_t(y) * width + x] = {std::uint8_t(v >> 16), std::uint8_t(v >> 8),
                                                  std::uint8_t(v)};
    }
  }
  return image;
}

// What the command prints, run with DISPLAY set to `display`.
std::string OutputOf(const std::vector<std::string>& args, const std::string& display) {
  int fds[2];
  if (pipe(fds) != 0) return {};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  std::vector<std::string> flat;
  // The inherited DISPLAY is left out so that the one added below is the sole entry of that name.
  for (char** e = environ; *e; ++e)
    if (std::strncmp(*e, "DISPLAY=", 8) != 0) flat.push_back(*e);
  flat.push_back("DISPLAY=" + display);
  auto argv = Argv(args);
  auto envp = Argv(flat);
  pid_t pid = -1;
  const int rc = posix_spawnp(&pid, args[0].c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  // The parent's copy of the write end has to go before the reading starts; while it stayed open,
  // read would never report the end of the output.
  close(fds[1]);
  std::string out;
  if (rc == 0) {
    char buffer[65536];
    ssize_t n;
    while ((n = read(fds[0], buffer, sizeof buffer)) > 0) out.append(buffer, std::size_t(n));
    // The wait comes after the pipe is drained: a command with more output than the pipe holds
    // would block in its write and never end. The exit status is dropped, so a failure shows only
    // in what was printed.
    WaitExit(pid, 30);
  }
  close(fds[0]);
  return out;
}

}  // namespace

std::optional<Image> ReadPng(const std::string& path) {
  // A depth of 8 gives the maxval of 255 that ParsePpm insists on. If convert fails to start or
  // prints no picture, the parse yields an empty image and so nullopt.
  Image image = ParsePpm(OutputOf({"convert", path, "-depth", "8", "ppm:-"}, ""));
  if (image.empty()) return std::nullopt;
  return image;
}

std::optional<Image> ReadBmp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const auto* d = reinterpret_cast<const unsigned char*>(data.data());
  // 54 bytes are the 14-byte file header and the 40-byte info header, which hold the fields read
  // below.
  if (data.size() < 54 || d[0] != 'B' || d[1] != 'M') return std::nullopt;
  const std::uint32_t offset = Le32(d + 10);
  const std::uint32_t header = Le32(d + 14);
  const int width = int(Le32(d + 18));
  const int rawHeight = int(Le32(d + 22));
  const int bits = Le16(d + 28);
  if (Le32(d + 30) != 0 || width <= 0 || rawHeight == 0 || (bits != 8 && bits != 24))
    return std::nullopt;
  // A negative height marks rows stored top-down; its size is the real height.
  const int height = rawHeight < 0 ? -rawHeight : rawHeight;
  // File rows are padded to a multiple of 4 bytes. At 24 bits a width of 5 takes 15 bytes: 15 + 3
  // = 18, and clearing the low two bits gives 16.
  const std::size_t stride = (std::size_t(width) * std::size_t(bits) / 8 + 3) & ~std::size_t(3);
  if (data.size() < offset + stride * std::size_t(height)) return std::nullopt;
  const unsigned char* palette = d + 14 + header;
  Image image;
  image.width = width;
  image.height = height;
  image.pixels.resize(std::size_t(width) * std::size_t(height));
  for (int y = 0; y < height; ++y) {
    // Turns bottom-up files over: with a height of 600, image row 0 is file row 599.
    const int fileRow = rawHeight < 0 ? y : height - 1 - y;
    const unsigned char* row = d + offset + std::size_t(fileRow) * stride;
    for (int x = 0; x < width; ++x) {
      Rgb& out = image.pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)];
      if (bits == 24) {
        out = {row[x * 3 + 2], row[x * 3 + 1], row[x * 3]};
      } else {
        // Palette entries are 4 bytes in the order blue, green, red and one unused, hence the
        // reversed indexes; 24-bit pixels are stored blue first too.
        const unsigned char* q = palette + 4 * row[x];
        out = {q[2], q[1], q[0]};
      }
    }
  }
  return image;
}

// Writes the form ParsePpm reads. The result is false when the file cannot be opened.
bool WritePpm(const Image& image, const std::string& path) {
  std::ofstream out(path, std::ios::binary);
  out << "P6\n" << image.width << " " << image.height << "\n255\n";
  for (const Rgb& p : image.pixels) out.put(char(p.r)).put(char(p.g)).put(char(p.b));
  return bool(out);
}

// Without a namespace the session still goes on, with only a warning. The options are kept in a
// member because StartServer builds its arguments anew at each of up to five attempts. If all
// fail, m_server stays -1 and ok() is false.
XSession::XSession(int width, int height, std::vector<std::string> serverOptions)
    : m_server_options(std::move(serverOptions)), m_width(width), m_height(height) {
  // Xvfb and every program started here share a network namespace of their own, so a book that
  // this user runs elsewhere (or one left over from another test run) is not taken for a running
  // copy, and their X servers never meet.
  if (const std::string why = platform::headless::EnterOwnNetworkNamespace(); !why.empty()) {
    std::fprintf(stderr,
                 "XSession: no network namespace of our own (%s): a book running "
                 "elsewhere for this user will count as a running copy\n",
                 why.c_str());
  }
  // Their single-instance sockets go into a runtime folder of their own for the same reason.
  m_runtime = testenv::TempFolder("pw-e2e-runtime-").string();
  // Servers started at the same moment can race for one display number; the loser simply
  // tries again.
  for (int attempt = 0; attempt < 5 && !StartServer(width, height); ++attempt) {
  }
}

bool XSession::StartServer(int width, int height) {
  int fds[2];
  if (pipe(fds) != 0) return false;
  // Xvfb picks a free display number itself and writes it to this descriptor. The child inherits
  // the pipe's write end under the same number, so it can be passed as text.
  const std::string fd = std::to_string(fds[1]);
  const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
  std::vector<std::string> args = {"Xvfb", "-displayfd", fd,    "-screen", "0",
                                   screen, "-nolisten",  "tcp", "-noreset"};
  args.insert(args.end(), m_server_options.begin(), m_server_options.end());
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  auto argv = Argv(args);
  pid_t pid = -1;
  const int rc = posix_spawnp(&pid, "Xvfb", &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // With the parent's copy closed, a server that dies early ends the read loop below instead of
  // leaving it waiting for good.
  close(fds[1]);
  if (rc != 0) {
    close(fds[0]);
    return false;
  }
  // Xvfb writes its display number once it accepts clients.
  std::string number;
  char c;
  while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
  close(fds[0]);
  // The server closed the pipe without giving a number. It is ended and reaped here, and m_server
  // is left unset so that the constructor can try again.
  if (number.empty()) {
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    return false;
  }
  m_server = pid;
  // A reply of "42" and a newline becomes ":42".
  m_display = ":" + number;
  return true;
}

// Ends the server alone; programs begun with Spawn are the caller's to end and reap. After
// KillServer, m_server is -1 and the first step is skipped. Errors in removing the folder are
// swallowed, as a destructor must not throw.
XSession::~XSession() {
  if (m_server > 0) {
    kill(m_server, SIGTERM);
    WaitExit(m_server, 5);
  }
  if (!m_runtime.empty()) {
    std::error_code ignored;
    std::filesystem::remove_all(m_runtime, ignored);
  }
}

pid_t XSession::Spawn(const std::vector<std::string>& args,
                      const std::map<std::string, std::string>& env,
                      const std::string& output) const {
  // Later assignments win: the inherited variables, then the session's display and runtime folder,
  // then the caller's `env`, which can therefore replace either of them. The map also keeps one
  // entry to a name.
  std::map<std::string, std::string> all;
  for (char** e = environ; *e; ++e) {
    const char* eq = std::strchr(*e, '=');
    if (eq) all[std::string(*e, std::size_t(eq - *e))] = eq + 1;
  }
  all["DISPLAY"] = m_display;
  if (!m_runtime.empty()) all["XDG_RUNTIME_DIR"] = m_runtime;
  for (const auto& [k, v] : env) all[k] = v;
  std::vector<std::string> flat;
  for (const auto& [k, v] : all) flat.push_back(k + "=" + v);
  auto argv = Argv(args);
  auto envp = Argv(flat);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (!output.empty()) {
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    // This must follow the opening of descriptor 1, which it copies. Sharing one open file, output
    // and errors append after each other rather than overwrite.
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
  }
  pid_t pid = -1;
  const int rc = posix_spawnp(&pid, args[0].c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  return rc == 0 ? pid : -1;
}

// A result of -1 means that the command did not start or was still running after 30 seconds; in
// the latter case it is not killed.
int XSession::Run(const std::vector<std::string>& args) const {
  const pid_t pid = Spawn(args, {});
  if (pid < 0) return -1;
  return WaitExit(pid, 30).value_or(-1);
}

// Changes only DISPLAY: unlike Spawn, it leaves XDG_RUNTIME_DIR as inherited.
std::string XSession::Output(const std::vector<std::string>& args) const {
  return OutputOf(args, m_display);
}

// xwd takes a look in about 12 ms, ImageMagick's import in about 45; import is the fallback.
Image XSession::Screenshot() const {
  Image image = ParseXwd(Output({"xwd", "-root", "-silent"}));
  // Reached when xwd cannot run or its dump has a layout ParseXwd refuses. If this fails too, the
  // caller gets an empty image.
  if (image.empty())
    image = ParsePpm(Output({"import", "-silent", "-window", "root", "-depth", "8", "ppm:-"}));
  return image;
}

bool XSession::SavePng(const std::string& path) const {
  return Run({"import", "-silent", "-window", "root", path}) == 0;
}

void XSession::Key(const std::string& keysym) const {
  Run({"xdotool", "key", "--clearmodifiers", keysym});
}
void XSession::Keys(const std::vector<std::string>& keysyms) const {
  std::vector<std::string> argv{"xdotool", "key", "--clearmodifiers"};
  argv.insert(argv.end(), keysyms.begin(), keysyms.end());
  Run(argv);
}
void XSession::Type(const std::string& text) const {
  Run({"xdotool", "type", "--delay", "30", text});
}

// The click lands wherever the pointer is, so the move comes first, and Run waits for it to finish
// before the second command starts.
void XSession::Click(int x, int y) const {
  Run({"xdotool", "mousemove", std::to_string(x), std::to_string(y)});
  Run({"xdotool", "click", "1"});
}

void XSession::KillServer() {
  if (m_server <= 0) return;
  // A server killed so cannot take away its socket (-displayfd makes no lock file); it would
  // stay in /tmp for good. Only that same socket goes: a server of another test may have
  // taken the number since.
  const std::string socket = "/tmp/.X11-unix/X" + m_display.substr(1);
  // Device and inode are noted while our server still holds the socket. After the kill, the same
  // path could already belong to another server, and only this pair tells the two apart.
  struct stat ours {};
  const bool known = lstat(socket.c_str(), &ours) == 0;
  kill(m_server, SIGKILL);
  WaitExit(m_server, 5);
  // Keeps the destructor from signalling a process id that has been reaped and may be in use
  // again; it also turns ok() false.
  m_server = -1;
  struct stat now {};
  if (known && lstat(socket.c_str(), &now) == 0 && now.st_ino == ours.st_ino &&
      now.st_dev == ours.st_dev)
    unlink(socket.c_str());
}

// xdotool prints one window id a line, so the newlines are the count; no match gives 0. The
// anchors keep out windows whose longer title merely contains this one.
int XSession::WindowsNamed(const std::string& title) const {
  const std::string out =
      Output({"xdotool", "search", "--onlyvisible", "--name", "^" + title + "$"});
  int count = 0;
  for (char c : out)
    if (c == '\n') ++count;
  return count;
}

namespace {

namespace fs = std::filesystem;

// A program that does not end in time is a hang to be found: where each of its threads waits
// goes into the test's output, from the debugger where there is one.
void PrintWhereItWaits(pid_t pid) {
  std::fprintf(stderr, "process %d did not end; its threads:\n", int(pid));
  if (access("/usr/bin/gdb", X_OK) == 0) {
    const std::string command =
        "/usr/bin/gdb -nx -batch -p " + std::to_string(pid) + " -ex 'thread apply all bt' 2>&1";
    if (FILE* out = popen(command.c_str(), "r")) {
      char line[512];
      while (std::fgets(line, sizeof line, out)) std::fputs(line, stderr);
      pclose(out);
      return;
    }
  }
  // Without the debugger, /proc has a folder for each thread: comm holds its name, wchan the
  // kernel function it sleeps in. With the error code given, a process that has just gone makes an
  // empty loop, not an exception.
  const fs::path tasks = "/proc/" + std::to_string(pid) + "/task";
  std::error_code error;
  for (const auto& task : fs::directory_iterator(tasks, error)) {
    std::ifstream comm(task.path() / "comm"), wchan(task.path() / "wchan");
    std::string name, where;
    std::getline(comm, name);
    std::getline(wchan, where);
    std::fprintf(stderr, "  %s %s: %s\n", task.path().filename().c_str(), name.c_str(),
                 where.c_str());
  }
}

}  // namespace

// Polls every 20 ms, looking once before it checks the time, so 0 seconds still notices a process
// that has ended. Success reaps the child, and a second call for that pid then returns nullopt, as
// does a pid that is not our child.
std::optional<int> ExitWithin(pid_t pid, double seconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  for (;;) {
    int status = 0;
    const pid_t r = waitpid(pid, &status, WNOHANG);
    // Death by signal maps to 128 plus its number, as in a shell: SIGKILL, 9, gives 137.
    if (r == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    if (r < 0 || std::chrono::steady_clock::now() > end) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

std::optional<int> WaitExit(pid_t pid, double seconds) {
  const std::optional<int> status = ExitWithin(pid, seconds);
  // Signal 0 sends nothing and only asks whether the process exists. That separates a real
  // time-out from a pid already reaped, which has no threads to show.
  if (!status && kill(pid, 0) == 0) PrintWhereItWaits(pid);
  return status;
}

}  // namespace e2e
