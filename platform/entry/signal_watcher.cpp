/*
 * Turns the signals SIGTERM, SIGHUP and SIGINT into calls of a callback on a dedicated thread.
 * Block() has to come first, or a signal can still take its default action and end the process.
 * The constructor opens a signalfd and an eventfd and starts Run(), which polls both until the
 * destructor writes to the eventfd and joins the thread.
 */
#include "platform/entry/signal_watcher.h"

#include <poll.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

#include "platform/core/thread_name.h"

namespace platform::entry {
namespace {

sigset_t TerminationSignals() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTERM);
  sigaddset(&set, SIGHUP);
  sigaddset(&set, SIGINT);
  return set;
}

}  // namespace

void SignalWatcher::Block() {
  const sigset_t set = TerminationSignals();
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

SignalWatcher::SignalWatcher(std::function<void(int)> onSignal) : m_onSignal(std::move(onSignal)) {
  const sigset_t set = TerminationSignals();
  m_signals = signalfd(-1, &set, SFD_CLOEXEC);
  m_stop = eventfd(0, EFD_CLOEXEC);
  // If either descriptor failed to open, no thread starts and the destructor has nothing to join.
  if (ok())
    m_thread = std::thread([this] {
      core::NameThisThread("pw-signals");
      Run();
    });
}

SignalWatcher::~SignalWatcher() {
  if (m_thread.joinable()) {
    const std::uint64_t one = 1;
    (void)!write(m_stop, &one, sizeof one);
    m_thread.join();
  }
  if (m_signals >= 0) close(m_signals);
  if (m_stop >= 0) close(m_stop);
}

void SignalWatcher::Run() {
  for (;;) {
    pollfd fds[2] = {{m_signals, POLLIN, 0}, {m_stop, POLLIN, 0}};
    if (poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    // Stop is tested before the signals, so one arriving together with the stop request is not
    // reported.
    if (fds[1].revents) return;
    if (!(fds[0].revents & POLLIN)) continue;
    signalfd_siginfo info{};
    if (read(m_signals, &info, sizeof info) != ssize_t(sizeof info)) continue;
    m_onSignal(int(info.ssi_signo));
  }
}

}  // namespace platform::entry
