#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace orlune::EntityResolver {

// What a thing is; stored and compared by raw value.
enum class ThingKind : std::uint8_t {
  document,
  pullRequest,
  issue,
  repository,
  slackChannel,
  webPage,
  app,
};

// "document", "pull_request", "issue", "repository", "slack_channel",
// "web_page", "app".
std::string_view rawValue(ThingKind kind);

// The kind of an exact raw value; none for anything else (letter case counts).
std::optional<ThingKind> parseThingKind(std::string_view raw);

}  // namespace orlune::EntityResolver
