// A private X server (Xvfb) for end-to-end tests, and what a person does on it: look at the
// screen, press keys, click. The real programs are driven through xdotool, xwd and ImageMagick,
// as a person's own tools would be.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace e2e {

struct Rgb {
  std::uint8_t r = 0, g = 0, b = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

struct Image {
  int width = 0;
  int height = 0;
  std::vector<Rgb> pixels;  // rows top-down
  const Rgb& at(int x, int y) const {
    return pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)];
  }
  bool empty() const { return pixels.empty(); }
};

// A BMP file (8- or 24-bit, uncompressed) as an image, for comparing the screen with the art.
std::optional<Image> ReadBmp(const std::string& path);
// A PNG file as an image (through ImageMagick), for the screens the tests keep as references.
std::optional<Image> ReadPng(const std::string& path);
bool WritePpm(const Image& image, const std::string& path);

class XSession {
 public:
  // Starts Xvfb with one screen of that size (24-bit colour) and the server's own options
  // added (such as "-extension", "MIT-SHM"); ok() is false when it cannot.
  explicit XSession(int width = 800, int height = 600, std::vector<std::string> serverOptions = {});
  ~XSession();
  XSession(const XSession&) = delete;
  XSession& operator=(const XSession&) = delete;

  bool ok() const { return m_server > 0; }
  const std::string& display() const { return m_display; }
  int width() const { return m_width; }
  int height() const { return m_height; }

  // Starts `argv` with DISPLAY set and `env` added; returns its pid. With `output`, its standard
  // output and error go into that file.
  pid_t Spawn(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env,
              const std::string& output = {}) const;
  // Runs a command on this display and returns its exit status (or -1).
  int Run(const std::vector<std::string>& argv) const;
  std::string Output(const std::vector<std::string>& argv) const;

  Image Screenshot() const;
  bool SavePng(const std::string& path) const;
  void Key(const std::string& keysym) const;
  // Several keys pressed one after another by one xdotool call, as fast as a quick hand.
  void Keys(const std::vector<std::string>& keysyms) const;
  void Type(const std::string& text) const;
  void Click(int x, int y) const;
  // The X server ends at once (SIGKILL), as when the session it served goes away.
  void KillServer();
  // How many visible windows carry exactly this title.
  int WindowsNamed(const std::string& title) const;

 private:
  bool StartServer(int width, int height);

  std::vector<std::string> m_server_options;
  pid_t m_server = -1;
  std::string m_display;
  std::string m_runtime;  // a private XDG_RUNTIME_DIR for the programs started here
  int m_width = 800;
  int m_height = 600;
};

// Waits for `pid` to end for at most `seconds`; its exit status, or nullopt on time-out, when
// it also prints where each of the process's threads waits.
std::optional<int> WaitExit(pid_t pid, double seconds);
// The same, silent on time-out: a look while the process may rightly still run.
std::optional<int> ExitWithin(pid_t pid, double seconds);

}  // namespace e2e
