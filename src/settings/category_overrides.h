#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "things/category_mapping.h"

namespace orlune {

class Connection;
class MetaStore;

// The user's category choices as stored under the meta key
// `categoryOverrides`: {"apps": {key: display name}, "sites": {…}}. Values
// are kept as stored (legacy or unknown names included) until the maps are
// normalised.
struct CategoryOverrides {
  std::map<std::string, std::string> apps;
  std::map<std::string, std::string> sites;

  bool operator==(const CategoryOverrides&) const = default;
};

// The stored form; nullopt for text that is not a JSON object whose "apps"
// and "sites" members (each optional) are objects of strings. Other members
// are ignored.
std::optional<CategoryOverrides> decodeCategoryOverrides(std::string_view text);
// Compact JSON with both members, keys in ascending order. Throws
// MetaStoreFailure (categoryOverridesEncodingFailed) when a key or value is
// not valid UTF-8.
std::string encodeCategoryOverrides(const CategoryOverrides& overrides);

// MetaStore.categoryOverrides: one read; absent or undecodable gives both
// maps empty; database failures are thrown.
CategoryOverrides readCategoryOverrides(const MetaStore& meta);
// The same inside the caller's access.
CategoryOverrides readCategoryOverrides(Connection& db);
// MetaStore.setCategoryOverrides: encodes first (nothing is written when
// that fails), then stores the text in one write.
void writeCategoryOverrides(const MetaStore& meta, const CategoryOverrides& overrides);
void writeCategoryOverrides(Connection& db, const CategoryOverrides& overrides);

// The normalised overrides, both maps. Inside the caller's access; never
// fails: a database failure, a missing and an undecodable value all give
// empty maps.
CategoryMapping loadCategoryOverrides(Connection& db);
CategoryMapping normalizedCategoryOverrides(const CategoryOverrides& overrides);

// The mapping every category lookup of capture uses: the built-in
// application table with the normalised overrides laid over it and the
// normalised site overrides. When the overrides cannot be read: the
// built-in table alone and no sites.
CategoryMapping readCategoryMapping(const MetaStore& meta);

}  // namespace orlune
