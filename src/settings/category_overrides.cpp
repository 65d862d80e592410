#include "settings/category_overrides.h"

#include <nlohmann/json.hpp>

#include "base/json_text.h"
#include "base/unicode_text.h"
#include "database/sql/connection.h"
#include "database/sql/database_queue.h"
#include "settings/meta_store.h"

namespace orlune {
namespace {

using nlohmann::ordered_json;

// nullopt when the member is present but not an object of strings.
std::optional<std::map<std::string, std::string>> decodeMember(const ordered_json& object, const char* name) {
  std::map<std::string, std::string> out;
  const auto it = object.find(name);
  if (it == object.end() || it->is_null()) return out;
  if (!it->is_object()) return std::nullopt;
  for (const auto& [key, value] : it->items()) {
    if (!value.is_string()) return std::nullopt;
    out[key] = value.get<std::string>();
  }
  return out;
}

ordered_json encodeMember(const std::map<std::string, std::string>& map) {
  ordered_json out = ordered_json::object();
  for (const auto& [key, value] : map) {
    if (!isValidUtf8(key) || !isValidUtf8(value)) {
      throw MetaStoreFailure(MetaStoreError::categoryOverridesEncodingFailed,
                             "category overrides are not UTF-8 text");
    }
    out[key] = value;
  }
  return out;
}

}  // namespace

std::optional<CategoryOverrides> decodeCategoryOverrides(std::string_view text) {
  const auto value = parseJson(text);
  if (!value || !value->is_object()) return std::nullopt;
  auto apps = decodeMember(*value, "apps");
  auto sites = decodeMember(*value, "sites");
  if (!apps || !sites) return std::nullopt;
  return CategoryOverrides{std::move(*apps), std::move(*sites)};
}

std::string encodeCategoryOverrides(const CategoryOverrides& overrides) {
  ordered_json object = ordered_json::object();
  object["apps"] = encodeMember(overrides.apps);
  object["sites"] = encodeMember(overrides.sites);
  return dumpCompact(object, /*escapeSlash=*/true);
}

CategoryOverrides readCategoryOverrides(Connection& db) {
  const std::optional<std::string> stored = MetaStore::value(MetaKey::categoryOverrides, db);
  if (!stored) return {};
  return decodeCategoryOverrides(*stored).value_or(CategoryOverrides{});
}

CategoryOverrides readCategoryOverrides(const MetaStore& meta) {
  return meta.database().read([](Connection& db) { return readCategoryOverrides(db); });
}

void writeCategoryOverrides(Connection& db, const CategoryOverrides& overrides) {
  MetaStore::setValue(MetaKey::categoryOverrides, encodeCategoryOverrides(overrides), db);
}

void writeCategoryOverrides(const MetaStore& meta, const CategoryOverrides& overrides) {
  const std::string encoded = encodeCategoryOverrides(overrides);
  meta.database().write(
      [&](Connection& db) { MetaStore::setValue(MetaKey::categoryOverrides, encoded, db); });
}

CategoryMapping normalizedCategoryOverrides(const CategoryOverrides& overrides) {
  return CategoryMapping{CategoryMapping::normalizedOverrides(overrides.apps),
                         CategoryMapping::normalizedOverrides(overrides.sites)};
}

CategoryMapping loadCategoryOverrides(Connection& db) {
  try {
    return normalizedCategoryOverrides(readCategoryOverrides(db));
  } catch (const SqlError&) {
    return CategoryMapping::empty();
  } catch (const DecodingError&) {
    return CategoryMapping::empty();
  }
}

CategoryMapping readCategoryMapping(const MetaStore& meta) {
  try {
    return CategoryMapping::withOverrides(normalizedCategoryOverrides(readCategoryOverrides(meta)));
  } catch (const SqlError&) {
    return CategoryMapping::withOverrides(CategoryMapping::empty());
  } catch (const DecodingError&) {
    return CategoryMapping::withOverrides(CategoryMapping::empty());
  }
}

}  // namespace orlune
