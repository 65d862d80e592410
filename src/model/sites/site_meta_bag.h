#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "database/records/site_metadata.h"

namespace orlune {

// What a web page says about itself: its title, description and keyword meta
// tags, Open Graph type and site name, application name, and the
// structured-data types its JSON-LD blocks declare (at most 20, distinct, in
// the order found). A missing text is empty.
struct SiteMetaBag {
  static constexpr std::size_t kMaxStructuredDataTypes = 20;
  static constexpr int kMaxStructuredDataDepth = 31;

  std::string title;
  std::string description;
  std::string keywords;
  std::string ogType;
  std::string ogSiteName;
  std::string applicationName;
  std::vector<std::string> structuredDataTypes;

  bool operator==(const SiteMetaBag&) const = default;

  // Reads the bag from a page's text. Pure, any thread, never fails: a
  // malformed page contributes what can be read. The texts are valid UTF-8
  // (invalid bytes become U+FFFD).
  static SiteMetaBag parse(std::string_view html);

  // The structured-data type names of the page's JSON-LD blocks. Blocks that
  // do not parse are skipped.
  static std::vector<std::string> parseStructuredDataTypes(std::string_view html);

  // The bag as stored metadata reads it back.
  static SiteMetaBag fromStored(const SiteMetadata& metadata);
  FetchedPageFields fields() const;
};

// The same as SiteMetaBag::parseStructuredDataTypes.
inline std::vector<std::string> extractStructuredDataTypes(std::string_view html) {
  return SiteMetaBag::parseStructuredDataTypes(html);
}

}  // namespace orlune
