#include "platform/vdir_calendar_reader.h"

#include <sys/eventfd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <set>

#include "base/logger.h"
#include "platform/icalendar/icalendar_wire.h"
#include "platform/icalendar/libical_messages.h"
#include "platform/calendar_reader_process.h"

namespace orlune {

namespace {

// No file under way.
constexpr std::size_t kNoVdirFile = static_cast<std::size_t>(-1);
// More starts than this in one read means the reader cannot get anywhere.
constexpr int kMaxCalendarReaderStarts = 64;
// The reader's address space: its resident limit and room for libraries and maps.
constexpr std::uint64_t kCalendarReaderAddressSlack = 1ull << 30;

std::string vdirNoticeText(IcalendarNotice notice, std::uint64_t count) {
  const std::string n = std::to_string(count);
  switch (notice) {
    case IcalendarNotice::eventWithoutStart:
      return "calendar: skipped " + n + " events without a readable start";
    case IcalendarNotice::tooManyOccurrences:
      return "calendar: skipped " + n + " recurring events with too many occurrences";
    case IcalendarNotice::seriesTextShortened:
      return "calendar: shortened the text of " + n +
             " recurring events whose text over all their occurrences passed the bound";
    case IcalendarNotice::seriesTextTooLarge:
      return "calendar: skipped " + n +
             " recurring events whose text over all their occurrences passed the bound even when shortened";
    case IcalendarNotice::zoneRuleRefused:
      return "calendar: ignored " + n + " time zone definitions with rules finer than yearly";
  }
  return "calendar: " + n + " notices of an unknown kind";
}

}  // namespace

struct VdirCalendarReader::Totals {
  std::array<std::uint64_t, kIcalendarNoticeKinds> notices{};
  std::uint64_t unreadableFiles = 0;
  std::uint64_t notCalendarFiles = 0;
  std::uint64_t eventsGivenUp = 0;
  std::uint64_t filesGivenUp = 0;
  std::map<std::string, std::uint64_t> libicalMessages;
  std::uint64_t otherMessages = 0;

  void takeMessages(CalendarReaderProcess& process) {
    for (const auto& line : process.takeErrorLines()) {
      if (auto text = libicalErrorText(line)) {
        ++libicalMessages[*text];
      } else {
        ++otherMessages;
      }
    }
  }
};

VdirCalendarReader::VdirCalendarReader(Options options) : options_(std::move(options)) {
  cancelFd_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
}

VdirCalendarReader::~VdirCalendarReader() {
  if (cancelFd_ >= 0) ::close(cancelFd_);
}

void VdirCalendarReader::cancel() {
  cancelled_ = true;
  // Left readable for good: every wait of this read and of later ones ends.
  if (cancelFd_ >= 0) ::eventfd_write(cancelFd_, 1);
}

std::optional<VdirCalendarReader::FileStamp> VdirCalendarReader::stampOf(const std::filesystem::path& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return std::nullopt;
  return FileStamp{static_cast<std::uintmax_t>(info.st_size),
                   static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec,
                   info.st_ino, info.st_dev};
}

void VdirCalendarReader::log(bool error, const std::string& message) const {
  if (!options_.logger) return;
  options_.logger->log(LogCategory::Calendar, error ? LogLevel::Error : LogLevel::Warning, message);
}

void VdirCalendarReader::logTotals(const Totals& totals) const {
  for (std::size_t kind = 0; kind < totals.notices.size(); ++kind) {
    if (totals.notices[kind] != 0)
      log(false, vdirNoticeText(static_cast<IcalendarNotice>(kind), totals.notices[kind]));
  }
  if (totals.unreadableFiles != 0) {
    log(false, "calendar: skipped " + std::to_string(totals.unreadableFiles) +
                   " calendar files that are unreadable or too large");
  }
  if (totals.notCalendarFiles != 0) {
    log(false, "calendar: skipped " + std::to_string(totals.notCalendarFiles) +
                   " calendar files that could not be read as iCalendar");
  }
  if (totals.eventsGivenUp != 0) {
    log(false, "calendar: gave up " + std::to_string(totals.eventsGivenUp) +
                   " events that took the calendar reader too much time or memory");
  }
  if (totals.filesGivenUp != 0) {
    log(false, "calendar: gave up " + std::to_string(totals.filesGivenUp) +
                   " calendar files that took too much time or memory to read");
  }
  for (const auto& [text, count] : totals.libicalMessages) {
    log(false, "calendar: libical: " + text + " (" + std::to_string(count) + " times)");
  }
  if (totals.otherMessages != 0) {
    log(false, "calendar: the calendar reader wrote " + std::to_string(totals.otherMessages) +
                   " lines of messages that are not logged");
  }
}

std::optional<std::vector<VdirCalendarReader::FileOutcome>> VdirCalendarReader::read(
    IcalendarReadRequest::Mode mode, std::int64_t windowStart, std::int64_t windowEnd,
    const std::string& onlyUid, const std::vector<std::filesystem::path>& files) {
  lastReaderPeakBytes_ = 0;
  if (cancelled_) return std::nullopt;
  using Clock = std::chrono::steady_clock;
  const auto& budget = options_.budget;
  const auto readDeadline = Clock::now() + budget.maxTimePerRead;

  // What was given up stays given up only while the file is unchanged.
  for (const auto& file : files) {
    auto it = givenUp_.find(file.string());
    if (it != givenUp_.end() && stampOf(file) != it->second.stamp) givenUp_.erase(it);
  }
  if (mode == IcalendarReadRequest::Mode::window) {
    std::set<std::string> listed;
    for (const auto& file : files) listed.insert(file.string());
    std::erase_if(givenUp_, [&](const auto& entry) { return listed.count(entry.first) == 0; });
  }

  std::vector<FileOutcome> outcomes(files.size());
  Totals totals;
  std::uint64_t textBytes = 0;
  std::uint64_t occurrences = 0;
  auto fail = [&](const std::string& message) -> std::optional<std::vector<FileOutcome>> {
    logTotals(totals);
    log(true, message);
    return std::nullopt;
  };
  const CalendarReaderProcess::Limits processLimits{
      static_cast<std::uint64_t>(
          std::chrono::duration_cast<std::chrono::seconds>(budget.maxTimePerRead).count()) +
          1,
      budget.maxReaderMemoryBytes + kCalendarReaderAddressSlack, budget.maxReaderMemoryBytes};

  std::size_t next = 0;
  int starts = 0;
  while (next < files.size()) {
    IcalendarReadRequest request{mode, windowStart, windowEnd, onlyUid, options_.limits, {}};
    std::vector<std::size_t> indexes;
    for (std::size_t i = next; i < files.size(); ++i) {
      auto it = givenUp_.find(files[i].string());
      if (it != givenUp_.end() && it->second.whole) continue;
      request.files.push_back({files[i].string(), it != givenUp_.end() ? it->second.skippedEvents
                                                                       : std::vector<std::uint32_t>{}});
      indexes.push_back(i);
    }
    if (request.files.empty()) break;
    if (cancelled_) return std::nullopt;
    if (++starts > kMaxCalendarReaderStarts)
      return fail("calendar: the calendar reader was restarted too often; the read stopped");
    auto process = CalendarReaderProcess::start(options_.program, processLimits, cancelFd_);
    if (!process) return fail("calendar: the calendar reader could not be started; the read stopped");
    const auto sent =
        process->send(encodeIcalendarFrame(IcalendarFrameType::request, encodeIcalendarRequest(request)),
                      std::min(Clock::now() + budget.maxTimePerEvent, readDeadline));
    if (sent == CalendarReaderProcess::Wait::cancelled) return std::nullopt;
    if (sent != CalendarReaderProcess::Wait::frame) {
      totals.takeMessages(*process);
      return fail("calendar: the calendar reader did not take its request; the read stopped");
    }

    std::size_t current = kNoVdirFile;  // index into files
    std::optional<IcalendarEventBegin> currentEvent;
    std::vector<IcalendarEvent> fileEvents;
    std::uint64_t fileTextBytes = 0;  // counted already for the file under way
    std::uint64_t fileOccurrences = 0;
    auto lastWord = Clock::now();
    auto fileStart = lastWord;
    bool done = false;
    bool anyFile = false;
    for (;;) {
      auto deadline = std::min(lastWord + budget.maxTimePerEvent, readDeadline);
      if (current != kNoVdirFile) deadline = std::min(deadline, fileStart + budget.maxTimePerFile);
      IcalendarFrame frame;
      const auto got = process->next(frame, deadline);
      if (got == CalendarReaderProcess::Wait::frame) {
        lastWord = Clock::now();
        bool understood = true;
        switch (frame.type) {
          case IcalendarFrameType::fileBegin: {
            const auto index = decodeIcalendarIndex(frame.payload);
            understood = index && *index < indexes.size();
            if (!understood) break;
            current = indexes[*index];
            currentEvent.reset();
            fileEvents.clear();
            fileTextBytes = 0;
            fileOccurrences = 0;
            fileStart = lastWord;
            anyFile = true;
            break;
          }
          case IcalendarFrameType::eventBegin:
            currentEvent = decodeIcalendarEventBegin(frame.payload);
            understood = currentEvent.has_value() && current != kNoVdirFile;
            break;
          case IcalendarFrameType::event: {
            auto event = decodeIcalendarEvent(frame.payload);
            understood = event.has_value() && current != kNoVdirFile;
            if (!understood) break;
            const std::uint64_t count = std::max<std::size_t>(event->occurrences.size(), 1);
            occurrences += event->occurrences.size();
            fileOccurrences += event->occurrences.size();
            textBytes += icalendarTextBytes(*event) * count;
            fileTextBytes += icalendarTextBytes(*event) * count;
            if (textBytes > budget.maxReadTextBytes || occurrences > budget.maxReadOccurrences) {
              totals.takeMessages(*process);
              return fail(
                  "calendar: the calendars hold more events or event text than one read may take; "
                  "the read stopped");
            }
            fileEvents.push_back(std::move(*event));
            break;
          }
          case IcalendarFrameType::notice: {
            const auto notice = decodeIcalendarNotice(frame.payload);
            understood = notice.has_value();
            if (understood) totals.notices[static_cast<std::size_t>(notice->notice)] += notice->count;
            break;
          }
          case IcalendarFrameType::fileEnd: {
            const auto status = decodeIcalendarFileStatus(frame.payload);
            understood = status.has_value() && current != kNoVdirFile;
            if (!understood) break;
            if (*status == IcalendarFileStatus::read) {
              auto skipped = givenUp_.find(files[current].string());
              outcomes[current] = {
                  true, std::move(fileEvents),
                  skipped != givenUp_.end() ? skipped->second.skippedUids : std::vector<std::string>{}};
            } else {
              ++(*status == IcalendarFileStatus::unreadable ? totals.unreadableFiles
                                                            : totals.notCalendarFiles);
            }
            fileEvents = {};
            fileTextBytes = 0;
            fileOccurrences = 0;
            next = current + 1;
            current = kNoVdirFile;
            currentEvent.reset();
            break;
          }
          case IcalendarFrameType::progress:
            break;
          case IcalendarFrameType::done: {
            const auto peak = decodeIcalendarCount(frame.payload);
            understood = peak.has_value();
            if (understood) lastReaderPeakBytes_ = std::max(lastReaderPeakBytes_, *peak);
            done = true;
            break;
          }
          default:
            understood = false;
            break;
        }
        if (!understood) {
          totals.takeMessages(*process);
          return fail("calendar: the calendar reader answered with what could not be read; the read stopped");
        }
        if (done) break;
        continue;
      }

      // No word from the reader: it is stopped here, and what it was on is given up.
      if (got == CalendarReaderProcess::Wait::cancelled) return std::nullopt;
      process->kill();
      totals.takeMessages(*process);
      // What the file under way gave is dropped: it is read again or given up.
      textBytes -= fileTextBytes;
      occurrences -= fileOccurrences;
      if (got == CalendarReaderProcess::Wait::broken) {
        return fail("calendar: the calendar reader answered with what could not be read; the read stopped");
      }
      if (current == kNoVdirFile) {
        if (!anyFile && got == CalendarReaderProcess::Wait::ended) {
          return fail("calendar: the calendar reader ended without reading; the read stopped");
        }
        if (Clock::now() >= readDeadline) {
          return fail("calendar: reading the calendars took longer than a read may take; the read stopped");
        }
        break;  // between two files: start again at the next one
      }
      const std::size_t stopped = current;
      const std::string path = files[stopped].string();
      GivenUp& entry = givenUp_[path];
      entry.stamp = stampOf(files[stopped]).value_or(FileStamp{});
      const auto now = Clock::now();
      if (now >= readDeadline) {
        entry.whole = true;
        ++totals.filesGivenUp;
        return fail("calendar: reading the calendars took longer than a read may take; the read stopped");
      }
      const bool overFileTime =
          got == CalendarReaderProcess::Wait::timedOut && now >= fileStart + budget.maxTimePerFile;
      if (currentEvent && !overFileTime && entry.skippedEvents.size() < budget.maxSkippedEventsPerFile) {
        entry.skippedEvents.push_back(currentEvent->index);
        entry.skippedUids.push_back(currentEvent->uid);
        ++totals.eventsGivenUp;
        next = stopped;
      } else {
        entry.whole = true;
        ++totals.filesGivenUp;
        next = stopped + 1;
      }
      break;
    }
    if (done) {
      totals.takeMessages(*process);
      break;
    }
  }
  logTotals(totals);
  return outcomes;
}

}  // namespace orlune
