#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/eds/eds_wire.h"

namespace orlune {

class Logger;

// The app's end of the desktop-calendar bridge (eds/eds_bridge_program.h):
// starts the bridge program when a request needs it, sends requests one at
// a time and reads their frames against a deadline, and hands on the
// bridge's notices of changes. A thread of its own owns the process and
// reads everything it writes.
//
// Whatever the bridge (or the calendar service behind it) does, no call
// waits past its deadline: a bridge that does not answer in time is killed,
// and started again at the next call. One that ends by itself is started
// again too, at the latest after a pause that grows with each failure
// (1 s, doubling, at most a minute), as long as changes are watched.
// Without the bridge program every call is `unavailable` at once.
class EdsBridgeConnection {
 public:
  struct Options {
    std::filesystem::path program;  // empty: the app's own orlune-eds-bridge (companionProgram)
    std::uint64_t residentBytes = 768ull << 20;
    std::uint64_t addressSpaceBytes = 8ull << 30;
    std::chrono::milliseconds firstRestartPause{1000};
    std::chrono::milliseconds longestRestartPause{60000};
    const Logger* logger = nullptr;
  };

  enum class End {
    replied,      // the reply arrived
    unavailable,  // the bridge could not be started
    timedOut,     // no reply by the deadline: the bridge was killed
    ended,        // the bridge ended (or was killed) before replying
    cancelled,
    broken,  // the bridge sent something that makes no sense: killed
  };
  struct Answer {
    End end = End::unavailable;
    EdsReply reply;  // when replied
  };
  using FrameHandler = std::function<void(const IcalendarFrame& frame)>;
  using NoticeHandler = std::function<void(EdsFrameType type, const std::string& calendarUid)>;

  explicit EdsBridgeConnection(Options options);
  ~EdsBridgeConnection();
  EdsBridgeConnection(const EdsBridgeConnection&) = delete;
  EdsBridgeConnection& operator=(const EdsBridgeConnection&) = delete;

  // One request. The frames that come before its reply are handed to
  // `onFrame` on the calling thread, as they arrive. Calls from several
  // threads wait for each other.
  Answer call(const EdsRequest& request, const FrameHandler& onFrame, std::chrono::milliseconds timeout);

  // Notices (changed, sourcesChanged), on the connection's thread; after a
  // bridge that watched was started again, a sourcesChanged as well, since
  // changes may have been missed. Removing waits for a notice being handed.
  using NoticeId = std::uint64_t;
  NoticeId addNoticeHandler(NoticeHandler handler);
  void removeNoticeHandler(NoticeId id);
  // Keeps the bridge running with this watch request (sent again after
  // every start), or lets it stop watching (nothing).
  void keepWatching(std::optional<EdsRequest> watch);

  // Ends the call under way at once and fails every later one, and stops
  // the bridge; for quitting. Any thread.
  void cancel();

  // Whether the service's registry answered the last call that reached it
  // (nothing before any did), and whether a call is under way: a caller
  // that may not wait behind a long read takes the last answer instead.
  std::optional<bool> lastRegistryAnswer() const;
  bool busy() const;

  // The bridge program this connection starts.
  const std::filesystem::path& program() const { return options_.program; }
  // Whether that program exists (the app was built with it).
  bool programPresent() const;

 private:
  struct State;
  Options options_;
  std::shared_ptr<State> state_;
};

// The bridge program beside the running executable.
std::filesystem::path defaultEdsBridgeProgram();

// Whether the desktop's calendar service can be used here: the bridge
// program is there, and the session bus can start the service's registry
// (its service file is in one of the bus's service folders:
// $XDG_DATA_HOME and each of $XDG_DATA_DIRS, under dbus-1/services).
bool desktopCalendarServiceInstalled(const std::filesystem::path& bridgeProgram);

}  // namespace orlune
