// The word that lets an empty PeekMessageA answer without looking (detail::g_quietBefore), and
// the one way to change what may make something wait for the user-interface thread.
//
// Every such state (the queue, the cross-thread inbox, the paints needed, the screen's dirty
// area, the host's input flag, the clock in force) is held in an Awaited (or an AwaitedFlag).
// It gives its value to read only; a change goes through change(), which clears the word once
// the change is made, so the next check looks. A new source of work held this way cannot
// forget to wake the check, and one that is not cannot be changed by the check's sources.
#pragma once

#include <atomic>
#include <utility>

#include "platform/cheap_checks.h"

namespace platform::core {

template <class T>
class Awaited;
class AwaitedFlag;

// Clearing the word, for the two holders of what may wait alone. Sequentially consistent, like
// the queue's second look after it sets the word: a change from another thread is either seen
// by that look or clears the word after it.
class QuietWord {
  static void clear() { platform::detail::g_quietBefore.store(0); }
  template <class T>
  friend class Awaited;
  friend class AwaitedFlag;
};

template <class T>
class Awaited {
 public:
  template <class... Args>
  constexpr explicit Awaited(Args&&... args) : m_value(std::forward<Args>(args)...) {}
  Awaited(const Awaited&) = delete;
  Awaited& operator=(const Awaited&) = delete;

  const T& operator*() const { return m_value; }
  const T* operator->() const { return &m_value; }

  // Runs `change` on the value, then clears the word (also when `change` returns early or
  // throws): taking something out clears it too, which only makes the next check look.
  template <class Change>
  decltype(auto) change(Change&& change) {
    struct Clear {
      ~Clear() { QuietWord::clear(); }
    } clear;
    return std::forward<Change>(change)(m_value);
  }

 private:
  T m_value;
};

// A flag any thread sets: setting it clears the word after the flag is seen (ordered like a
// post); taking it down clears nothing, since then nothing more waits.
class AwaitedFlag {
 public:
  bool is_set() const { return m_set.load(std::memory_order_acquire); }
  void set(bool set) {
    if (!set) {
      m_set.store(false, std::memory_order_release);
      return;
    }
    m_set.store(true);
    QuietWord::clear();
  }

 private:
  std::atomic<bool> m_set{false};
};

}  // namespace platform::core
