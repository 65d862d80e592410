#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "database/records/record_columns.h"

namespace orlune {

class Row;

// What is known of one site (a row of `site_identity`, keyed by domain).
struct SiteIdentity {
  static constexpr std::string_view databaseTableName = "site_identity";

  std::string domain;
  std::optional<std::string> name;
  std::optional<std::string> iconPath;
  std::optional<std::string> iconSource;
  std::optional<std::string> category;
  std::optional<std::string> categorySource;
  bool categoryResolved = false;
  bool resolved = false;
  std::int64_t updatedAt = 0;

  bool operator==(const SiteIdentity&) const = default;

  static SiteIdentity decode(const Row& row);
  RecordColumns encode() const;
};

// A change to the stored category: replace it (an absent payload clears it),
// or leave it.
struct SiteIdentityCategoryPatch {
  static SiteIdentityCategoryPatch set(std::optional<std::string> category) {
    return SiteIdentityCategoryPatch{true, std::move(category)};
  }
  static SiteIdentityCategoryPatch unchanged() { return SiteIdentityCategoryPatch{}; }

  bool isSet = false;
  std::optional<std::string> payload;  // meaningful only when isSet
  bool operator==(const SiteIdentityCategoryPatch&) const = default;
};

// A partial change to a SiteIdentity. Present texts replace; flags only ever
// become true through a patch.
struct SiteIdentityPatch {
  std::optional<std::string> name;
  std::optional<std::string> iconPath;
  std::optional<std::string> iconSource;
  std::optional<bool> resolved;
  SiteIdentityCategoryPatch category = SiteIdentityCategoryPatch::unchanged();
  std::optional<std::string> categorySource;
  std::optional<bool> categoryResolved;
  bool operator==(const SiteIdentityPatch&) const = default;
};

// The identity after applying the patch to the stored row of the domain (or
// to a new identity with both flags false when there is none), with updatedAt
// set to the write time.
SiteIdentity applySiteIdentityPatchTo(const std::optional<SiteIdentity>& stored, std::string_view domain,
                                      const SiteIdentityPatch& patch, std::int64_t writeTimeMs);

}  // namespace orlune
