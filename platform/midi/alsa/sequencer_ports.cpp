/*
 * Turns the sequencer's ports into devices. Enumeration uses a short-lived sequencer handle and
 * keeps only each port's client number, port number and name, so a device holds no ALSA resources
 * until open() makes its own handle, source port and encoder. short_message() encodes packed bytes
 * into an event and reset() builds controller events directly; both leave through Send(). A null
 * m_seq means closed, and messages and resets are then ignored.
 */
#include "platform/midi/alsa/sequencer_ports.h"

#include <alsa/asoundlib.h>

#include <cstring>
#include <string>

namespace platform::midi::alsa {
namespace {

void QuietAlsa(const char*, int, const char*, int, const char*, ...) {}

class SequencerPort : public Device {
 public:
  SequencerPort(int client, int port, std::string name)
      : m_client(client), m_port(port), m_name(std::move(name)) {}
  ~SequencerPort() override { close(); }

  bool caps(std::string& name) override {
    name = m_name;
    return true;
  }

  bool open() override {
    // A second open keeps the existing connection; opening again would overwrite the handle and
    // leak it.
    if (m_seq != nullptr) return true;
    if (snd_seq_open(&m_seq, "default", SND_SEQ_OPEN_OUTPUT, SND_SEQ_NONBLOCK) < 0) {
      m_seq = nullptr;
      return false;
    }
    snd_seq_set_client_name(m_seq, "Paintwick 7");
    m_ownPort = snd_seq_create_simple_port(
        m_seq, "Music", SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_SUBS_READ,
        SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_APPLICATION);
    // The steps stop at the first failure, and close() releases whatever was made before it.
    if (m_ownPort < 0 || snd_seq_connect_to(m_seq, m_ownPort, m_client, m_port) < 0 ||
        snd_midi_event_new(16, &m_encoder) < 0) {
      close();
      return false;
    }
    return true;
  }

  void short_message(DWORD message) override {
    // The low byte is the status: 0x00643C90 unpacks to 90 3C 64, a note-on on channel 0, key 60,
    // velocity 100.
    unsigned char bytes[3] = {static_cast<unsigned char>(message & 0xFF),
                              static_cast<unsigned char>((message >> 8) & 0x7F),
                              static_cast<unsigned char>((message >> 16) & 0x7F)};
    if (m_seq == nullptr || bytes[0] < 0x80 || bytes[0] >= 0xF0) return;
    int kind = bytes[0] >> 4;
    // Program change and channel pressure carry one data byte, so the third byte is not part of
    // the message.
    long count = (kind == 0xC || kind == 0xD) ? 2 : 3;
    snd_seq_event_t event;
    snd_seq_ev_clear(&event);
    // Drops any running status or partial message left in the encoder, so each message is parsed
    // on its own.
    snd_midi_event_reset_encode(m_encoder);
    if (snd_midi_event_encode(m_encoder, bytes, count, &event) <= 0 ||
        event.type == SND_SEQ_EVENT_NONE)
      return;
    Send(event);
  }

  void reset() override {
    if (m_seq == nullptr) return;
    constexpr unsigned kAllSoundOff = 120, kResetControllers = 121, kAllNotesOff = 123;
    for (int channel = 0; channel < 16; ++channel)
      for (unsigned controller : {kAllSoundOff, kResetControllers, kAllNotesOff}) {
        snd_seq_event_t event;
        snd_seq_ev_clear(&event);
        snd_seq_ev_set_controller(&event, channel, controller, 0);
        Send(event);
      }
  }

  void close() override {
    // Copes with a half-finished open, and clearing both pointers makes a repeated close, such as
    // the destructor's, harmless.
    if (m_encoder != nullptr) snd_midi_event_free(m_encoder);
    m_encoder = nullptr;
    if (m_seq != nullptr) snd_seq_close(m_seq);
    m_seq = nullptr;
  }

 private:
  void Send(snd_seq_event_t& event) {
    // Addressed to the subscribers of our port, the event reaches the target through the
    // connection made in open(). It bypasses both queue and output buffer, so no drain is needed.
    snd_seq_ev_set_source(&event, m_ownPort);
    snd_seq_ev_set_subs(&event);
    snd_seq_ev_set_direct(&event);
    snd_seq_event_output_direct(m_seq, &event);
  }

  int m_client;
  int m_port;
  std::string m_name;
  snd_seq_t* m_seq = nullptr;
  snd_midi_event_t* m_encoder = nullptr;
  int m_ownPort = -1;
};

}  // namespace

std::vector<std::unique_ptr<Device>> FindSequencerPorts() {
  // Must precede the first open, whose failure would otherwise be printed.
  snd_lib_error_set_handler(QuietAlsa);
  std::vector<std::unique_ptr<Device>> ports;
  snd_seq_t* seq = nullptr;
  if (snd_seq_open(&seq, "default", SND_SEQ_OPEN_OUTPUT, SND_SEQ_NONBLOCK) < 0) return ports;
  int self = snd_seq_client_id(seq);

  snd_seq_client_info_t* client;
  snd_seq_port_info_t* port;
  snd_seq_client_info_alloca(&client);
  snd_seq_port_info_alloca(&port);
  // The query returns the next higher number, so -1 starts before client 0; ports work likewise.
  snd_seq_client_info_set_client(client, -1);
  while (snd_seq_query_next_client(seq, client) >= 0) {
    int id = snd_seq_client_info_get_client(client);
    const char* clientName = snd_seq_client_info_get_name(client);
    if (id == self || id == SND_SEQ_CLIENT_SYSTEM || std::strcmp(clientName, "Midi Through") == 0)
      continue;
    snd_seq_port_info_set_client(port, id);
    snd_seq_port_info_set_port(port, -1);
    while (snd_seq_query_next_port(seq, port) >= 0) {
      unsigned capability = snd_seq_port_info_get_capability(port);
      // Both bits are required: open() connects by subscription, which write permission alone does
      // not allow.
      constexpr unsigned kWritable = SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_SUBS_WRITE;
      if ((capability & kWritable) != kWritable || (capability & SND_SEQ_PORT_CAP_NO_EXPORT) != 0)
        continue;
      // The name is copied into the device because the next query reuses the port record.
      ports.push_back(std::make_unique<SequencerPort>(id, snd_seq_port_info_get_port(port),
                                                      snd_seq_port_info_get_name(port)));
    }
  }
  snd_seq_close(seq);
  return ports;
}

void RegisterSequencerPorts() {
  for (auto& port : FindSequencerPorts()) AddDevice(std::move(port));
}

}  // namespace platform::midi::alsa
