// Test seam of the multimedia timer. In manual mode the timer thread leaves every timer alone and
// a test delivers ticks itself with FireTimers, on its own thread, exactly as the timer thread
// would (a callback may kill its own timer or start new ones). Whole-program tests use it too,
// so that music runs tick by tick under a virtual clock.
#pragma once

#include <cstdint>

namespace platform::mm {

void SetManualTimers(bool manual);
// Runs one tick of every live timer, in the order the timers were started; one-shot timers die
// after theirs. Returns how many callbacks ran.
int FireTimers();
int LiveTimerCount();
// Manual mode keeps a time of its own for the timers, which starts where the real clock stood
// and moves only through these. AdvanceTimers moves it on by `ms` and runs every tick that falls
// due on the way, at its deadline and in deadline order, with the timer thread's own scheduling
// (a tick late by more than a period skips the missed ones); returns how many callbacks ran.
// PassTimerTime moves it without running anything: a callback that takes that long.
int AdvanceTimers(int ms);
void PassTimerTime(int ms);
std::int64_t TimerTimeMs();
// timeBeginPeriod requests not yet ended by timeEndPeriod.
int OpenPeriodRequests();

// How often the timer thread has come back from a sleep or a wait (the first timer starts it).
std::int64_t TimerThreadWakeups();

// True on the timer thread (not in FireTimers). A Sleep called there (the player pauses between
// two passes of the song) belongs on the real clock, so that a virtual clock of the
// user-interface thread is never driven from the music.
bool OnTimerThread();

}  // namespace platform::mm
