#include "services/usage/usage_screen_opens.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <nlohmann/json.hpp>

#include "base/json_text.h"
#include "services/usage/usage_sharing.h"
#include "settings/meta_store.h"

namespace orlune {

bool readUsageSharing(Connection& db) {
  return usageSharingOn(MetaStore::value(MetaKey::analyticsEnabled, db));
}

namespace {

// A whole number that fits 64 bits; nullopt for anything else.
std::optional<std::int64_t> wholeNumber(const nlohmann::ordered_json& value) {
  if (value.is_number_integer()) {
    if (value.is_number_unsigned() && value.get<std::uint64_t>() > static_cast<std::uint64_t>(INT64_MAX)) {
      return std::nullopt;
    }
    return value.get<std::int64_t>();
  }
  if (value.is_number_float()) {
    const double d = value.get<double>();
    if (!std::isfinite(d) || d != std::trunc(d) || std::fabs(d) >= 9.2e18) return std::nullopt;
    return static_cast<std::int64_t>(d);
  }
  return std::nullopt;
}

}  // namespace

ScreenOpenCounts screenOpens(Connection& db) {
  std::optional<std::string> text;
  try {
    text = MetaStore::value(MetaKey::usageScreenOpens, db);
  } catch (const std::exception&) {
    return {};
  }
  if (!text) return {};
  const auto json = parseJson(*text);
  if (!json || !json->is_object()) return {};
  ScreenOpenCounts out;
  for (const auto& [name, value] : json->items()) {
    const auto count = wholeNumber(value);
    if (!count) return {};  // one member of the wrong type spoils the whole object
    const auto screen = usageScreenFromText(name);
    if (!screen || *count <= 0) continue;
    out[*screen] = std::min(*count, kMaxScreenOpens);
  }
  return out;
}

void setScreenOpens(const ScreenOpenCounts& counts, Connection& db) {
  if (counts.empty()) {
    MetaStore::setValue(MetaKey::usageScreenOpens, std::nullopt, db);
    return;
  }
  std::map<std::string, std::int64_t> sorted;
  for (const auto& [screen, count] : counts) sorted[std::string(usageScreenText(screen))] = count;
  nlohmann::ordered_json object = nlohmann::ordered_json::object();
  for (const auto& [name, count] : sorted) object[name] = count;
  MetaStore::setValue(MetaKey::usageScreenOpens, dumpCompact(object), db);
}

void recordScreenOpen(UsageScreen screen, Connection& db) {
  if (!readUsageSharing(db)) return;
  ScreenOpenCounts counts = screenOpens(db);
  counts[screen] = std::min(counts[screen] + 1, kMaxScreenOpens);
  setScreenOpens(counts, db);
}

void markUsageReportSent(const ScreenOpenCounts& reported, const std::string& day, Connection& db) {
  ScreenOpenCounts counts = screenOpens(db);
  for (const auto& [screen, count] : reported) {
    counts[screen] = std::max<std::int64_t>(counts[screen] - count, 0);
  }
  std::erase_if(counts, [](const auto& entry) { return entry.second == 0; });
  setScreenOpens(counts, db);
  MetaStore::setValue(MetaKey::usageReportSentDay, day, db);
}

}  // namespace orlune
