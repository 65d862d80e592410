#include "model/planning/craft_focus_run_store.h"

#include <unicode/timezone.h>

#include <algorithm>
#include <limits>

#include "database/sql/connection.h"
#include "model/planning/craft_focus_run_cutter.h"
#include "things/work_type.h"

namespace orlune::CraftFocusRunStore {
namespace {

// The first byte of a record; a new encoding takes a new number.
constexpr std::uint8_t kFocusRunRecordVersion = 1;

constexpr std::string_view kFocusRunSaveSql =
    "INSERT OR REPLACE INTO block_focus_runs (day, revision, cut_key, runs) "
    "SELECT day, revision, ?, ? FROM block_focus_revisions WHERE day = ? AND revision = ?";

// Finalized days with blocks whose stored runs are missing or not current.
constexpr std::string_view kFocusRunMissingDaysSql =
    "SELECT revision.day AS day, revision.revision AS revision FROM block_focus_revisions AS revision "
    "WHERE EXISTS (SELECT 1 FROM day_summaries AS summary WHERE summary.day = revision.day "
    "AND summary.tense = 'past' AND summary.signature = 'final') "
    "AND EXISTS (SELECT 1 FROM blocks WHERE blocks.day = revision.day) "
    "AND NOT EXISTS (SELECT 1 FROM block_focus_runs AS kept WHERE kept.day = revision.day "
    "AND kept.revision = revision.revision AND kept.cut_key = ?) "
    "ORDER BY revision.day DESC LIMIT ?";

// The work types by their numbers in a record: a change of the list makes
// every stored record unreadable, not misread.
std::uint32_t focusRunWorkTypeDigest() {
  std::uint32_t hash = 2'166'136'261u;  // FNV-1a
  for (const WorkType type : allWorkTypes()) {
    for (const char c : workTypeRawValue(type)) hash = (hash ^ static_cast<std::uint8_t>(c)) * 16'777'619u;
    hash = (hash ^ 0xffu) * 16'777'619u;
  }
  return hash;
}

std::uint64_t focusRunZigZag(std::int64_t value) {
  return (static_cast<std::uint64_t>(value) << 1) ^ static_cast<std::uint64_t>(value >> 63);
}

std::int64_t focusRunUnZigZag(std::uint64_t value) {
  return static_cast<std::int64_t>((value >> 1) ^ (~(value & 1) + 1));
}

void putFocusRunVarint(std::vector<std::uint8_t>& out, std::uint64_t value) {
  while (value >= 0x80) {
    out.push_back(static_cast<std::uint8_t>(value | 0x80));
    value >>= 7;
  }
  out.push_back(static_cast<std::uint8_t>(value));
}

class FocusRunRecordReader {
 public:
  explicit FocusRunRecordReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  std::optional<std::uint64_t> varint() {
    // Most numbers of a record take one byte.
    if (at_ < bytes_.size() && bytes_[at_] < 0x80) return bytes_[at_++];
    std::uint64_t value = 0;
    for (int shift = 0; shift < 64 && at_ < bytes_.size(); shift += 7) {
      const std::uint8_t byte = bytes_[at_++];
      if (shift == 63 && byte > 1) return std::nullopt;  // more than 64 bits
      value |= static_cast<std::uint64_t>(byte & 0x7f) << shift;
      if ((byte & 0x80) == 0) return value;
    }
    return std::nullopt;
  }
  std::optional<std::int64_t> signedValue() {
    const auto value = varint();
    if (!value) return std::nullopt;
    return focusRunUnZigZag(*value);
  }
  std::optional<int> smallSigned() {
    const auto value = signedValue();
    if (!value || *value < std::numeric_limits<int>::min() || *value > std::numeric_limits<int>::max())
      return std::nullopt;
    return static_cast<int>(*value);
  }
  std::size_t remaining() const { return bytes_.size() - at_; }

 private:
  std::span<const std::uint8_t> bytes_;
  std::size_t at_ = 0;
};

}  // namespace

std::string cutKey(const Calendar& calendar) {
  UErrorCode status = U_ZERO_ERROR;
  const char* rules = icu::TimeZone::getTZDataVersion(status);
  return calendar.zoneIdentifier() + "|" + (U_SUCCESS(status) && rules ? rules : "?") + "|" +
         std::to_string(kFocusRunRecordVersion) + "." + std::to_string(focusRunWorkTypeDigest());
}

std::vector<std::uint8_t> encode(const CraftFocusDayRuns& runs) {
  std::vector<std::uint8_t> out;
  out.reserve(1 + runs.runs.size() * 12 + runs.types.size() * 5);
  out.push_back(kFocusRunRecordVersion);
  putFocusRunVarint(out, runs.runs.size());
  std::uint64_t previousStart = 0;
  for (const CraftFocusDayRuns::Run& run : runs.runs) {
    // Differences wrap as unsigned numbers, so any instants come back exactly.
    const auto start = static_cast<std::uint64_t>(run.start);
    putFocusRunVarint(out, focusRunZigZag(static_cast<std::int64_t>(start - previousStart)));
    putFocusRunVarint(out,
                      focusRunZigZag(static_cast<std::int64_t>(static_cast<std::uint64_t>(run.end) - start)));
    previousStart = start;
    putFocusRunVarint(out, focusRunZigZag(run.ms));
    putFocusRunVarint(out, focusRunZigZag(run.weekday));
    putFocusRunVarint(out, focusRunZigZag(run.hour));
    putFocusRunVarint(out, run.typeCount);
    for (std::uint32_t i = run.firstType; i < run.firstType + run.typeCount; ++i) {
      putFocusRunVarint(out, static_cast<std::uint64_t>(runs.types[i].first));
      putFocusRunVarint(out, focusRunZigZag(runs.types[i].second));
    }
  }
  return out;
}

std::optional<CraftFocusDayRuns> decode(std::span<const std::uint8_t> bytes, std::int64_t revision) {
  CraftFocusDayRuns out;
  if (!decode(bytes, revision, out)) return std::nullopt;
  return out;
}

bool decode(std::span<const std::uint8_t> bytes, std::int64_t revision, CraftFocusDayRuns& out) {
  if (bytes.empty() || bytes.front() != kFocusRunRecordVersion) return false;
  FocusRunRecordReader reader(bytes.subspan(1));
  const auto count = reader.varint();
  // Every run takes at least six bytes.
  if (!count || *count > reader.remaining() / 6) return false;
  out.revision = revision;
  out.runs.clear();
  out.types.clear();
  out.runs.reserve(static_cast<std::size_t>(*count));
  std::uint64_t previousStart = 0;
  for (std::uint64_t i = 0; i < *count; ++i) {
    const auto startStep = reader.signedValue();
    const auto length = reader.signedValue();
    const auto ms = reader.signedValue();
    const auto weekday = reader.smallSigned();
    const auto hour = reader.smallSigned();
    const auto typeCount = reader.varint();
    if (!startStep || !length || !ms || !weekday || !hour || !typeCount || *typeCount > kWorkTypeCount)
      return false;
    CraftFocusDayRuns::Run run;
    const std::uint64_t start = previousStart + static_cast<std::uint64_t>(*startStep);
    previousStart = start;
    run.start = static_cast<std::int64_t>(start);
    run.end = static_cast<std::int64_t>(start + static_cast<std::uint64_t>(*length));
    run.ms = *ms;
    run.weekday = *weekday;
    run.hour = *hour;
    run.firstType = static_cast<std::uint32_t>(out.types.size());
    run.typeCount = static_cast<std::uint32_t>(*typeCount);
    for (std::uint64_t t = 0; t < *typeCount; ++t) {
      const auto type = reader.varint();
      const auto typeMs = reader.signedValue();
      if (!type || *type >= kWorkTypeCount || !typeMs) return false;
      // Ascending, as they are cut.
      if (t > 0 && static_cast<std::uint64_t>(out.types.back().first) >= *type) return false;
      out.types.emplace_back(static_cast<WorkType>(*type), *typeMs);
    }
    out.runs.push_back(run);
  }
  return reader.remaining() == 0;
}

void save(Connection& write, std::string_view day, const CraftFocusDayRuns& runs, std::string_view key) {
  const auto bytes = encode(runs);
  write.run(kFocusRunSaveSql, sqlArguments(key, Blob{bytes}, day, runs.revision));
}

std::size_t storeMissing(Connection& write, const Calendar& calendar, std::size_t maxDays) {
  if (maxDays == 0) return 0;
  const std::string key = cutKey(calendar);
  std::vector<std::pair<std::string, std::int64_t>> days;
  write.forEach(kFocusRunMissingDaysSql,
                sqlArguments(key, static_cast<std::int64_t>(std::min<std::size_t>(maxDays, INT64_MAX))),
                [&](const Row& row) {
                  bool wrongType = false;
                  const auto day = row.textViewIfText(0, wrongType);
                  const auto revision = row.int64IfInteger(1, wrongType);
                  if (day && revision) days.emplace_back(std::string(*day), *revision);
                });
  CraftFocusRunCutter cutter(calendar);
  CraftFocusDayRuns runs;
  for (const auto& [day, revision] : days) {
    cutter.cut(write, day, runs);
    runs.revision = revision;
    save(write, day, runs, key);
  }
  return days.size();
}

}  // namespace orlune::CraftFocusRunStore
