#include "model/streams/designation_overrides.h"

#include "database/sql/connection.h"
#include "settings/meta_store.h"

namespace orlune {

std::string_view designationKindRawValue(DesignationOverrides::Kind kind) {
  switch (kind) {
    case DesignationOverrides::Kind::site:
      return "site";
    case DesignationOverrides::Kind::app:
      return "app";
    case DesignationOverrides::Kind::calendar:
      return "calendar";
  }
  return "site";
}

std::optional<DesignationOverrides::Kind> designationKindFromRawValue(std::string_view raw) {
  if (raw == "site") return DesignationOverrides::Kind::site;
  if (raw == "app") return DesignationOverrides::Kind::app;
  if (raw == "calendar") return DesignationOverrides::Kind::calendar;
  return std::nullopt;
}

const DesignationOverrides& DesignationOverrides::empty() {
  static const DesignationOverrides value;
  return value;
}

DesignationOverrides DesignationOverrides::load(Connection& db) {
  DesignationOverrides out;
  for (const DesignationOverrideRow& row : DesignationOverrideRow::fetchAll(db)) {
    switch (row.kind) {
      case Kind::site:
        out.sites[row.key] = row.designation;
        break;
      case Kind::app:
        out.apps[row.key] = row.designation;
        break;
      case Kind::calendar:
        out.calendars[row.key] = row.designation;
        break;
    }
  }
  out.personalFolders = MetaStore::personalFolders(db);
  return out;
}

DesignationOverrideRow DesignationOverrideRow::decode(const Row& row) {
  DesignationOverrideRow out;
  out.kind = row.enumeration<DesignationOverrides::Kind>("kind", designationKindFromRawValue);
  out.key = row.text("key");
  out.designation = row.enumeration<Designation>("designation", designationFromRawValue);
  out.updatedAt = row.int64("updated_at");
  return out;
}

std::vector<DesignationOverrideRow> DesignationOverrideRow::fetchAll(Connection& db) {
  return db.fetchAll<DesignationOverrideRow>("SELECT * FROM designation_overrides ORDER BY kind, key", {},
                                             &DesignationOverrideRow::decode);
}

void DesignationOverrideRow::save(Connection& db) const {
  db.runWith(
      "INSERT INTO designation_overrides (kind, key, designation, updated_at) VALUES (?, ?, ?, ?)\n"
      "ON CONFLICT(kind, key) DO UPDATE SET designation = excluded.designation, updated_at = "
      "excluded.updated_at",
      designationKindRawValue(kind), key, designationRawValue(designation), updatedAt);
}

bool DesignationOverrideRow::deleteRow(DesignationOverrides::Kind kind, std::string_view key,
                                       Connection& db) {
  db.runWith("DELETE FROM designation_overrides WHERE kind = ? AND key = ?", designationKindRawValue(kind),
             key);
  return db.changes() > 0;
}

}  // namespace orlune
