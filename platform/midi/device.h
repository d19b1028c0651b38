// MIDI out devices behind midiOutOpen and friends, and the registry that numbers them.
// The real entry point fills the registry (the built-in synthesizer first, then the ALSA
// sequencer ports); tests fill it with recording devices. Device 0 answers MIDI_MAPPER.
#pragma once

#include <memory>
#include <string>

#include "platform/types.h"

namespace platform::midi {

class Device {
 public:
  virtual ~Device() = default;
  // The product name for midiOutGetDevCapsA; false when the capabilities cannot be read.
  virtual bool caps(std::string& name) = 0;
  // MOD_MIDIPORT, MOD_SWSYNTH, ... for the capability record.
  virtual WORD technology() const;
  // Must return at once (slow set-up belongs on a thread of the device's own).
  virtual bool open() = 0;
  // A packed channel message: status + data1 * 256 + data2 * 65536. Called from the multimedia
  // timer thread as well as the user-interface thread, never both at once for one device.
  virtual void short_message(DWORD message) = 0;
  // Silences every voice at once and resets the controllers.
  virtual void reset() = 0;
  virtual void close() = 0;
};

// Appends a device; its number is the count of devices before it.
void AddDevice(std::unique_ptr<Device> device);
// Closes the open devices and removes every device, ending their threads (tests, and the real
// program's end). A handle still held afterwards is refused as invalid.
void ClearDevices();
int DeviceCount();

}  // namespace platform::midi
