#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>

namespace orlune {

// The rules of the Public Suffix List, lower case.
struct PublicSuffixRules {
  std::unordered_set<std::string> exact;
  std::unordered_set<std::string> wildcards;   // the rule after "*."
  std::unordered_set<std::string> exceptions;  // the rule after "!"
  bool operator==(const PublicSuffixRules&) const = default;
};

// The list as Debian's publicsuffix package installs it.
inline constexpr std::string_view kDebianPublicSuffixListPath =
    "/usr/share/publicsuffix/public_suffix_list.dat";

// One rule per line; lines trimmed of spaces and tabs; empty and "//" lines
// skipped; "!" lines are exceptions, "*." lines wildcards, the rest exact.
// An internationalised rule is kept as written and in its ASCII (punycode)
// form, since hosts reach the gate in that form.
PublicSuffixRules parsePublicSuffixRules(std::string_view text);
// nullopt when the file is missing, unreadable or implausibly large.
std::optional<PublicSuffixRules> loadPublicSuffixRules(const std::filesystem::path& path);

// The longest host name DNS allows, without a trailing full stop. Longer
// hosts have no public suffix and no registrable domain.
inline constexpr std::size_t kMaxHostNameBytes = 253;

std::optional<std::string> publicSuffix(std::string_view host, const PublicSuffixRules& rules);
// The public suffix plus one label; nullopt when the host is a public suffix
// or longer than kMaxHostNameBytes.
std::optional<std::string> registrableDomain(std::string_view host, const PublicSuffixRules& rules);

// Loads its file once, on the first question, from any thread; a file that
// cannot be loaded is not tried again and every answer is then nullopt.
class PublicSuffixList {
 public:
  explicit PublicSuffixList(std::filesystem::path path = std::filesystem::path(kDebianPublicSuffixListPath))
      : path_(std::move(path)) {}

  std::optional<std::string> registrableDomain(std::string_view host) const;
  const std::optional<PublicSuffixRules>& rules() const;

 private:
  std::filesystem::path path_;
  mutable std::once_flag once_;
  mutable std::optional<PublicSuffixRules> rules_;
};

// The registrable-domain function the network gate is given: backed by one
// PublicSuffixList over the file at path, loaded on first use.
std::function<std::optional<std::string>(std::string_view)> defaultRegistrableDomain(
    std::filesystem::path path = std::filesystem::path(kDebianPublicSuffixListPath));

}  // namespace orlune
