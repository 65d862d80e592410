#include "database/records/site_identity.h"

#include "database/sql/row.h"

namespace orlune {

SiteIdentity SiteIdentity::decode(const Row& row) {
  SiteIdentity s;
  s.domain = row.text("domain");
  s.name = row.optionalText("name");
  s.iconPath = row.optionalText("icon_path");
  s.iconSource = row.optionalText("icon_source");
  s.category = row.optionalText("category");
  s.categorySource = row.optionalText("category_source");
  s.categoryResolved = row.boolean("category_resolved");
  s.resolved = row.boolean("resolved");
  s.updatedAt = row.int64("updated_at");
  return s;
}

RecordColumns SiteIdentity::encode() const {
  RecordColumns c;
  c.add("domain", domain)
      .add("name", name)
      .add("icon_path", iconPath)
      .add("icon_source", iconSource)
      .add("category", category)
      .add("category_source", categorySource)
      .add("category_resolved", categoryResolved)
      .add("resolved", resolved)
      .add("updated_at", updatedAt);
  return c;
}

SiteIdentity applySiteIdentityPatchTo(const std::optional<SiteIdentity>& stored, std::string_view domain,
                                      const SiteIdentityPatch& patch, std::int64_t writeTimeMs) {
  SiteIdentity s = stored ? *stored : SiteIdentity{};
  if (!stored) s.domain = std::string(domain);
  if (patch.name) s.name = patch.name;
  if (patch.iconPath) s.iconPath = patch.iconPath;
  if (patch.iconSource) s.iconSource = patch.iconSource;
  if (patch.resolved == true) s.resolved = true;
  if (patch.category.isSet) {
    s.category = patch.category.payload;
    s.categoryResolved = true;
  }
  if (patch.categorySource) {
    s.categorySource = patch.categorySource;
    s.categoryResolved = true;
  }
  if (patch.categoryResolved == true) s.categoryResolved = true;
  s.updatedAt = writeTimeMs;
  return s;
}

}  // namespace orlune
