// The termination signals (SIGTERM, SIGHUP, SIGINT), taken on a thread of their own.
//
// The signals are blocked in every thread (Block() must run before any thread starts, so that
// every later thread inherits the mask) and read from a signalfd, so no handler ever runs and
// nothing has to be async-signal-safe. The watcher owns its thread: the destructor stops and
// joins it.
#pragma once

#include <functional>
#include <thread>

namespace platform::entry {

class SignalWatcher {
 public:
  // Blocks the termination signals in the calling thread (and so in every thread it starts).
  static void Block();

  // `onSignal` runs on the watcher's thread, once per signal received.
  explicit SignalWatcher(std::function<void(int signal)> onSignal);
  ~SignalWatcher();
  SignalWatcher(const SignalWatcher&) = delete;
  SignalWatcher& operator=(const SignalWatcher&) = delete;

  bool ok() const { return m_signals >= 0 && m_stop >= 0; }

 private:
  void Run();

  std::function<void(int)> m_onSignal;
  int m_signals = -1;  // signalfd
  int m_stop = -1;     // eventfd: the destructor's request to stop
  std::thread m_thread;
};

}  // namespace platform::entry
