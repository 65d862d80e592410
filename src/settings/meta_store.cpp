#include "settings/meta_store.h"

#include "database/meta_table.h"
#include "database/sql/connection.h"
#include "database/sql/database_queue.h"
#include "settings/meta_json.h"
#include "settings/meta_text.h"

namespace orlune {

std::optional<std::string> MetaStore::value(Key key, Connection& db) {
  return readMetaValue(db, metaKeyText(key));
}

void MetaStore::setValue(Key key, const std::optional<std::string>& value, Connection& db) {
  if (value) {
    upsertMetaValue(db, metaKeyText(key), *value);
  } else {
    deleteMetaValue(db, metaKeyText(key));
  }
}

std::optional<std::string> MetaStore::read(Key key) const {
  return database_->read([&](Connection& db) { return value(key, db); });
}

void MetaStore::write(Key key, const std::optional<std::string>& text) const {
  database_->write([&](Connection& db) { setValue(key, text, db); });
}

bool MetaStore::flag(Key key) const { return readMetaFlag(read(key)); }

bool MetaStore::loginConfigured() const {
  const auto text = read(Key::loginConfigured);
  return text && !text->empty();
}

std::optional<std::int64_t> MetaStore::optionalInt(Key key) const { return readMetaInteger(read(key)); }

std::optional<CaptureStopState> MetaStore::captureStopState() const {
  const auto text = read(Key::captureStopCause);
  if (!text) return std::nullopt;
  if (*text == "running") return CaptureStopState::runningState();
  if (auto cause = unobservedCauseFromRaw(*text)) return CaptureStopState::stopped(*cause);
  return std::nullopt;
}

std::optional<std::set<std::string>> MetaStore::excludedBundleIDs() const {
  const auto text = read(Key::excludedBundleIDs);
  if (!text) return std::nullopt;
  auto values = decodeMetaStringArray(*text);
  if (!values) return std::nullopt;
  return std::set<std::string>(values->begin(), values->end());
}

std::optional<std::map<std::string, double>> MetaStore::excludedAppAddedAt() const {
  const auto text = read(Key::excludedAppAddedAt);
  if (!text) return std::nullopt;
  return decodeMetaNumberObject(*text);
}

AppearanceTheme MetaStore::appearanceTheme() const {
  const auto text = read(Key::appearanceTheme);
  if (!text) return kDefaultAppearanceTheme;
  return appearanceThemeFromText(*text).value_or(kDefaultAppearanceTheme);
}

HighlightColor MetaStore::highlightColor() const {
  const auto text = read(Key::highlightColor);
  if (!text) return kDefaultHighlightColor;
  return highlightColorFromText(*text).value_or(kDefaultHighlightColor);
}

void MetaStore::setExcludedBundleIDs(const std::set<std::string>& bundleIDs) const {
  // A std::set iterates in ascending order.
  write(Key::excludedBundleIDs, encodeMetaStringArray({bundleIDs.begin(), bundleIDs.end()}));
}

void MetaStore::setExcludedAppAddedAt(const std::map<std::string, double>& addedAtMs) const {
  write(Key::excludedAppAddedAt, encodeMetaWholeNumberObject(addedAtMs));
}

void MetaStore::setCraftCalendarFilter(const std::set<std::string>& hiddenCalendars,
                                       bool showsReminders) const {
  const std::string encoded = encodeMetaStringArray({hiddenCalendars.begin(), hiddenCalendars.end()});
  database_->write([&](Connection& db) {
    setValue(Key::craftHiddenCalendars,
             hiddenCalendars.empty() ? std::nullopt : std::optional<std::string>(encoded), db);
    setValue(Key::craftHidesReminders, showsReminders ? std::nullopt : std::optional<std::string>("1"), db);
  });
}

void MetaStore::setAppearanceTheme(AppearanceTheme theme) const {
  write(Key::appearanceTheme, std::string(appearanceThemeText(theme)));
}

void MetaStore::setHighlightColor(HighlightColor color) const {
  write(Key::highlightColor, std::string(highlightColorText(color)));
}

std::int64_t MetaStore::int64(Key key, Connection& db) { return readMetaInteger(value(key, db)).value_or(0); }

std::optional<std::int64_t> MetaStore::observationRecordSince(Connection& db) {
  return readMetaInteger(value(Key::observationRecordSince, db));
}

std::vector<std::string> MetaStore::personalFolders(Connection& db) {
  const auto text = value(Key::personalFolders, db);
  if (!text) return {};
  return decodeMetaStringArray(*text).value_or(std::vector<std::string>{});
}

void MetaStore::setPersonalFolders(const std::vector<std::string>& folders, Connection& db) {
  if (folders.empty()) {
    setValue(Key::personalFolders, std::nullopt, db);
    return;
  }
  setValue(Key::personalFolders, encodeMetaStringArray(folders), db);
}

MetaStore::CraftCalendarFilter MetaStore::craftCalendarFilter(Connection& db) {
  CraftCalendarFilter filter;
  if (const auto text = value(Key::craftHiddenCalendars, db)) {
    if (auto values = decodeMetaStringArray(*text)) {
      filter.hiddenCalendars = std::set<std::string>(values->begin(), values->end());
    }
  }
  filter.showsReminders = !readMetaFlag(value(Key::craftHidesReminders, db));
  return filter;
}

void MetaStore::markLegacyJournalAdopted(Connection& db) {
  setValue(Key::legacyJournalAdopted, std::string("1"), db);
}

}  // namespace orlune
