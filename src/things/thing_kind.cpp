#include "things/thing_kind.h"

#include <array>
#include <utility>

namespace orlune::EntityResolver {
namespace {

constexpr std::array<std::pair<ThingKind, std::string_view>, 7> kThingKindRawValues = {{
    {ThingKind::document, "document"},
    {ThingKind::pullRequest, "pull_request"},
    {ThingKind::issue, "issue"},
    {ThingKind::repository, "repository"},
    {ThingKind::slackChannel, "slack_channel"},
    {ThingKind::webPage, "web_page"},
    {ThingKind::app, "app"},
}};

}  // namespace

std::string_view rawValue(ThingKind kind) {
  for (const auto& [candidate, raw] : kThingKindRawValues) {
    if (candidate == kind) return raw;
  }
  return "document";
}

std::optional<ThingKind> parseThingKind(std::string_view raw) {
  for (const auto& [kind, candidate] : kThingKindRawValues) {
    if (candidate == raw) return kind;
  }
  return std::nullopt;
}

}  // namespace orlune::EntityResolver
