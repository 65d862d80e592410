#include <nlohmann/json.hpp>
#include <set>

#include "base/bounded_json_parse.h"
#include "base/unicode_text.h"
#include "model/sites/html_scanner.h"
#include "model/sites/site_meta_bag.h"

namespace orlune {

namespace {

using Json = nlohmann::json;

// JSON-LD blocks nested deeper than this are cut while parsing; the type
// walk stops at kMaxStructuredDataDepth anyway.
constexpr std::size_t kParseDepthLimit = SiteMetaBag::kMaxStructuredDataDepth + 2;
constexpr std::size_t kMaxTypeNameLength = 64;

bool isTypeName(std::string_view text) {
  if (text.empty() || text.size() > kMaxTypeNameLength) return false;
  auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
  if (!letter(text.front())) return false;
  for (char c : text) {
    if (!letter(c) && !(c >= '0' && c <= '9')) return false;
  }
  return true;
}

bool startsWithAsciiFolded(std::string_view text, std::string_view prefix) {
  return html_scanner::findIgnoringCase(text.substr(0, prefix.size()), prefix) == 0;
}

class TypeCollector {
 public:
  void collect(const Json& value, int depth) {
    if (depth > SiteMetaBag::kMaxStructuredDataDepth || full()) return;
    if (value.is_object()) {
      if (auto type = value.find("@type"); type != value.end()) {
        if (type->is_string()) {
          add(type->get_ref<const std::string&>());
        } else if (type->is_array()) {
          for (const auto& element : *type) {
            if (full()) break;
            if (element.is_string()) add(element.get_ref<const std::string&>());
          }
        }
      }
      for (auto it = value.begin(); it != value.end(); ++it) {  // keys in ascending order
        if (it.key() == "@type") continue;
        collect(it.value(), depth + 1);
      }
    } else if (value.is_array()) {
      for (const auto& element : value) collect(element, depth + 1);
    }
  }

  std::vector<std::string> take() { return std::move(types_); }

 private:
  bool full() const { return types_.size() >= SiteMetaBag::kMaxStructuredDataTypes; }

  void add(std::string_view raw) {
    if (full()) return;
    std::string name = trimWhitespaceAndNewlines(raw);
    for (std::string_view prefix : {"https://schema.org/", "http://schema.org/", "schema:"}) {
      if (startsWithAsciiFolded(name, prefix)) {
        name.erase(0, prefix.size());
        break;
      }
    }
    if (!isTypeName(name) || !seen_.insert(name).second) return;
    types_.push_back(std::move(name));
  }

  std::vector<std::string> types_;
  std::set<std::string> seen_;
};

std::string_view trimmedBlock(std::string_view text) {
  std::size_t begin = 0;
  std::size_t end = text.size();
  std::size_t length = 0;
  while (begin < end && html_scanner::isPatternSpace(text, begin, length)) begin += length;
  while (end > begin) {
    // Step back over one UTF-8 sequence and test it.
    std::size_t start = end - 1;
    while (start > begin && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) --start;
    if (!html_scanner::isPatternSpace(text, start, length) || start + length != end) break;
    end = start;
  }
  return text.substr(begin, end - begin);
}

}  // namespace

std::vector<std::string> SiteMetaBag::parseStructuredDataTypes(std::string_view html) {
  TypeCollector collector;
  html_scanner::forEachJsonLdBlock(html, [&](std::string_view block) {
    std::string_view text = trimmedBlock(block);
    constexpr std::string_view kOpen = "<![CDATA[";
    constexpr std::string_view kClose = "]]>";
    if (text.size() >= kOpen.size() + kClose.size() && text.substr(0, kOpen.size()) == kOpen &&
        text.substr(text.size() - kClose.size()) == kClose) {
      text = text.substr(kOpen.size(), text.size() - kOpen.size() - kClose.size());
    }
    // Values nested too deep are dropped while parsing, so a hostile block
    // costs neither a deep tree nor a deep walk.
    const auto value = parseBoundedJson<Json>(text, kParseDepthLimit, JsonDepthRule::dropDeeperValues);
    if (!value) return;
    collector.collect(*value, 0);
  });
  return collector.take();
}

}  // namespace orlune
