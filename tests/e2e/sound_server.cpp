#include "tests/e2e/sound_server.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <thread>

#include "tests/e2e/x_session.h"

namespace fs = std::filesystem;

namespace e2e {
namespace {

// The server's own configuration: the null sink at the book's rate, made the default, and the
// one socket, open to any client of this folder (the folder itself is the caller's alone).
// Without rewinds the sink plays in blocks of 50 ms at most, as a sound card would; otherwise
// an idle null sink sleeps in blocks of 2 s, and a stream that starts meanwhile waits that long
// for its first request, which no sound card does.
std::string Configuration(const fs::path& socket) {
  return "load-module module-null-sink sink_name=book rate=" + std::to_string(SoundServer::kRate) +
         " channels=2 norewinds=1\n"
         "set-default-sink book\n"
         "load-module module-native-protocol-unix auth-anonymous=1 socket=" +
         socket.string() + "\n";
}

// Starts `args` with an environment made of nothing but PATH and `folder` as its home and
// runtime folder (no display, no session bus: nothing outside the folder is reached), its
// output into `log`.
pid_t SpawnIn(const fs::path& folder, const std::vector<std::string>& args, const fs::path& log,
              const std::string& server = {}) {
  std::vector<std::string> vars{"HOME=" + folder.string(), "XDG_RUNTIME_DIR=" + folder.string(),
                                "XDG_CONFIG_HOME=" + (folder / "config").string(),
                                "PULSE_RUNTIME_PATH=" + (folder / "runtime").string(),
                                "PULSE_STATE_PATH=" + (folder / "state").string(),
                                "DBUS_SESSION_BUS_ADDRESS=unix:path=" + (folder / "no-bus").string()};
  if (const char* path = std::getenv("PATH")) vars.push_back(std::string("PATH=") + path);
  if (!server.empty()) vars.push_back("PULSE_SERVER=" + server);
  std::vector<char*> argv, envp;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  for (const std::string& v : vars) envp.push_back(const_cast<char*>(v.c_str()));
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  pid_t pid = -1;
  const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  return rc == 0 ? pid : -1;
}

void End(pid_t& pid) {
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  if (!ExitWithin(pid, 5)) {
    kill(pid, SIGKILL);
    WaitExit(pid, 5);
  }
  pid = -1;
}

}  // namespace

SoundServer::SoundServer(const fs::path& folder) : m_folder(folder) {
  std::error_code error;
  fs::create_directories(folder / "config", error);
  fs::permissions(folder, fs::perms::owner_all, error);
  const fs::path script = folder / "server.pa";
  std::ofstream(script) << Configuration(folder / "socket");
  // No autospawn, no idle exit. The server stands in for a sound card, which no busy machine
  // ever keeps waiting: it asks for real-time scheduling and a high priority where the user may
  // have them (root may; others go on without, as the server says in its log). As root it says
  // it should not run as root, and runs.
  m_server = SpawnIn(folder,
                     {"pulseaudio", "--daemonize=no", "-n", "-F", script.string(),
                      "--exit-idle-time=-1", "--use-pid-file=no", "--realtime=yes",
                      "--high-priority=yes", "--log-target=stderr"},
                     folder / "server.log");
  if (m_server < 0) {
    m_why = "pulseaudio cannot be started (install pulseaudio and pulseaudio-utils)";
    return;
  }
  // Ready once a client is answered.
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (std::chrono::steady_clock::now() < end) {
    if (ExitWithin(m_server, 0)) {
      m_server = -1;
      m_why = "pulseaudio ended at its start; see " + (folder / "server.log").string();
      return;
    }
    if (fs::exists(folder / "socket")) {
      pid_t info = SpawnIn(folder, {"pactl", "info"}, folder / "pactl.log",
                           "unix:" + (folder / "socket").string());
      if (info > 0 && WaitExit(info, 10) == 0) return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  m_why = "pulseaudio did not answer within 20 s; see " + (folder / "server.log").string();
}

SoundServer::~SoundServer() {
  End(m_recorder);
  End(m_server);
}

std::map<std::string, std::string> SoundServer::Env() const {
  return {{"PULSE_SERVER", "unix:" + (m_folder / "socket").string()},
          {"SDL_AUDIODRIVER", "pulseaudio"}};
}

bool SoundServer::StartRecording(const fs::path& file) {
  End(m_recorder);
  m_recorder = SpawnIn(m_folder,
                       {"parec", "--device=book.monitor", "--raw", "--format=float32le",
                        "--rate=" + std::to_string(kRate), "--channels=1",
                        "--latency-msec=20",
                        file.string()},
                       m_folder / "recorder.log", "unix:" + (m_folder / "socket").string());
  return m_recorder > 0;
}

void SoundServer::StopRecording() {
  End(m_recorder);
}

std::vector<float> ReadRecording(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<float> samples(bytes.size() / sizeof(float));
  std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(float));
  return samples;
}

}  // namespace e2e
