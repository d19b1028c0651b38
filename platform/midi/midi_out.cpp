// midiOut* over the device registry. Handles are numbers from a table, never device pointers, so
// a stale or forged handle is refused instead of followed.
#include <algorithm>
#include <cstring>
#include <mutex>
#include <vector>

#include "platform/midi/device.h"
#include "platform/mmsystem.h"

namespace platform {
namespace midi {
namespace {

struct OpenHandle {
  UINT_PTR value;
  int device;
};

// The position in devices is the device ID, and opened runs parallel to it, so the two must grow
// and shrink together. Handles store that position too, which stays right because devices are only
// appended or all cleared at once. Numbering starts at 1, so a null handle matches nothing.
struct Registry {
  std::mutex mutex;  // also keeps a send from the timer thread apart from a close
  std::vector<std::unique_ptr<Device>> devices;
  std::vector<bool> opened;
  std::vector<OpenHandle> handles;
  UINT_PTR nextHandle = 1;
};

Registry& TheRegistry() {
  // Never destroyed: the player may still reach a device while static objects go away.
  static Registry* registry = new Registry;
  return *registry;
}

// Maps an ID to a position, or -1. The mapper arrives in two widths: a 32-bit -1 widens to
// 0xFFFFFFFF, while a caller with a 64-bit UINT_PTR may pass all 64 bits set. Both become 0, which
// still fails the size check when no device is registered.
int DeviceIndex(const Registry& registry, UINT_PTR deviceId) {
  if (deviceId == MIDI_MAPPER || deviceId == static_cast<UINT_PTR>(-1)) deviceId = 0;
  if (deviceId >= registry.devices.size()) return -1;
  return static_cast<int>(deviceId);
}

// The caller must hold the registry's mutex for as long as it uses the result, since ClearDevices
// destroys the devices under that same lock.
Device* HandleDevice(Registry& registry, HMIDIOUT out) {
  auto value = reinterpret_cast<UINT_PTR>(out);
  for (const OpenHandle& handle : registry.handles)
    if (handle.value == value) return registry.devices[handle.device].get();
  return nullptr;
}

}  // namespace

WORD Device::technology() const {
  return MOD_MIDIPORT;
}

// The order of the calls assigns the IDs: the first device added gets 0 and is also what the
// mapper reaches.
void AddDevice(std::unique_ptr<Device> device) {
  Registry& registry = TheRegistry();
  std::lock_guard lock(registry.mutex);
  registry.devices.push_back(std::move(device));
  registry.opened.push_back(false);
}

void ClearDevices() {
  Registry& registry = TheRegistry();
  std::lock_guard lock(registry.mutex);
  // Open devices are closed while the handles can still be resolved, before either list is
  // emptied. nextHandle is not set back, so a handle from before the clearing does not match one
  // given out later.
  for (const OpenHandle& handle : registry.handles) registry.devices[handle.device]->close();
  registry.handles.clear();
  registry.devices.clear();
  registry.opened.clear();
}

int DeviceCount() {
  Registry& registry = TheRegistry();
  std::lock_guard lock(registry.mutex);
  return static_cast<int>(registry.devices.size());
}

}  // namespace midi

using midi::TheRegistry;

UINT midiOutGetNumDevs() {
  return static_cast<UINT>(midi::DeviceCount());
}

MMRESULT midiOutGetDevCapsA(UINT_PTR deviceId, MIDIOUTCAPSA* caps, UINT size) {
  if (caps == nullptr || size == 0) return MMSYSERR_INVALPARAM;
  midi::Registry& registry = TheRegistry();
  std::lock_guard lock(registry.mutex);
  int index = midi::DeviceIndex(registry, deviceId);
  if (index < 0) return MMSYSERR_BADDEVICEID;
  midi::Device& device = *registry.devices[index];
  std::string name;
  if (!device.caps(name)) return MMSYSERR_NODRIVER;
  MIDIOUTCAPSA full{};
  full.vDriverVersion = 0x0100;
  // At most MAXPNAMELEN - 1 bytes go into the zeroed record, so even a cut name keeps its
  // terminating zero.
  std::size_t length = std::min(name.size(), static_cast<std::size_t>(MAXPNAMELEN - 1));
  std::memcpy(full.szPname, name.data(), length);
  full.wTechnology = device.technology();
  full.wChannelMask = 0xFFFF;
  // A short record gets what fits, as on the classic platform.
  std::memcpy(caps, &full, std::min<std::size_t>(size, sizeof full));
  return MMSYSERR_NOERROR;
}

MMRESULT midiOutOpen(HMIDIOUT* out, UINT deviceId, DWORD_PTR callback, DWORD_PTR instance,
                     DWORD flags) {
  (void)callback, (void)instance;
  if (out == nullptr) return MMSYSERR_INVALPARAM;
  *out = nullptr;
  // Only the callback kind "none" exists here; nothing would ever call a callback.
  if (flags != CALLBACK_NULL) return MMSYSERR_INVALPARAM;
  midi::Registry& registry = TheRegistry();
  std::lock_guard lock(registry.mutex);
  int index = midi::DeviceIndex(registry, deviceId);
  // With an empty registry even the mapper's 0 is out of range, and the answer is "no driver";
  // with one device, ID 5 is a bad ID instead.
  if (index < 0) return registry.devices.empty() ? MMSYSERR_NODRIVER : MMSYSERR_BADDEVICEID;
  if (registry.opened[index]) return MMSYSERR_ALLOCATED;
  // The device opens before anything is recorded, so a refusal leaves it unmarked and a later
  // attempt can still succeed.
  if (!registry.devices[index]->open()) return MMSYSERR_NODRIVER;
  registry.opened[index] = true;
  // A fresh number for each open: if a device is closed and opened again, the old handle does not
  // reach the new session.
  UINT_PTR value = registry.nextHandle++;
  registry.handles.push_back({value, index});
  *out = reinterpret_cast<HMIDIOUT>(value);
  return MMSYSERR_NOERROR;
}

// The lock is held through the device's own call, so a close on another thread cannot slip in
// between the lookup and the send. The mutex is not recursive, so a device must not call back into
// midiOut* from here.
MMRESULT midiOutShortMsg(HMIDIOUT out, DWORD message) {
  midi::Registry& registry = TheRegistry();
  std::lock_guard lock(registry.mutex);
  midi::Device* device = midi::HandleDevice(registry, out);
  if (device == nullptr) return MMSYSERR_INVALHANDLE;
  device->short_message(message);
  return MMSYSERR_NOERROR;
}

MMRESULT midiOutReset(HMIDIOUT out) {
  midi::Registry& registry = TheRegistry();
  std::lock_guard lock(registry.mutex);
  midi::Device* device = midi::HandleDevice(registry, out);
  if (device == nullptr) return MMSYSERR_INVALHANDLE;
  device->reset();
  return MMSYSERR_NOERROR;
}

MMRESULT midiOutClose(HMIDIOUT out) {
  midi::Registry& registry = TheRegistry();
  std::lock_guard lock(registry.mutex);
  auto value = reinterpret_cast<UINT_PTR>(out);
  auto it = std::find_if(registry.handles.begin(), registry.handles.end(),
                         [value](const midi::OpenHandle& handle) { return handle.value == value; });
  if (it == registry.handles.end()) return MMSYSERR_INVALHANDLE;
  // The handle is erased last, because erasing invalidates the iterator that names the device.
  registry.devices[it->device]->close();
  registry.opened[it->device] = false;
  registry.handles.erase(it);
  return MMSYSERR_NOERROR;
}

}  // namespace platform
