#include "platform/vdir_calendar_store.h"

#include <unistd.h>

#include <algorithm>
#include <system_error>

#include "base/bounded_file.h"
#include "base/file_writing.h"
#include "base/logger.h"
#include "base/unicode_text.h"
#include "calendar/calendar_color.h"
#include "calendar/calendar_hold_marker.h"
#include "platform/calendar_reader_process.h"
#include "platform/icalendar/icalendar_new_event.h"
#include "platform/icalendar_store_events.h"
#include "platform/vdir_calendar_reader.h"
#include "platform/vdir_source_signals.h"

namespace orlune {

namespace fs = std::filesystem;

namespace {

bool isReadableVdirFolder(const fs::path& path) {
  std::error_code ec;
  return fs::is_directory(path, ec) && ::access(path.c_str(), R_OK | X_OK) == 0;
}

// Whether the folder, links resolved, lies inside the root, links resolved.
bool isVdirFolderInsideRoot(const fs::path& folder, const fs::path& root) {
  std::error_code ec;
  const fs::path realRoot = fs::canonical(root, ec);
  if (ec) return false;
  const fs::path realFolder = fs::canonical(folder, ec);
  if (ec) return false;
  const fs::path relative = realFolder.lexically_relative(realRoot);
  return !relative.empty() && relative != "." && *relative.begin() != "..";
}

std::optional<std::string> smallVdirFileText(const fs::path& path) {
  auto text = readFileAtMost(path, 4096);
  if (!text) return std::nullopt;
  auto trimmed = trimWhitespaceAndNewlines(sanitizeUtf8(*text));
  if (trimmed.empty()) return std::nullopt;
  return toNfc(trimmed);
}

bool hasIcsExtension(const fs::path& path) { return toLowercase(path.extension().string()) == ".ics"; }

std::vector<fs::path> sortedVdirEntries(const fs::path& folder, bool folders, std::size_t limit,
                                        bool& truncated) {
  std::vector<fs::path> entries;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const auto name = it->path().filename().string();
    if (name.empty() || name[0] == '.') continue;
    std::error_code typeError;
    if (folders ? !it->is_directory(typeError)
                : !(it->is_regular_file(typeError) && hasIcsExtension(it->path()))) {
      continue;
    }
    entries.push_back(it->path());
  }
  std::sort(entries.begin(), entries.end());
  truncated = entries.size() > limit;
  if (truncated) entries.resize(limit);
  return entries;
}

std::shared_ptr<const StoreCalendar> vdirCalendarOf(const fs::path& folder, const fs::path& root,
                                                    const std::vector<VdirSyncedFolder>& synced) {
  auto calendar = std::make_shared<StoreCalendar>();
  calendar->identifier = sanitizeUtf8(folder.filename().string());
  calendar->title = smallVdirFileText(folder / "displayname").value_or(calendar->identifier);
  calendar->sourceIdentifier = "vdir:" + sanitizeUtf8(root.string());
  calendar->sourceType = vdirSourceType(folder, synced);
  if (auto color = smallVdirFileText(folder / "color")) calendar->color = parseCalendarColor(*color);
  // A calendar linked in from elsewhere is read, but takes nothing.
  calendar->allowsContentModifications = isWritableVdirFolder(folder) && isVdirFolderInsideRoot(folder, root);
  return calendar;
}

// A calendar identifier that names a folder directly inside the root: one
// visible path component, valid UTF-8 as it stands.
bool isVdirCalendarName(const std::string& name) {
  if (name.empty() || name[0] == '.' || name.find('/') != std::string::npos ||
      name.find('\0') != std::string::npos) {
    return false;
  }
  return sanitizeUtf8(name) == name;
}

// Whether a file of this name may hold the event with this UID without
// reading it: the name the UID gives.
bool isVdirEventFileName(const std::string& uid) { return isVdirCalendarName(uid) && uid.size() < 200; }

// The latest instant a new event may take: 9999-12-31T23:59:59Z.
constexpr std::int64_t kLatestVdirEventMs = 253'402'300'799'000;

// The UID of an event of a file, and the identifier an event had before
// calendars were part of identifiers.
struct VdirStoreEvents {
  // Its own UID, else one made of the calendar and the file name.
  static std::string uidOf(const IcalendarEvent& event, const StoreCalendar& calendar, const fs::path& file) {
    if (!event.uid.empty()) return event.uid;
    return calendar.identifier + "/" + sanitizeUtf8(file.filename().string());
  }
  static std::string legacyIdentifierOf(const std::string& uid, const IcalendarEvent& event) {
    return event.recurrenceId ? uid + "#" + *event.recurrenceId : uid;
  }
};

}  // namespace

struct VdirCalendarStore::Listing {
  std::vector<std::shared_ptr<const StoreCalendar>> calendars;
  std::vector<fs::path> files;
  std::vector<std::size_t> calendarOfFile;  // index into calendars
};

VdirCalendarStore::VdirCalendarStore(Options options) : options_(std::move(options)) {
  const auto& limits = options_.limits;
  VdirCalendarReader::Options reader;
  reader.program = options_.readerProgram.empty() ? defaultCalendarReaderProgram() : options_.readerProgram;
  reader.budget = {limits.maxTimePerEvent,        limits.maxTimePerFile,   limits.maxTimePerRead,
                   limits.maxReaderMemoryBytes,   limits.maxReadTextBytes, limits.maxReadOccurrences,
                   limits.maxSkippedEventsPerFile};
  reader.limits = {limits.maxFileBytes, limits.maxRecurrenceSteps, limits.maxInstancesPerSeries,
                   limits.maxTextBytes, limits.maxSeriesTextBytes};
  reader.logger = options_.logger;
  reader_ = std::make_unique<VdirCalendarReader>(std::move(reader));
}

VdirCalendarStore::~VdirCalendarStore() = default;

void VdirCalendarStore::warn(const std::string& message) const {
  if (options_.logger) options_.logger->warning(LogCategory::Calendar, message);
}

CalendarAuthorization VdirCalendarStore::authorizationStatus() {
  if (!options_.root || options_.root->empty()) return CalendarAuthorization::notDetermined;
  return isReadableVdirFolder(*options_.root) ? CalendarAuthorization::fullAccess
                                              : CalendarAuthorization::denied;
}

bool VdirCalendarStore::requestFullAccess() {
  return authorizationStatus() == CalendarAuthorization::fullAccess;
}

void VdirCalendarStore::reset() {
  lastGood_.clear();
  reader_->forgetGivenUp();
}

void VdirCalendarStore::cancel() { reader_->cancel(); }

std::uint64_t VdirCalendarStore::lastReaderPeakBytes() const { return reader_->lastReaderPeakBytes(); }

VdirCalendarStore::Listing VdirCalendarStore::list(bool allCalendars,
                                                   const std::optional<std::string>& onlyCalendar) const {
  Listing listing;
  bool truncated = false;
  const auto folders = sortedVdirEntries(*options_.root, true, options_.limits.maxCalendars, truncated);
  if (truncated && allCalendars)
    warn("calendar: read only the first calendars of a very large calendar folder");
  const auto synced = readVdirSyncedFolders(options_.syncToolConfigFiles);
  for (const auto& folder : folders) {
    if (onlyCalendar && folder.filename().string() != *onlyCalendar) continue;
    listing.calendars.push_back(vdirCalendarOf(folder, *options_.root, synced));
    const auto files = sortedVdirEntries(folder, false, options_.limits.maxFilesPerCalendar, truncated);
    if (truncated) warn("calendar: read only the first files of a very large calendar");
    for (const auto& file : files) {
      listing.files.push_back(file);
      listing.calendarOfFile.push_back(listing.calendars.size() - 1);
    }
  }
  return listing;
}

std::optional<std::vector<StoreEvent>> VdirCalendarStore::events(std::int64_t startMs, std::int64_t endMs) {
  if (authorizationStatus() != CalendarAuthorization::fullAccess) return std::vector<StoreEvent>{};
  const Listing listing = list(true, std::nullopt);
  auto outcomes = reader_->read(IcalendarReadRequest::Mode::window, startMs, endMs, {}, listing.files);
  if (!outcomes) return std::nullopt;

  std::map<std::string, std::vector<IcalendarEvent>> good;
  std::size_t kept = 0;
  for (std::size_t i = 0; i < listing.files.size(); ++i) {
    const std::string path = listing.files[i].string();
    auto& outcome = (*outcomes)[i];
    if (outcome.read) {
      auto& events = good[path] = std::move(outcome.events);
      // Events given up this time keep what their UID gave at the last good read.
      auto it = lastGood_.find(path);
      if (outcome.givenUpUids.empty() || it == lastGood_.end()) continue;
      const std::set<std::string> givenUp(outcome.givenUpUids.begin(), outcome.givenUpUids.end());
      std::set<std::pair<std::string, std::optional<std::string>>> present;
      for (const auto& event : events) present.emplace(event.uid, event.recurrenceId);
      bool keptAny = false;
      for (auto& old : it->second) {
        if (givenUp.count(old.uid) == 0 || present.count({old.uid, old.recurrenceId}) != 0) continue;
        events.push_back(std::move(old));
        keptAny = true;
      }
      kept += keptAny ? 1 : 0;
    } else if (auto it = lastGood_.find(path); it != lastGood_.end()) {
      good[path] = std::move(it->second);
      ++kept;
    }
  }
  lastGood_ = std::move(good);
  if (kept != 0) {
    warn("calendar: kept the events of " + std::to_string(kept) +
         " calendar files that could not be read this time from their last good read");
  }

  const IcalendarStoreEvents convert(options_.ownAddresses);
  std::vector<StoreEvent> out;
  for (std::size_t i = 0; i < listing.files.size(); ++i) {
    auto it = lastGood_.find(listing.files[i].string());
    if (it == lastGood_.end()) continue;
    const auto& calendar = listing.calendars[listing.calendarOfFile[i]];
    for (const auto& read : it->second) {
      convert.append(read, calendar, VdirStoreEvents::uidOf(read, *calendar, listing.files[i]), startMs,
                     endMs, out);
    }
  }
  return out;
}

std::shared_ptr<const StoreCalendar> VdirCalendarStore::defaultCalendarForNewEvents() {
  if (authorizationStatus() != CalendarAuthorization::fullAccess) return nullptr;
  bool truncated = false;
  const auto synced = readVdirSyncedFolders(options_.syncToolConfigFiles);
  for (const auto& folder :
       sortedVdirEntries(*options_.root, true, options_.limits.maxCalendars, truncated)) {
    auto calendar = vdirCalendarOf(folder, *options_.root, synced);
    if (calendar->allowsContentModifications) return calendar;
  }
  return nullptr;
}

std::shared_ptr<const StoreCalendar> VdirCalendarStore::calendar(const std::string& identifier) {
  if (authorizationStatus() != CalendarAuthorization::fullAccess) return nullptr;
  if (!isVdirCalendarName(identifier)) return nullptr;
  const fs::path folder = *options_.root / identifier;
  if (!isReadableVdirFolder(folder)) return nullptr;
  return vdirCalendarOf(folder, *options_.root, readVdirSyncedFolders(options_.syncToolConfigFiles));
}

StoreEventLookup VdirCalendarStore::event(const std::string& identifier) {
  if (identifier.empty() || authorizationStatus() != CalendarAuthorization::fullAccess) return {};
  // "<calendar>/<UID>[#<RECURRENCE-ID>]"; "<UID>[#<RECURRENCE-ID>]" (as
  // written before calendars were part of identifiers) names the first event
  // with it in any calendar, and so does the first form for an event moved
  // to another calendar.
  std::optional<std::string> calendarName;
  std::string withinCalendar = identifier;
  if (const auto slash = identifier.find('/'); slash != std::string::npos) {
    const std::string prefix = identifier.substr(0, slash);
    if (isVdirCalendarName(prefix) && isReadableVdirFolder(*options_.root / prefix)) {
      calendarName = prefix;
      withinCalendar = identifier.substr(slash + 1);
    }
  }
  // A UID with "#" in it cannot be told from an occurrence's suffix: every event is read then.
  const std::string uid = withinCalendar.find('#') == std::string::npos ? withinCalendar : std::string();

  auto search = [&](const Listing& listing) -> std::optional<StoreEventLookup> {
    if (listing.files.empty()) return std::nullopt;
    auto outcomes = reader_->read(IcalendarReadRequest::Mode::ownTimes, 0, 0, uid, listing.files);
    if (!outcomes) return StoreEventLookup{std::nullopt, true};
    const IcalendarStoreEvents convert(options_.ownAddresses);
    for (std::size_t i = 0; i < listing.files.size(); ++i) {
      const auto& calendar = listing.calendars[listing.calendarOfFile[i]];
      for (const auto& read : (*outcomes)[i].events) {
        const std::string readUid = VdirStoreEvents::uidOf(read, *calendar, listing.files[i]);
        if (VdirStoreEvents::legacyIdentifierOf(readUid, read) != withinCalendar) continue;
        std::vector<StoreEvent> found;
        convert.append(read, calendar, readUid, INT64_MIN, INT64_MAX, found);
        if (!found.empty()) return StoreEventLookup{std::move(found.front()), false};
      }
    }
    return std::nullopt;
  };
  // Files named after the UID first (every event this store writes), then every file.
  auto searchCalendars = [&](const std::optional<std::string>& only) -> std::optional<StoreEventLookup> {
    const Listing listing = list(false, only);
    if (!uid.empty() && isVdirEventFileName(uid)) {
      Listing named;
      named.calendars = listing.calendars;
      for (std::size_t i = 0; i < listing.files.size(); ++i) {
        if (listing.files[i].filename() != uid + ".ics") continue;
        named.files.push_back(listing.files[i]);
        named.calendarOfFile.push_back(listing.calendarOfFile[i]);
      }
      if (auto found = search(named)) return found;
    }
    return search(listing);
  };
  if (calendarName) {
    if (auto found = searchCalendars(calendarName)) return std::move(*found);
  }
  if (auto found = searchCalendars(std::nullopt)) return std::move(*found);
  return {};
}

std::optional<std::string> VdirCalendarStore::saveNewEvent(const StoreNewEvent& event) {
  auto refuse = [this](std::string_view message) -> std::optional<std::string> {
    warn(std::string(message));
    return std::nullopt;
  };
  if (authorizationStatus() != CalendarAuthorization::fullAccess)
    return refuse("calendar: no calendar folder to write to");
  if (!event.calendar || !isVdirCalendarName(event.calendar->identifier)) {
    return refuse("calendar: refused to write an event outside the calendar folders");
  }
  if (event.startMs % 1000 != 0 || event.endMs % 1000 != 0 || event.startMs < 0 ||
      event.endMs > kLatestVdirEventMs || event.endMs <= event.startMs) {
    return refuse("calendar: refused to write an event whose times a calendar file cannot hold exactly");
  }
  const fs::path folder = *options_.root / event.calendar->identifier;
  if (!isReadableVdirFolder(folder) || !isWritableVdirFolder(folder)) {
    return refuse("calendar: refused to write into a calendar that is not writable");
  }
  // A calendar folder may be a link: it must lead to a folder inside the root.
  if (!isVdirFolderInsideRoot(folder, *options_.root)) {
    return refuse("calendar: refused to write into a calendar that leads outside the calendar folder");
  }
  std::error_code ec;
  const fs::path target = fs::canonical(folder, ec);
  if (ec) return refuse("calendar: refused to write into a calendar that is not writable");
  const std::string uid = randomLowercaseUuid();
  const std::string text = icalendarNewEventText({uid, event.title, event.startMs, event.endMs,
                                                  event.availability == StoreAvailability::free, event.url});
  if (text.empty()) return refuse("calendar: could not build a new calendar event");
  if (!writeNewFileAtomically(target / (uid + ".ics"), text, 0600)) {
    return refuse("calendar: could not write a new calendar event file");
  }
  return event.calendar->identifier + "/" + uid;
}

}  // namespace orlune
