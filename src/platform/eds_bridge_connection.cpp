#include "platform/eds_bridge_connection.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <map>
#include <mutex>
#include <string_view>
#include <thread>
#include <vector>

#include "base/logger.h"
#include "platform/calendar_reader_process.h"
#include "platform/companion_program.h"

namespace orlune {

namespace {

constexpr std::chrono::milliseconds kEdsSendTimeout{5000};
constexpr std::chrono::seconds kEdsIdleStop{60};
// While nothing is asked of it, the bridge waits for the calendar service's
// news: its size is read when it writes and at least this often.
constexpr std::chrono::seconds kEdsQuietMemoryCheck{10};

}  // namespace

// A request on its way to the bridge.
struct EdsOutgoing {
  std::string bytes;
  std::uint64_t owner = 0;  // 0: the connection's own watch request, else the call's generation
};

std::filesystem::path defaultEdsBridgeProgram() { return companionProgram("orlune-eds-bridge"); }

bool desktopCalendarServiceInstalled(const std::filesystem::path& bridgeProgram) {
  if (::access(bridgeProgram.c_str(), X_OK) != 0) return false;
  std::vector<std::filesystem::path> folders;
  if (const char* data = std::getenv("XDG_DATA_HOME"); data != nullptr && *data == '/') {
    folders.emplace_back(data);
  } else if (const char* home = std::getenv("HOME"); home != nullptr && *home == '/') {
    folders.push_back(std::filesystem::path(home) / ".local/share");
  }
  const char* dirs = std::getenv("XDG_DATA_DIRS");
  std::string_view list = dirs != nullptr && *dirs != '\0' ? dirs : "/usr/local/share:/usr/share";
  while (!list.empty()) {
    const auto colon = list.find(':');
    const std::string_view folder = list.substr(0, colon);
    if (!folder.empty() && folder.front() == '/') folders.emplace_back(std::string(folder));
    list = colon == std::string_view::npos ? std::string_view() : list.substr(colon + 1);
  }
  std::error_code ec;
  for (const auto& folder : folders) {
    if (std::filesystem::exists(folder / "dbus-1/services/org.gnome.evolution.dataserver.Sources5.service",
                                ec))
      return true;
  }
  return false;
}

struct EdsBridgeConnection::State {
  Options options;
  std::mutex mutex;
  std::condition_variable callChanged;  // the call's frames or end arrived
  std::condition_variable workChanged;  // something for the connection's thread
  std::mutex callOrder;                 // one call at a time
  std::mutex handlerMutex;              // held while a notice is handed on
  int wakeFd = -1;

  bool stopping = false;
  bool cancelled = false;
  bool killRequested = false;
  std::deque<EdsOutgoing> outgoing;
  std::deque<std::uint64_t> owners;  // whose reply comes next, in order

  std::uint64_t callGeneration = 0;  // of the call under way (0: none)
  std::uint64_t lastGeneration = 0;
  bool running = false;  // a bridge process is there
  std::chrono::steady_clock::time_point lastUse{};
  std::deque<IcalendarFrame> callFrames;
  std::optional<End> callEnd;
  EdsReply callReply;

  std::optional<EdsRequest> watch;
  std::optional<bool> registryAnswered;
  std::map<NoticeId, NoticeHandler> handlers;
  NoticeId nextHandler = 1;

  std::chrono::steady_clock::time_point nextStart{};
  std::chrono::milliseconds pause{0};
  bool startedBefore = false;
  std::thread thread;

  void wake() {
    workChanged.notify_all();
    if (wakeFd >= 0) {
      const std::uint64_t one = 1;
      [[maybe_unused]] const auto written = ::write(wakeFd, &one, sizeof one);
    }
  }
  void drainWake() const {
    std::uint64_t count = 0;
    while (wakeFd >= 0 && ::read(wakeFd, &count, sizeof count) > 0) {
    }
  }
  void log(LogLevel level, const std::string& message) const {
    if (options.logger) options.logger->log(LogCategory::Calendar, level, message);
  }

  // Under the lock: the call under way ends with this.
  void endCall(End end) {
    if (callGeneration == 0 || callEnd) return;
    callEnd = end;
    callChanged.notify_all();
  }

  void notice(EdsFrameType type, const std::string& uid) {
    std::lock_guard lock(handlerMutex);
    std::vector<NoticeHandler> copies;
    {
      std::lock_guard state(mutex);
      for (const auto& [id, handler] : handlers) copies.push_back(handler);
    }
    for (const auto& handler : copies) handler(type, uid);
  }

  void route(IcalendarFrame frame) {
    if (isEdsFrame(frame, EdsFrameType::changed) || isEdsFrame(frame, EdsFrameType::sourcesChanged)) {
      std::string uid;
      if (isEdsFrame(frame, EdsFrameType::changed))
        uid = decodeEdsText(frame.payload).value_or(std::string());
      notice(isEdsFrame(frame, EdsFrameType::changed) ? EdsFrameType::changed : EdsFrameType::sourcesChanged,
             uid);
      return;
    }
    std::lock_guard lock(mutex);
    if (owners.empty()) return;  // nobody asked: a stray frame of a killed call
    const std::uint64_t owner = owners.front();
    const bool reply = isEdsFrame(frame, EdsFrameType::reply);
    if (reply) owners.pop_front();
    if (owner == 0 || owner != callGeneration || callEnd) return;
    if (reply) {
      auto decoded = decodeEdsReply(frame.payload);
      if (!decoded) {
        killRequested = true;
        endCall(End::broken);
        return;
      }
      callReply = std::move(*decoded);
      endCall(End::replied);
      return;
    }
    callFrames.push_back(std::move(frame));
    callChanged.notify_all();
  }

  void run() {
    std::unique_ptr<CalendarReaderProcess> process;
    for (;;) {
      std::unique_lock lock(mutex);
      if (stopping) break;
      if (killRequested) {
        killRequested = false;
        if (process) {
          process.reset();
          running = false;
          log(LogLevel::Error,
              "calendar: the desktop-calendar bridge did not answer in time and was stopped");
        }
        owners.clear();
        std::erase_if(outgoing, [this](const EdsOutgoing& item) { return item.owner != callGeneration; });
      }
      const bool wanted = !outgoing.empty() || (watch.has_value() && !cancelled);
      if (!process && wanted) {
        const auto now = std::chrono::steady_clock::now();
        if (outgoing.empty() && now < nextStart) {
          workChanged.wait_until(lock, nextStart);
          continue;
        }
        lock.unlock();
        CalendarReaderProcess::Limits limits;
        limits.addressSpaceBytes = options.addressSpaceBytes;
        limits.residentBytes = options.residentBytes;
        auto started = CalendarReaderProcess::start(options.program, limits, -1);
        lock.lock();
        if (!started) {
          endCall(End::unavailable);
          outgoing.clear();
          owners.clear();
          nextStart = std::chrono::steady_clock::now() + std::max(pause, options.firstRestartPause);
          pause = std::min(std::max(pause * 2, options.firstRestartPause), options.longestRestartPause);
          continue;
        }
        process = std::move(started);
        process->setWakeFd(wakeFd);
        running = true;
        lastUse = std::chrono::steady_clock::now();
        owners.clear();
        if (watch) outgoing.push_front({encodeEdsFrame(EdsFrameType::request, encodeEdsRequest(*watch)), 0});
        const bool again = startedBefore && watch.has_value();
        startedBefore = true;
        if (again) {
          lock.unlock();
          notice(EdsFrameType::sourcesChanged, {});
          lock.lock();
        }
      }
      if (!process) {
        workChanged.wait(lock);
        continue;
      }
      // A bridge that nobody watches through or called for a while stops.
      const auto now = std::chrono::steady_clock::now();
      if (!owners.empty() || !outgoing.empty()) lastUse = now;
      if (!watch && outgoing.empty() && owners.empty() && now - lastUse > kEdsIdleStop) {
        process.reset();
        running = false;
        continue;
      }
      std::deque<EdsOutgoing> batch;
      batch.swap(outgoing);
      for (const auto& item : batch) owners.push_back(item.owner);
      // With no reply awaited the thread sleeps until the bridge writes, a
      // request comes, or a bridge nobody watches through is due to stop.
      const bool quiet = owners.empty();
      auto quietUntil = now + kEdsQuietMemoryCheck;
      if (!watch) quietUntil = std::min(quietUntil, lastUse + kEdsIdleStop + std::chrono::milliseconds(1));
      lock.unlock();
      drainWake();
      process->setMemoryCheckInterval(quiet ? std::chrono::milliseconds(kEdsQuietMemoryCheck)
                                            : CalendarReaderProcess::kBusyMemoryCheckInterval);

      CalendarReaderProcess::Wait got = CalendarReaderProcess::Wait::frame;
      for (const auto& item : batch) {
        got = process->send(item.bytes, std::chrono::steady_clock::now() + kEdsSendTimeout);
        if (got != CalendarReaderProcess::Wait::frame) break;
      }
      IcalendarFrame frame;
      if (got == CalendarReaderProcess::Wait::frame) {
        got = process->next(frame,
                            quiet ? quietUntil : std::chrono::steady_clock::now() + std::chrono::seconds(1));
      }
      using Wait = CalendarReaderProcess::Wait;
      if (got == Wait::frame) {
        route(std::move(frame));
        continue;
      }
      if (got == Wait::woken || got == Wait::timedOut || got == Wait::cancelled) continue;
      // Ended, broke its stream or grew too large.
      process->kill();
      process.reset();
      lock.lock();
      running = false;
      log(LogLevel::Error, got == Wait::overMemory
                               ? "calendar: the desktop-calendar bridge grew too large and was stopped"
                               : "calendar: the desktop-calendar bridge ended");
      endCall(got == Wait::broken ? End::broken : End::ended);
      owners.clear();
      nextStart = std::chrono::steady_clock::now() + std::max(pause, options.firstRestartPause);
      pause = std::min(std::max(pause * 2, options.firstRestartPause), options.longestRestartPause);
    }
  }
};

EdsBridgeConnection::EdsBridgeConnection(Options options)
    : options_(std::move(options)), state_(std::make_shared<State>()) {
  if (options_.program.empty()) options_.program = defaultEdsBridgeProgram();
  state_->options = options_;
  state_->wakeFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  state_->thread = std::thread([state = state_] { state->run(); });
}

EdsBridgeConnection::~EdsBridgeConnection() {
  {
    std::lock_guard lock(state_->mutex);
    state_->stopping = true;
    state_->endCall(End::cancelled);
  }
  state_->wake();
  state_->thread.join();
  if (state_->wakeFd >= 0) ::close(state_->wakeFd);
}

std::optional<bool> EdsBridgeConnection::lastRegistryAnswer() const {
  std::lock_guard lock(state_->mutex);
  return state_->registryAnswered;
}

bool EdsBridgeConnection::busy() const {
  std::lock_guard lock(state_->mutex);
  return state_->callGeneration != 0;
}

bool EdsBridgeConnection::programPresent() const { return ::access(options_.program.c_str(), X_OK) == 0; }

EdsBridgeConnection::Answer EdsBridgeConnection::call(const EdsRequest& request, const FrameHandler& onFrame,
                                                      std::chrono::milliseconds timeout) {
  State& state = *state_;
  std::lock_guard order(state.callOrder);
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  std::unique_lock lock(state.mutex);
  if (state.cancelled || state.stopping) return {End::cancelled, {}};
  state.callGeneration = ++state.lastGeneration;
  const std::uint64_t generation = state.callGeneration;
  state.callFrames.clear();
  state.callEnd.reset();
  state.callReply = {};
  state.outgoing.push_back({encodeEdsFrame(EdsFrameType::request, encodeEdsRequest(request)), generation});
  lock.unlock();
  state.wake();
  lock.lock();
  Answer answer;
  for (;;) {
    const bool woke = state.callChanged.wait_until(
        lock, deadline, [&] { return !state.callFrames.empty() || state.callEnd.has_value(); });
    if (!state.callFrames.empty()) {
      std::deque<IcalendarFrame> frames;
      frames.swap(state.callFrames);
      lock.unlock();
      if (onFrame) {
        for (const auto& frame : frames) onFrame(frame);
      }
      lock.lock();
      continue;
    }
    if (state.callEnd) {
      answer.end = *state.callEnd;
      answer.reply = std::move(state.callReply);
      if (answer.end == End::replied) {
        state.pause = std::chrono::milliseconds(0);
        state.registryAnswered = answer.reply.status != EdsStatus::unavailable;
      } else if (answer.end == End::unavailable) {
        state.registryAnswered = false;
      }
      break;
    }
    if (!woke) {
      answer.end = End::timedOut;
      state.killRequested = true;
      break;
    }
  }
  state.callGeneration = 0;
  state.callFrames.clear();
  state.callEnd.reset();
  lock.unlock();
  if (answer.end == End::timedOut) state.wake();
  return answer;
}

EdsBridgeConnection::NoticeId EdsBridgeConnection::addNoticeHandler(NoticeHandler handler) {
  std::lock_guard lock(state_->mutex);
  const NoticeId id = state_->nextHandler++;
  state_->handlers.emplace(id, std::move(handler));
  return id;
}

void EdsBridgeConnection::removeNoticeHandler(NoticeId id) {
  std::lock_guard handing(state_->handlerMutex);
  std::lock_guard lock(state_->mutex);
  state_->handlers.erase(id);
}

void EdsBridgeConnection::keepWatching(std::optional<EdsRequest> watch) {
  {
    std::lock_guard lock(state_->mutex);
    const bool changed = state_->watch != watch;
    state_->watch = watch;
    // A bridge still to start is sent the watch as it starts.
    if (changed && watch && state_->running) {
      state_->outgoing.push_back({encodeEdsFrame(EdsFrameType::request, encodeEdsRequest(*watch)), 0});
    }
  }
  state_->wake();
}

void EdsBridgeConnection::cancel() {
  {
    std::lock_guard lock(state_->mutex);
    state_->cancelled = true;
    state_->killRequested = true;
    state_->watch.reset();
    state_->outgoing.clear();
    state_->endCall(End::cancelled);
  }
  state_->wake();
}

}  // namespace orlune
