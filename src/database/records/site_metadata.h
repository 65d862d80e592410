#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "database/records/record_columns.h"

namespace orlune {

class Row;

// The page fields fetched from a site's page, before they are cut to their
// stored lengths.
struct FetchedPageFields {
  std::string title;
  std::string description;
  std::string keywords;
  std::string ogType;
  std::string ogSiteName;
  std::string applicationName;
  std::vector<std::string> structuredDataTypes;
  bool operator==(const FetchedPageFields&) const = default;
};

// Metadata of a site's home page (a row of `site_metadata`, keyed by domain).
struct SiteMetadata {
  static constexpr std::string_view databaseTableName = "site_metadata";
  static constexpr std::size_t kShortTextLimit = 300;  // characters
  static constexpr std::size_t kLongTextLimit = 1000;  // characters
  static constexpr std::size_t kStructuredTypeLimit = 20;

  std::string domain;
  std::string title;
  std::string description;
  std::string keywords;
  std::string ogType;
  std::string ogSiteName;
  std::string applicationName;
  std::vector<std::string> structuredDataTypes;
  bool fetchSucceeded = false;
  std::int64_t fetchedAt = 0;
  std::int64_t fetchAttempts = 0;

  bool operator==(const SiteMetadata&) const = default;

  // Cuts the fetched texts to their limits in user-perceived characters and
  // the type list to its first 20 entries; without fields every text and the
  // list are empty and fetchSucceeded is false. Cannot fail.
  static SiteMetadata make(std::string domain, const std::optional<FetchedPageFields>& fields,
                           std::int64_t fetchedAt, std::int64_t fetchAttempts);

  // Throws DecodingError for a missing or NULL column, or a type list that is
  // not a JSON array of strings.
  static SiteMetadata decode(const Row& row);
  RecordColumns encode() const;
};

// The same metadata for one page of a site (a row of `page_metadata`, keyed by
// domain and path), with the category filed for the page.
struct PageMetadata {
  static constexpr std::string_view databaseTableName = "page_metadata";

  std::string domain;
  std::string path;
  std::string title;
  std::string description;
  std::string keywords;
  std::string ogType;
  std::string ogSiteName;
  std::string applicationName;
  std::vector<std::string> structuredDataTypes;
  bool fetchSucceeded = false;
  std::optional<std::string> category;
  std::optional<std::string> categorySource;
  std::int64_t fetchedAt = 0;

  bool operator==(const PageMetadata&) const = default;

  static PageMetadata decode(const Row& row);
  RecordColumns encode() const;
};

}  // namespace orlune
