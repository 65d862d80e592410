#pragma once

#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace orlune {

class Connection;

// Plain access to the key/value `meta` table, inside a read or write the
// caller already holds. Typed keys live in the settings area's MetaStore.
std::optional<std::string> readMetaValue(Connection& connection, std::string_view key);
void upsertMetaValue(Connection& connection, std::string_view key, std::string_view value);
void deleteMetaValue(Connection& connection, std::string_view key);

// A set of texts without commas (day keys) stored under one key, joined by
// commas; an empty set deletes the key.
std::set<std::string> readMetaTextSet(Connection& connection, std::string_view key);
void storeMetaTextSet(Connection& connection, std::string_view key, const std::set<std::string>& texts);

}  // namespace orlune
