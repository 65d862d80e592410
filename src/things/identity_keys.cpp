#include "things/identity_keys.h"

#include <array>

namespace orlune::EntityResolver {
namespace {

constexpr std::array<IdentityKeyForm, 19> kForms = {{
    {"private-app:", ThingKind::app},
    {"pr:", ThingKind::pullRequest},
    {"issue:", ThingKind::issue},
    {"repo:", ThingKind::repository},
    {"page:", ThingKind::webPage},
    {"gdoc:", ThingKind::document},
    {"slack:", ThingKind::slackChannel},
    {"linear:", ThingKind::issue},
    {"linear-project:", ThingKind::webPage},
    {"jira:", ThingKind::issue},
    {"notion:", ThingKind::document},
    {"figma:", ThingKind::document},
    {"gdrive:", ThingKind::document},
    {"site:", ThingKind::webPage},
    {"file:", ThingKind::document},
    {"doc:", ThingKind::document},
    {"app:", ThingKind::app},
    {"agent:", ThingKind::app},
    {"project:", ThingKind::document},
}};

}  // namespace

std::span<const IdentityKeyForm> identityKeyForms() { return kForms; }

std::string identityKey(std::string_view prefix, std::string_view value) {
  std::string key(prefix);
  key += value;
  return key;
}

std::optional<IdentityKeyParts> splitIdentityKey(std::string_view key) {
  const std::size_t colon = key.find(':');
  if (colon == std::string_view::npos) return std::nullopt;
  const std::string_view prefix = key.substr(0, colon + 1);
  for (const IdentityKeyForm& form : kForms) {
    if (form.prefix == prefix) return IdentityKeyParts{prefix, key.substr(colon + 1), form.kind};
  }
  return std::nullopt;
}

}  // namespace orlune::EntityResolver
