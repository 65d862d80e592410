#include "platform/icalendar/calendar_reader_program.h"

#include <errno.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <charconv>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <fstream>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include "base/bounded_file.h"
#include "base/calendar.h"
#include "base/unicode_text.h"
#include "platform/icalendar/helper_process_bounds.h"
#include "platform/icalendar/icalendar_file_reader.h"
#include "platform/icalendar/icalendar_wire.h"

namespace orlune {

namespace {

// Frames on their way to standard output. The reading thread only appends;
// a thread of its own writes them out every few milliseconds, so the app
// learns which event the reader is on even while a library call never
// returns.
class CalendarReaderOutput {
 public:
  CalendarReaderOutput() : writer_([this] { writeLoop(); }) {}
  ~CalendarReaderOutput() { finish(); }

  void frame(IcalendarFrameType type, std::string_view payload) {
    std::lock_guard lock(mutex_);
    pending_ += encodeIcalendarFrame(type, payload);
    if (pending_.size() > (1u << 20)) wake_.notify_one();
  }

  // Writes out what is left and stops the writer; false when the app stopped listening.
  bool finish() {
    {
      std::lock_guard lock(mutex_);
      if (finished_) return !failed_;
      finished_ = true;
    }
    wake_.notify_one();
    if (writer_.joinable()) writer_.join();
    return !failed_;
  }

 private:
  void writeLoop() {
    std::unique_lock lock(mutex_);
    for (;;) {
      wake_.wait_for(lock, std::chrono::milliseconds(20));
      std::string out;
      out.swap(pending_);
      const bool last = finished_;
      lock.unlock();
      if (!writeAll(out)) {
        failed_ = true;
        ::_exit(4);  // the app is gone or stopped reading
      }
      lock.lock();
      if (last && pending_.empty()) return;
    }
  }

  static bool writeAll(std::string_view bytes) {
    while (!bytes.empty()) {
      const ssize_t written = ::write(STDOUT_FILENO, bytes.data(), bytes.size());
      if (written < 0 && errno == EINTR) continue;
      if (written <= 0) return false;
      bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  std::string pending_;
  bool finished_ = false;
  std::atomic<bool> failed_{false};
  std::thread writer_;
};

// This process's own peak resident size (VmHWM: unlike getrusage, it does
// not start from the app's, which a spawned process inherits).
std::uint64_t readerPeakResidentBytes() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) != 0) continue;
    std::size_t begin = 6;
    while (begin < line.size() && (line[begin] == ' ' || line[begin] == '\t')) ++begin;
    std::uint64_t kibibytes = 0;
    std::from_chars(line.data() + begin, line.data() + line.size(), kibibytes);
    return kibibytes * 1024;
  }
  return 0;
}

std::optional<IcalendarReadRequest> readReaderRequest() {
  IcalendarFrameSplitter splitter;
  std::string buffer(64 * 1024, '\0');
  for (;;) {
    if (auto frame = splitter.next()) {
      if (frame->type != IcalendarFrameType::request) return std::nullopt;
      return decodeIcalendarRequest(frame->payload);
    }
    if (splitter.broken()) return std::nullopt;
    const ssize_t n = ::read(STDIN_FILENO, buffer.data(), buffer.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return std::nullopt;
    splitter.append(std::string_view(buffer.data(), static_cast<std::size_t>(n)));
  }
}

void answerReaderRequest(const IcalendarReadRequest& request, CalendarReaderOutput& output) {
  IcalendarFileReader reader(request, Calendar::current());
  IcalendarFileReader::Sink sink;
  sink.eventBegin = [&](std::uint32_t index, std::string_view uid) {
    output.frame(IcalendarFrameType::eventBegin, encodeIcalendarEventBegin({index, sanitizeUtf8(uid)}));
  };
  sink.event = [&](IcalendarEvent event) {
    output.frame(IcalendarFrameType::event, encodeIcalendarEvent(event));
  };
  sink.progress = [&] { output.frame(IcalendarFrameType::progress, {}); };
  for (std::uint32_t i = 0; i < request.files.size(); ++i) {
    const auto& file = request.files[i];
    output.frame(IcalendarFrameType::fileBegin, encodeIcalendarIndex(i));
    auto text = readFileAtMost(file.path, request.limits.maxFileBytes);
    IcalendarFileReader::Result result;
    if (!text) {
      result.status = IcalendarFileStatus::unreadable;
    } else {
      output.frame(IcalendarFrameType::progress, {});
      result = reader.read(std::move(*text), file.skippedEvents, sink);
    }
    for (std::size_t kind = 0; kind < result.notices.size(); ++kind) {
      if (result.notices[kind] == 0) continue;
      output.frame(IcalendarFrameType::notice,
                   encodeIcalendarNotice({static_cast<IcalendarNotice>(kind), result.notices[kind]}));
    }
    output.frame(IcalendarFrameType::fileEnd, encodeIcalendarFileStatus(result.status));
  }
  output.frame(IcalendarFrameType::done, encodeIcalendarCount(readerPeakResidentBytes()));
}

}  // namespace

int runCalendarReaderProgram(int argc, char** argv) {
  applyHelperProcessBounds(helperProcessBounds(argc, argv), true);
  const auto request = readReaderRequest();
  if (!request) return 2;
  int status = 0;
  {
    CalendarReaderOutput output;
    try {
      answerReaderRequest(*request, output);
    } catch (const std::exception&) {
      status = 5;  // out of memory, most likely: the app gives the current event up
    }
    if (!output.finish()) status = 4;
  }
  return status;
}

}  // namespace orlune
