// The writable ALSA sequencer ports as MIDI out devices, numbered after the synthesizer.
// Implements: enumeration at start-up (writable, subscribable ports of other clients; "Midi
// Through" and the system client left out), open (a sequencer client of our own connected to
// the port), channel messages sent directly, reset (all sound off, reset all controllers and
// all notes off on every channel), close.
// Leaves out: system exclusive, ports that appear after start-up (they are found next start).
// Prints nothing: alsa-lib's error handler is silenced. Without /dev/snd/seq there are no ports.
#pragma once

#include <memory>
#include <vector>

#include "platform/midi/device.h"

namespace platform::midi::alsa {

std::vector<std::unique_ptr<Device>> FindSequencerPorts();
// Adds every port found to the device registry (the real entry point, after the synthesizer).
void RegisterSequencerPorts();

}  // namespace platform::midi::alsa
