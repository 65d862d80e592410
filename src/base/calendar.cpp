#include "base/calendar.h"

#include <sys/stat.h>
#include <unicode/basictz.h>
#include <unicode/gregocal.h>
#include <unicode/timezone.h>
#include <unicode/tzrule.h>
#include <unicode/tztrans.h>
#include <unicode/unistr.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <mutex>
#include <vector>

#include "base/zone_file_identity.h"

namespace orlune {

// Instants are resolved by plain civil-date arithmetic and the zone's
// offsets, which gives exactly what icu::GregorianCalendar computes for every
// date after its Julian/Gregorian cutover (1582-10-15) and is much faster than
// a calendar object per call. Earlier dates and instants near ICU's limits go
// through a clone of the zone's GregorianCalendar.

namespace {

constexpr std::int64_t kDayMs = 86'400'000;
// ICU's GregorianCalendar switches from the Julian calendar here.
constexpr std::int64_t kCutoverMs = -12'219'292'800'000;
// Beyond roughly year 200000 the fast path is not needed; ICU takes over.
constexpr std::int64_t kFastLimitMs = 6'000'000'000'000'000;
// ICU's own range for calendar instants (Calendar::MAX_MILLIS).
constexpr double kIcuMaxMs = 183'882'168'921'600'000.0;
constexpr std::int64_t kFastMinLocalMs = kCutoverMs + 400 * kDayMs;

std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
  std::int64_t q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

std::int64_t floorMod(std::int64_t a, std::int64_t b) { return a - floorDiv(a, b) * b; }

// Days from 1970-01-01 of a proleptic Gregorian date (month 1–12).
std::int64_t daysFromCivil(std::int64_t y, int m, int d) {
  y -= m <= 2 ? 1 : 0;
  const std::int64_t era = floorDiv(y, 400);
  const std::int64_t yoe = y - era * 400;
  const std::int64_t mp = (m + 9) % 12;
  const std::int64_t doy = (153 * mp + 2) / 5 + d - 1;
  const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

struct CivilDate {
  std::int64_t year;
  int month;
  int day;
};

CivilDate civilFromDays(std::int64_t z) {
  z += 719468;
  const std::int64_t era = floorDiv(z, 146097);
  const std::int64_t doe = z - era * 146097;
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const std::int64_t mp = (5 * doy + 2) / 153;
  const int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  const int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  return {yoe + era * 400 + (m <= 2 ? 1 : 0), m, d};
}

double clampToIcuRange(double ms) {
  if (ms > kIcuMaxMs) return kIcuMaxMs;
  if (ms < -kIcuMaxMs) return -kIcuMaxMs;
  return ms;
}

bool isKnownZoneIdentifier(const icu::TimeZone& zone) {
  icu::UnicodeString id;
  zone.getID(id);
  return id != icu::UnicodeString(UCAL_UNKNOWN_ZONE_ID);
}

}  // namespace

struct Calendar::Zone {
  std::string identifier;
  std::unique_ptr<icu::TimeZone> timeZone;            // never modified after construction
  const icu::BasicTimeZone* basic = nullptr;          // timeZone, when it is a BasicTimeZone
  std::unique_ptr<icu::GregorianCalendar> prototype;  // cloned for the slow path

  // The zone's offset changes between 1900 and 2200, read from ICU once, on
  // first use: a binary search over them is several times faster than
  // asking ICU for every instant (day keys are computed in bulk).
  struct Transitions {
    std::vector<std::int64_t> at;      // UTC instants, ascending
    std::vector<std::int32_t> offset;  // total offset from at[i] on
    std::int32_t offsetBefore = 0;     // from kTableStartMs to at[0]
    bool usable = false;
  };
  static constexpr std::int64_t kTableStartMs = -2'208'988'800'000;  // 1900-01-01Z
  static constexpr std::int64_t kTableEndMs = 7'258'118'400'000;     // 2200-01-01Z
  mutable std::once_flag transitionsBuilt;
  mutable Transitions transitions;

  std::int64_t icuOffsetAt(std::int64_t epochMs) const {
    int32_t raw = 0;
    int32_t dst = 0;
    UErrorCode status = U_ZERO_ERROR;
    timeZone->getOffset(static_cast<double>(epochMs), false, raw, dst, status);
    if (U_FAILURE(status)) return 0;
    return static_cast<std::int64_t>(raw) + dst;
  }

  void buildTransitions() const {
    if (basic == nullptr) return;
    Transitions table;
    table.offsetBefore = static_cast<std::int32_t>(icuOffsetAt(kTableStartMs));
    icu::TimeZoneTransition transition;
    double from = static_cast<double>(kTableStartMs);
    while (basic->getNextTransition(from, false, transition)) {
      const double at = transition.getTime();
      if (at >= static_cast<double>(kTableEndMs) || !(at > from) || table.at.size() > 10'000) break;
      const icu::TimeZoneRule* to = transition.getTo();
      if (to == nullptr) return;
      table.at.push_back(static_cast<std::int64_t>(at));
      table.offset.push_back(to->getRawOffset() + to->getDSTSavings());
      from = at;
    }
    // Only whole-millisecond transitions can be searched exactly.
    for (std::size_t i = 0; i < table.at.size(); ++i) {
      if (static_cast<double>(table.at[i]) != std::floor(static_cast<double>(table.at[i]))) return;
    }
    table.usable = true;
    transitions = std::move(table);
  }

  std::int64_t offsetAt(std::int64_t epochMs) const {
    if (epochMs >= kTableStartMs && epochMs < kTableEndMs) {
      std::call_once(transitionsBuilt, [this] { buildTransitions(); });
      if (transitions.usable) {
        const auto next = std::upper_bound(transitions.at.begin(), transitions.at.end(), epochMs);
        if (next == transitions.at.begin()) return transitions.offsetBefore;
        return transitions.offset[static_cast<std::size_t>(next - transitions.at.begin()) - 1];
      }
    }
    return icuOffsetAt(epochMs);
  }

  // The UTC instant of a local wall time. A wall time inside a gap moves
  // forward by the gap; a repeated wall time is its later occurrence unless
  // `earlierOfRepeated`.
  std::int64_t resolveLocal(std::int64_t localMs, bool earlierOfRepeated) const {
    int32_t raw = 0;
    int32_t dst = 0;
    UErrorCode status = U_ZERO_ERROR;
    if (basic != nullptr) {
      basic->getOffsetFromLocal(static_cast<double>(localMs), UCAL_TZ_LOCAL_FORMER,
                                earlierOfRepeated ? UCAL_TZ_LOCAL_FORMER : UCAL_TZ_LOCAL_LATTER, raw, dst,
                                status);
    } else {
      timeZone->getOffset(static_cast<double>(localMs), true, raw, dst, status);
    }
    if (U_FAILURE(status)) return localMs;
    return localMs - (static_cast<std::int64_t>(raw) + dst);
  }

  std::unique_ptr<icu::Calendar> cloneCalendar() const {
    return std::unique_ptr<icu::Calendar>(prototype->clone());
  }
};

Calendar::Calendar(std::shared_ptr<const Zone> zone) : zone_(std::move(zone)) {}

// Takes a copy of the icu::TimeZone behind `icuTimeZone` (kept opaque so the
// header stays free of ICU).
std::shared_ptr<const Calendar::Zone> Calendar::makeZone(const void* icuTimeZone, std::string identifier) {
  std::unique_ptr<icu::TimeZone> timeZone(static_cast<const icu::TimeZone*>(icuTimeZone)->clone());
  auto zone = std::make_shared<Calendar::Zone>();
  zone->identifier = std::move(identifier);
  UErrorCode status = U_ZERO_ERROR;
  zone->prototype = std::make_unique<icu::GregorianCalendar>(*timeZone, status);
  if (U_FAILURE(status)) return nullptr;
  zone->prototype->setLenient(true);
  zone->timeZone = std::move(timeZone);
  zone->basic = dynamic_cast<const icu::BasicTimeZone*>(zone->timeZone.get());
  return zone;
}

std::shared_ptr<const Calendar::Zone> Calendar::findZone(std::string_view identifier) {
  // Zones never change once built, so a thread may keep the last few it used.
  struct Entry {
    std::string identifier;
    std::shared_ptr<const Calendar::Zone> zone;
  };
  thread_local std::array<Entry, 4> recent;
  thread_local std::size_t next = 0;
  for (const Entry& e : recent) {
    if (e.zone && e.identifier == identifier) return e.zone;
  }
  if (identifier.empty() || identifier.size() > 200) return nullptr;
  const icu::UnicodeString id = icu::UnicodeString::fromUTF8(
      icu::StringPiece(identifier.data(), static_cast<int32_t>(identifier.size())));
  std::unique_ptr<icu::TimeZone> timeZone(icu::TimeZone::createTimeZone(id));
  if (!timeZone || !isKnownZoneIdentifier(*timeZone)) return nullptr;
  auto zone = makeZone(timeZone.get(), std::string(identifier));
  if (!zone) return nullptr;
  recent[next] = Entry{std::string(identifier), zone};
  next = (next + 1) % recent.size();
  return zone;
}

namespace {

// "Europe/Berlin" from "/usr/share/zoneinfo/Europe/Berlin" (or a "posix/" or
// "right/" variant of it).
std::string zoneIdFromPath(std::string_view path) {
  constexpr std::string_view marker = "zoneinfo/";
  const auto at = path.rfind(marker);
  if (at == std::string_view::npos) return {};
  std::string_view id = path.substr(at + marker.size());
  for (std::string_view prefix : {std::string_view("posix/"), std::string_view("right/")}) {
    if (id.substr(0, prefix.size()) == prefix) id.remove_prefix(prefix.size());
  }
  return std::string(id);
}

bool usableHostIdentifier(std::string_view id) {
  return !id.empty() && id != "localtime" && id != UCAL_UNKNOWN_ZONE_ID;
}

std::optional<Calendar> fromTzVariable() {
  const char* tz = std::getenv("TZ");
  if (tz == nullptr) return std::nullopt;
  std::string_view value(tz);
  if (value.empty()) return Calendar::utc();  // as the C library reads an empty TZ
  if (value.front() == ':') value.remove_prefix(1);
  if (value.empty()) return std::nullopt;
  if (value.front() == '/') {
    std::string id = zoneIdFromPath(value);
    if (id.empty()) {
      // A link of its own, as /etc/localtime is: the zone it points to.
      std::array<char, 1024> target{};
      const ssize_t n = ::readlink(std::string(value).c_str(), target.data(), target.size() - 1);
      if (n > 0) id = zoneIdFromPath(std::string_view(target.data(), static_cast<std::size_t>(n)));
    }
    if (!usableHostIdentifier(id)) return std::nullopt;
    return Calendar::inZone(id);
  }
  if (!usableHostIdentifier(value)) return std::nullopt;
  return Calendar::inZone(value);
}

std::optional<std::string> timezoneFileName() {
  std::ifstream in("/etc/timezone");
  std::string line;
  if (!in || !std::getline(in, line)) return std::nullopt;
  while (!line.empty() && (line.back() == ' ' || line.back() == '\r' || line.back() == '\t')) line.pop_back();
  if (!usableHostIdentifier(line)) return std::nullopt;
  return line;
}

bool isCanonicalZoneName(std::string_view id) {
  const icu::UnicodeString name =
      icu::UnicodeString::fromUTF8(icu::StringPiece(id.data(), static_cast<int32_t>(id.size())));
  icu::UnicodeString canonical;
  UBool system = false;
  UErrorCode status = U_ZERO_ERROR;
  icu::TimeZone::getCanonicalID(name, canonical, system, status);
  return U_SUCCESS(status) && system && canonical == name;
}

// A zone file copied to /etc/localtime (or rewritten there): the zone whose
// content it has, looked up again only when the file changed.
std::optional<std::string> zoneOfLocaltimeContent(const struct stat& file) {
  struct Identified {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = -1;
    timespec modified{};
    timespec changed{};
    std::optional<std::string> hint;
    std::optional<std::string> zone;
  };
  static std::mutex mutex;
  static Identified last;
  const std::optional<std::string> hint = timezoneFileName();
  std::lock_guard lock(mutex);
  const bool same = last.size == file.st_size && last.device == file.st_dev && last.inode == file.st_ino &&
                    last.modified.tv_sec == file.st_mtim.tv_sec &&
                    last.modified.tv_nsec == file.st_mtim.tv_nsec &&
                    last.changed.tv_sec == file.st_ctim.tv_sec &&
                    last.changed.tv_nsec == file.st_ctim.tv_nsec && last.hint == hint;
  if (same) return last.zone;
  ZoneFileLookup lookup;
  if (const char* folder = std::getenv("TZDIR"); folder && *folder == '/') lookup.zoneinfoRoot = folder;
  lookup.hint = hint;
  lookup.known = [](std::string_view id) { return usableHostIdentifier(id) && Calendar::inZone(id); };
  lookup.canonical = isCanonicalZoneName;
  last = Identified{file.st_dev,
                    file.st_ino,
                    file.st_size,
                    file.st_mtim,
                    file.st_ctim,
                    hint,
                    zoneIdentifierOfZoneFile("/etc/localtime", lookup)};
  return last.zone;
}

// /etc/localtime: the zone its link names, or, for a copied zone file, the
// zone with its content.
std::optional<Calendar> fromLocaltime() {
  struct stat link {};
  if (::lstat("/etc/localtime", &link) != 0) return std::nullopt;
  if (S_ISLNK(link.st_mode)) {
    std::array<char, 1024> buffer{};
    const ssize_t n = ::readlink("/etc/localtime", buffer.data(), buffer.size() - 1);
    if (n <= 0) return std::nullopt;
    const std::string id = zoneIdFromPath(std::string_view(buffer.data(), static_cast<std::size_t>(n)));
    if (!usableHostIdentifier(id)) return std::nullopt;
    return Calendar::inZone(id);
  }
  if (!S_ISREG(link.st_mode)) return std::nullopt;
  const auto id = zoneOfLocaltimeContent(link);
  if (!id) return std::nullopt;
  return Calendar::inZone(*id);
}

std::optional<Calendar> fromTimezoneFile() {
  const auto name = timezoneFileName();
  if (!name) return std::nullopt;
  return Calendar::inZone(*name);
}

std::optional<Calendar> fromIcuDetection() {
  std::unique_ptr<icu::TimeZone> host(icu::TimeZone::detectHostTimeZone());
  if (!host || !isKnownZoneIdentifier(*host)) return std::nullopt;
  icu::UnicodeString id;
  host->getID(id);
  std::string utf8;
  id.toUTF8String(utf8);
  if (!usableHostIdentifier(utf8)) return std::nullopt;
  return Calendar::inZone(utf8);
}

}  // namespace

Calendar Calendar::current() {
  if (auto c = fromTzVariable()) return *c;
  if (auto c = fromLocaltime()) return *c;
  if (auto c = fromTimezoneFile()) return *c;
  if (auto c = fromIcuDetection()) return *c;
  return utc();
}

Calendar Calendar::utc() {
  if (auto zone = findZone("UTC")) return Calendar(std::move(zone));
  // ICU always knows UTC; this only guards a broken data file.
  return Calendar(makeZone(icu::TimeZone::getGMT(), "UTC"));
}

std::optional<Calendar> Calendar::inZone(std::string_view zoneIdentifier) {
  auto zone = findZone(zoneIdentifier);
  if (!zone) return std::nullopt;
  return Calendar(std::move(zone));
}

const std::string& Calendar::zoneIdentifier() const { return zone_->identifier; }

bool Calendar::operator==(const Calendar& other) const {
  return zone_ == other.zone_ || zone_->identifier == other.zone_->identifier;
}

Calendar::Components Calendar::components(std::int64_t epochMs) const {
  Components c;
  const std::int64_t fastMin = kFastMinLocalMs + 2 * kDayMs;
  if (epochMs > fastMin && epochMs < kFastLimitMs) {
    const std::int64_t local = epochMs + zone_->offsetAt(epochMs);
    const std::int64_t days = floorDiv(local, kDayMs);
    const std::int64_t msOfDay = local - days * kDayMs;
    const CivilDate date = civilFromDays(days);
    c.year = date.year;
    c.month = date.month;
    c.day = date.day;
    c.hour = static_cast<int>(msOfDay / 3'600'000);
    c.minute = static_cast<int>(msOfDay / 60'000 % 60);
    c.second = static_cast<int>(msOfDay / 1000 % 60);
    c.millisecond = static_cast<int>(msOfDay % 1000);
    c.weekday = static_cast<int>(floorMod(days + 4, 7)) + 1;  // 1970-01-01 was a Thursday
    return c;
  }
  auto cal = zone_->cloneCalendar();
  UErrorCode status = U_ZERO_ERROR;
  cal->setTime(clampToIcuRange(static_cast<double>(epochMs)), status);
  c.year = cal->get(UCAL_EXTENDED_YEAR, status);
  c.month = cal->get(UCAL_MONTH, status) + 1;
  c.day = cal->get(UCAL_DATE, status);
  c.hour = cal->get(UCAL_HOUR_OF_DAY, status);
  c.minute = cal->get(UCAL_MINUTE, status);
  c.second = cal->get(UCAL_SECOND, status);
  c.millisecond = cal->get(UCAL_MILLISECOND, status);
  c.weekday = cal->get(UCAL_DAY_OF_WEEK, status);
  if (U_FAILURE(status)) return Components{};
  return c;
}

double Calendar::instantOf(std::int64_t year, int month, int day, int hour, int minute, int second) const {
  const std::int64_t m0 = static_cast<std::int64_t>(month) - 1;
  constexpr std::int64_t kYearLimit = 5'000'000;
  std::int64_t y = year;
  if (y > -kYearLimit && y < kYearLimit) y += floorDiv(m0, 12);
  if (y > 1583 && y < 150'000) {
    const int m = static_cast<int>(floorMod(m0, 12)) + 1;
    const std::int64_t days = daysFromCivil(y, m, 1) + (static_cast<std::int64_t>(day) - 1);
    const std::int64_t local = days * kDayMs + static_cast<std::int64_t>(hour) * 3'600'000 +
                               static_cast<std::int64_t>(minute) * 60'000 +
                               static_cast<std::int64_t>(second) * 1000;
    if (local > kFastMinLocalMs && local < kFastLimitMs) {
      return static_cast<double>(zone_->resolveLocal(local, false));
    }
  }
  // Outside the common range: let ICU resolve the fields. Values far beyond
  // its range are clamped first (ICU's field arithmetic is 32-bit); a date it
  // cannot represent gives NaN.
  const auto clamp = [](std::int64_t v, std::int64_t limit) {
    return static_cast<int32_t>(v < -limit ? -limit : (v > limit ? limit : v));
  };
  auto cal = zone_->cloneCalendar();
  cal->clear();
  cal->set(UCAL_EXTENDED_YEAR, clamp(year, kYearLimit));
  cal->set(UCAL_MONTH, clamp(m0, 12 * kYearLimit));
  cal->set(UCAL_DATE, clamp(day, 100'000'000));
  cal->set(UCAL_HOUR_OF_DAY, clamp(hour, 100'000'000));
  cal->set(UCAL_MINUTE, clamp(minute, 1'000'000'000));
  cal->set(UCAL_SECOND, clamp(second, 1'000'000'000));
  cal->set(UCAL_MILLISECOND, 0);
  UErrorCode status = U_ZERO_ERROR;
  const double result = cal->getTime(status);
  if (U_FAILURE(status)) return std::numeric_limits<double>::quiet_NaN();
  return result;
}

double Calendar::startOfDay(double epochMs) const {
  // The first instant whose local date is the instant's date: midnight, or
  // the end of a gap that swallows midnight, or the first of two midnights.
  if (!std::isfinite(epochMs)) return epochMs;
  const double clamped = clampToIcuRange(epochMs);
  const double floored = std::floor(clamped);
  const std::int64_t ms = static_cast<std::int64_t>(floored);
  const std::int64_t fastMin = kFastMinLocalMs + 2 * kDayMs;
  if (ms > fastMin && ms < kFastLimitMs) {
    const std::int64_t local = ms + zone_->offsetAt(ms);
    const std::int64_t midnight = floorDiv(local, kDayMs) * kDayMs;
    std::int64_t start = zone_->resolveLocal(midnight, true);
    if (start > ms) start = ms;  // never after the instant itself
    return static_cast<double>(start);
  }
  auto cal = zone_->cloneCalendar();
  UErrorCode status = U_ZERO_ERROR;
  cal->setRepeatedWallTimeOption(UCAL_WALLTIME_FIRST);
  cal->setTime(floored, status);
  cal->set(UCAL_HOUR_OF_DAY, 0);
  cal->set(UCAL_MINUTE, 0);
  cal->set(UCAL_SECOND, 0);
  cal->set(UCAL_MILLISECOND, 0);
  const double result = cal->getTime(status);
  if (U_FAILURE(status)) return std::numeric_limits<double>::quiet_NaN();
  return result;
}

double Calendar::addingDays(double epochMs, int days) const {
  // ICU's day addition keeps the wall-clock time across offset changes; a
  // wall time that does not exist on the target day moves forward by the gap.
  if (!std::isfinite(epochMs)) return epochMs;
  auto cal = zone_->cloneCalendar();
  UErrorCode status = U_ZERO_ERROR;
  cal->setTime(clampToIcuRange(epochMs), status);
  cal->add(UCAL_DATE, days, status);
  const double result = cal->getTime(status);
  if (U_FAILURE(status)) return std::numeric_limits<double>::quiet_NaN();
  return result;
}

Calendar::DayInterval Calendar::dayInterval(double epochMs) const {
  const double start = startOfDay(epochMs);
  if (!std::isfinite(start)) return {start, start};
  double end = startOfDay(addingDays(start, 1));
  // Near the ends of ICU's range the next day may not be representable.
  if (!(end > start)) end = start;
  return {start, end};
}

std::int64_t Calendar::utcOffsetMs(std::int64_t epochMs) const { return zone_->offsetAt(epochMs); }

Calendar::OffsetSpan Calendar::offsetSpan(std::int64_t epochMs) const {
  using Zone = Calendar::Zone;
  constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  if (epochMs >= Zone::kTableStartMs && epochMs < Zone::kTableEndMs) {
    std::call_once(zone_->transitionsBuilt, [this] { zone_->buildTransitions(); });
    const auto& table = zone_->transitions;
    if (table.usable) {
      const auto next = std::upper_bound(table.at.begin(), table.at.end(), epochMs);
      const auto index = static_cast<std::size_t>(next - table.at.begin());
      OffsetSpan span;
      span.offsetMs = index == 0 ? table.offsetBefore : table.offset[index - 1];
      span.start = index == 0 ? Zone::kTableStartMs : table.at[index - 1];
      span.end = index < table.at.size() ? table.at[index] : Zone::kTableEndMs;
      return span;
    }
  }
  OffsetSpan span{zone_->icuOffsetAt(epochMs), kMin, kMax};
  if (zone_->basic == nullptr) {
    // Without the zone's transitions the offset is read minute by minute.
    span.start = epochMs;
    span.end = epochMs <= kMax - 60'000 ? epochMs + 60'000 : kMax;
    return span;
  }
  icu::TimeZoneTransition transition;
  const double at = static_cast<double>(epochMs);
  if (zone_->basic->getPreviousTransition(at, true, transition)) {
    const double previous = std::ceil(transition.getTime());
    if (previous <= at) span.start = static_cast<std::int64_t>(previous);
  }
  if (zone_->basic->getNextTransition(at, false, transition)) {
    const double next = std::ceil(transition.getTime());
    if (next > at && next < 9.2e18) span.end = static_cast<std::int64_t>(next);
  }
  if (span.end <= epochMs) span.end = epochMs < kMax ? epochMs + 1 : kMax;
  if (span.start > epochMs) span.start = epochMs;
  return span;
}

}  // namespace orlune
