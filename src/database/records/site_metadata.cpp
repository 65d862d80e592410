#include "database/records/site_metadata.h"

#include <algorithm>

#include "base/json_text.h"
#include "base/unicode_text.h"
#include "database/sql/row.h"
#include "database/sql/sql_error.h"

namespace orlune {

namespace {

std::vector<std::string> decodeTypes(const Row& row) {
  auto list = decodeStringArray(row.text("structured_data_types"));
  if (!list) throw DecodingError("structured_data_types", "not a JSON array of strings");
  return *list;
}

}  // namespace

SiteMetadata SiteMetadata::make(std::string domain, const std::optional<FetchedPageFields>& fields,
                                std::int64_t fetchedAt, std::int64_t fetchAttempts) {
  SiteMetadata m;
  m.domain = std::move(domain);
  m.fetchedAt = fetchedAt;
  m.fetchAttempts = fetchAttempts;
  if (!fields) return m;
  m.title = graphemePrefix(fields->title, kShortTextLimit);
  m.description = graphemePrefix(fields->description, kLongTextLimit);
  m.keywords = graphemePrefix(fields->keywords, kLongTextLimit);
  m.ogType = graphemePrefix(fields->ogType, kShortTextLimit);
  m.ogSiteName = graphemePrefix(fields->ogSiteName, kShortTextLimit);
  m.applicationName = graphemePrefix(fields->applicationName, kShortTextLimit);
  const auto& types = fields->structuredDataTypes;
  m.structuredDataTypes.assign(types.begin(), types.begin() + static_cast<std::ptrdiff_t>(std::min(
                                                                  types.size(), kStructuredTypeLimit)));
  m.fetchSucceeded = true;
  return m;
}

SiteMetadata SiteMetadata::decode(const Row& row) {
  SiteMetadata m;
  m.domain = row.text("domain");
  m.title = row.text("title");
  m.description = row.text("description");
  m.keywords = row.text("keywords");
  m.ogType = row.text("og_type");
  m.ogSiteName = row.text("og_site_name");
  m.applicationName = row.text("application_name");
  m.structuredDataTypes = decodeTypes(row);
  m.fetchSucceeded = row.boolean("fetch_succeeded");
  m.fetchedAt = row.int64("fetched_at");
  m.fetchAttempts = row.int64("fetch_attempts");
  return m;
}

RecordColumns SiteMetadata::encode() const {
  RecordColumns c;
  c.add("domain", domain)
      .add("title", title)
      .add("description", description)
      .add("keywords", keywords)
      .add("og_type", ogType)
      .add("og_site_name", ogSiteName)
      .add("application_name", applicationName)
      .add("structured_data_types", encodeCompactStringArray(structuredDataTypes))
      .add("fetch_succeeded", fetchSucceeded)
      .add("fetched_at", fetchedAt)
      .add("fetch_attempts", fetchAttempts);
  return c;
}

PageMetadata PageMetadata::decode(const Row& row) {
  PageMetadata m;
  m.domain = row.text("domain");
  m.path = row.text("path");
  m.title = row.text("title");
  m.description = row.text("description");
  m.keywords = row.text("keywords");
  m.ogType = row.text("og_type");
  m.ogSiteName = row.text("og_site_name");
  m.applicationName = row.text("application_name");
  m.structuredDataTypes = decodeTypes(row);
  m.fetchSucceeded = row.boolean("fetch_succeeded");
  m.category = row.optionalText("category");
  m.categorySource = row.optionalText("category_source");
  m.fetchedAt = row.int64("fetched_at");
  return m;
}

RecordColumns PageMetadata::encode() const {
  RecordColumns c;
  c.add("domain", domain)
      .add("path", path)
      .add("title", title)
      .add("description", description)
      .add("keywords", keywords)
      .add("og_type", ogType)
      .add("og_site_name", ogSiteName)
      .add("application_name", applicationName)
      .add("structured_data_types", encodeCompactStringArray(structuredDataTypes))
      .add("fetch_succeeded", fetchSucceeded)
      .add("category", category)
      .add("category_source", categorySource)
      .add("fetched_at", fetchedAt);
  return c;
}

}  // namespace orlune
