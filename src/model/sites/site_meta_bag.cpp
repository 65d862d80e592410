#include "model/sites/site_meta_bag.h"

#include "base/unicode_text.h"
#include "model/sites/html_scanner.h"

namespace orlune {

namespace {

std::string lowerMetaAttribute(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

struct MetaTag {
  std::string name;
  std::string property;
  std::string_view content;
};

MetaTag readMetaTag(std::string_view tag) {
  MetaTag meta;
  html_scanner::forEachMetaAttribute(tag, [&](std::string_view attribute, std::string_view value) {
    const std::string key = lowerMetaAttribute(attribute);
    if (key == "name") {
      meta.name = toLowercase(sanitizeUtf8(value));
    } else if (key == "property") {
      meta.property = toLowercase(sanitizeUtf8(value));
    } else if (key == "content") {
      meta.content = value;
    }
  });
  return meta;
}

}  // namespace

SiteMetaBag SiteMetaBag::parse(std::string_view html) {
  SiteMetaBag bag;
  if (auto title = html_scanner::firstTitle(html)) bag.title = sanitizeUtf8(*title);
  html_scanner::forEachMetaTag(html, [&](std::string_view tag) {
    const MetaTag meta = readMetaTag(tag);
    if (meta.content.empty()) return;
    std::string content = sanitizeUtf8(meta.content);
    if (meta.name == "description") {
      bag.description = std::move(content);
    } else if (meta.name == "keywords") {
      bag.keywords = std::move(content);
    } else if (meta.name == "application-name") {
      bag.applicationName = std::move(content);
    } else if (meta.property == "og:type") {
      bag.ogType = std::move(content);
    } else if (meta.property == "og:site_name") {
      bag.ogSiteName = std::move(content);
    } else if (meta.property == "og:description") {
      if (bag.description.empty()) bag.description = std::move(content);
    } else if (meta.property == "og:title") {
      if (bag.title.empty()) bag.title = std::move(content);
    }
  });
  bag.structuredDataTypes = parseStructuredDataTypes(html);
  return bag;
}

SiteMetaBag SiteMetaBag::fromStored(const SiteMetadata& metadata) {
  return SiteMetaBag{
      metadata.title,      metadata.description,     metadata.keywords,           metadata.ogType,
      metadata.ogSiteName, metadata.applicationName, metadata.structuredDataTypes};
}

FetchedPageFields SiteMetaBag::fields() const {
  return FetchedPageFields{title,      description,     keywords,           ogType,
                           ogSiteName, applicationName, structuredDataTypes};
}

}  // namespace orlune
