#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/streams/designation.h"

namespace orlune {

class Connection;
class Row;

// Every designation the user gave a web site, an application or a calendar,
// and the personal folders (a document inside one is personal).
struct DesignationOverrides {
  // What an override is about, and the key it is stored under: the site
  // domain as blocks record it, the bundle identifier, the calendar id.
  enum class Kind : std::uint8_t { site, app, calendar };

  std::map<std::string, Designation> sites;
  std::map<std::string, Designation> apps;
  std::map<std::string, Designation> calendars;
  std::vector<std::string> personalFolders;  // absolute paths, kept sorted

  bool operator==(const DesignationOverrides&) const = default;

  // No override and no folder.
  static const DesignationOverrides& empty();

  // Every stored override and the personal folders (an absent or undecodable
  // folder list reads as empty). Throws the database error, and DecodingError
  // for a row that cannot be read.
  static DesignationOverrides load(Connection& db);
};

std::string_view designationKindRawValue(DesignationOverrides::Kind kind);
std::optional<DesignationOverrides::Kind> designationKindFromRawValue(std::string_view raw);

// One row of `designation_overrides`; one per kind and key.
struct DesignationOverrideRow {
  static constexpr std::string_view databaseTableName = "designation_overrides";

  DesignationOverrides::Kind kind = DesignationOverrides::Kind::site;
  std::string key;
  Designation designation = Designation::work;
  std::int64_t updatedAt = 0;  // epoch ms of the last change

  bool operator==(const DesignationOverrideRow&) const = default;

  // Throws DecodingError for a missing column or an unknown kind or
  // designation.
  static DesignationOverrideRow decode(const Row& row);
  // Every row, by kind and key.
  static std::vector<DesignationOverrideRow> fetchAll(Connection& db);
  // Inserts the row, or updates the one with the same kind and key.
  void save(Connection& db) const;
  // Deletes the row of kind and key; true when there was one.
  static bool deleteRow(DesignationOverrides::Kind kind, std::string_view key, Connection& db);
};

}  // namespace orlune
