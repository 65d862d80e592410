#include "services/public_suffix_list.h"

#include <unicode/uidna.h>

#include <fstream>
#include <sstream>
#include <vector>

#include "base/unicode_text.h"

namespace orlune {

namespace {

constexpr std::uintmax_t kMaxListBytes = 16u << 20;

// A name longer than DNS allows (one trailing full stop aside) is no host:
// it is refused before any rule is looked up, so the label walk stays short.
bool exceedsHostNameLength(std::string_view host) {
  if (!host.empty() && host.back() == '.') host.remove_suffix(1);
  return host.size() > kMaxHostNameBytes;
}

std::vector<std::string> labelsOf(std::string_view text) {
  std::vector<std::string> labels;
  std::size_t start = 0;
  while (start <= text.size()) {
    auto dot = text.find('.', start);
    auto label = text.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
    if (!label.empty()) labels.emplace_back(label);
    if (dot == std::string_view::npos) break;
    start = dot + 1;
  }
  return labels;
}

std::string joined(const std::vector<std::string>& labels, std::size_t from) {
  std::string out;
  for (std::size_t i = from; i < labels.size(); ++i) {
    if (i > from) out += '.';
    out += labels[i];
  }
  return out;
}

bool isAscii(std::string_view text) {
  for (char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

// The ASCII (punycode) form of an internationalised rule, as hosts arrive.
std::optional<std::string> asciiForm(const std::string& rule, const UIDNA* idna) {
  if (idna == nullptr || isAscii(rule)) return std::nullopt;
  char buffer[512];
  UIDNAInfo info = UIDNA_INFO_INITIALIZER;
  UErrorCode status = U_ZERO_ERROR;
  int32_t length = uidna_nameToASCII_UTF8(idna, rule.data(), static_cast<int32_t>(rule.size()), buffer,
                                          sizeof buffer, &info, &status);
  if (U_FAILURE(status) || info.errors != 0 || length <= 0 || length >= static_cast<int32_t>(sizeof buffer)) {
    return std::nullopt;
  }
  return std::string(buffer, static_cast<std::size_t>(length));
}

void insertRule(std::unordered_set<std::string>& set, std::string rule, const UIDNA* idna) {
  if (auto ascii = asciiForm(rule, idna)) set.insert(std::move(*ascii));
  set.insert(std::move(rule));
}

}  // namespace

PublicSuffixRules parsePublicSuffixRules(std::string_view text) {
  PublicSuffixRules rules;
  UErrorCode status = U_ZERO_ERROR;
  UIDNA* idna = uidna_openUTS46(UIDNA_NONTRANSITIONAL_TO_ASCII, &status);
  if (U_FAILURE(status)) idna = nullptr;
  std::size_t start = 0;
  while (start <= text.size()) {
    auto newline = text.find('\n', start);
    std::string_view line =
        text.substr(start, newline == std::string_view::npos ? std::string_view::npos : newline - start);
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) line.remove_suffix(1);
    if (!line.empty() && line.rfind("//", 0) != 0) {
      std::string rule = toLowercase(line);
      if (rule.front() == '!') {
        insertRule(rules.exceptions, rule.substr(1), idna);
      } else if (rule.rfind("*.", 0) == 0) {
        insertRule(rules.wildcards, rule.substr(2), idna);
      } else {
        insertRule(rules.exact, std::move(rule), idna);
      }
    }
    if (newline == std::string_view::npos) break;
    start = newline + 1;
  }
  if (idna != nullptr) uidna_close(idna);
  return rules;
}

std::optional<PublicSuffixRules> loadPublicSuffixRules(const std::filesystem::path& path) {
  std::error_code error;
  const auto size = std::filesystem::file_size(path, error);
  if (error || size > kMaxListBytes) return std::nullopt;
  std::ifstream file(path, std::ios::binary);
  if (!file) return std::nullopt;
  std::ostringstream content;
  content << file.rdbuf();
  if (file.bad()) return std::nullopt;
  const std::string text = content.str();
  if (sanitizeUtf8(text) != text) return std::nullopt;  // not UTF-8
  return parsePublicSuffixRules(text);
}

std::optional<std::string> publicSuffix(std::string_view host, const PublicSuffixRules& rules) {
  if (exceedsHostNameLength(host)) return std::nullopt;
  const auto labels = labelsOf(toLowercase(host));
  if (labels.empty()) return std::nullopt;
  const std::size_t n = labels.size();
  for (std::size_t i = 0; i < n; ++i) {
    if (rules.exceptions.count(joined(labels, i)) > 0) return joined(labels, i + 1);
  }
  std::size_t best = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const std::size_t k = n - i;
    if (rules.exact.count(joined(labels, i)) > 0) {
      best = std::max(best, k);
    } else if (k >= 2 && rules.wildcards.count(joined(labels, i + 1)) > 0) {
      best = std::max(best, k);
    }
  }
  if (best == 0) return labels.back();
  return joined(labels, n - best);
}

std::optional<std::string> registrableDomain(std::string_view host, const PublicSuffixRules& rules) {
  if (exceedsHostNameLength(host)) return std::nullopt;
  const std::string lowered = toLowercase(host);
  auto suffix = publicSuffix(lowered, rules);
  if (!suffix) return std::nullopt;
  const auto hostLabels = labelsOf(lowered);
  const auto suffixLabels = labelsOf(*suffix);
  if (suffixLabels.size() >= hostLabels.size()) return std::nullopt;
  return joined(hostLabels, hostLabels.size() - suffixLabels.size() - 1);
}

const std::optional<PublicSuffixRules>& PublicSuffixList::rules() const {
  std::call_once(once_, [this] { rules_ = loadPublicSuffixRules(path_); });
  return rules_;
}

std::optional<std::string> PublicSuffixList::registrableDomain(std::string_view host) const {
  const auto& loaded = rules();
  if (!loaded) return std::nullopt;
  return orlune::registrableDomain(host, *loaded);
}

std::function<std::optional<std::string>(std::string_view)> defaultRegistrableDomain(
    std::filesystem::path path) {
  auto list = std::make_shared<PublicSuffixList>(std::move(path));
  return [list](std::string_view host) { return list->registrableDomain(host); };
}

}  // namespace orlune
