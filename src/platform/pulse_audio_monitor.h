#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace orlune {

// What the audio server plays, kept current on one persistent connection
// (PulseAudio's client library, which PipeWire serves as well): whether the
// default output runs and which processes have a stream playing (not
// paused). The connection runs on a thread of its own and follows the
// server's change events; reads only copy the cache. When the server is
// away the cache reads "nothing plays" and the connection is tried again
// every few seconds.
class PulseAudioMonitor {
 public:
  struct State {
    bool connected = false;
    bool defaultOutputRunning = false;
    std::vector<std::int32_t> playingProcessIDs;  // in the server's order
    bool operator==(const State&) const = default;
  };

  // `server` is a PulseAudio server address ("unix:/path"); the user's
  // default server when empty.
  explicit PulseAudioMonitor(std::string server = {});
  ~PulseAudioMonitor();
  PulseAudioMonitor(const PulseAudioMonitor&) = delete;
  PulseAudioMonitor& operator=(const PulseAudioMonitor&) = delete;

  State state() const;
  // Reads without copying the list (for the capture tick).
  bool defaultOutputRunning() const;
  void playingProcessIDs(std::vector<std::int32_t>& out) const;
  // How many times the cache was rebuilt (for tests waiting for a change).
  std::uint64_t generation() const;

  struct Loop;

 private:
  std::unique_ptr<Loop> loop_;
};

}  // namespace orlune
