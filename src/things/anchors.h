#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orlune {

// Anchors tie things to work streams. A plain anchor is a slug; a typed
// anchor is "<kind>-<n>-<scope slug>-<value slug>" where n is the scope
// slug's length in characters, so the scope may itself contain "-".

enum class AnchorKind : std::uint8_t { repo, tracker, slack };

std::string_view rawValue(AnchorKind kind);

// None when either slug is empty or the value slug ends in a hex token.
std::optional<std::string> makeAnchor(AnchorKind kind, std::string_view scope, std::string_view value);
// As makeAnchor with kind slack, without the hex-token test.
std::optional<std::string> makeSlackAnchor(std::string_view scope, std::string_view value);
// The tracker anchor of the project of a ticket key such as ENG-142.
std::optional<std::string> trackerProjectAnchor(std::string_view ticketKey, std::string_view scope);

// The value part of a typed anchor of that kind.
std::optional<std::string> anchorValue(std::string_view anchor, AnchorKind kind);
// A typed anchor is one token; any other anchor splits at "-".
std::vector<std::string> anchorTokens(std::string_view anchor);

// At least 5 characters, at least one digit, only "0-9a-f".
bool isHexToken(std::string_view token);
// Whether the anchor may link things into streams.
bool isSignificantAnchor(std::string_view anchor);

// The slug of a ticket key's project: its first non-empty piece at "-"
// ("ENG-142" gives "eng").
std::string ticketProjectSlug(std::string_view ticketKey);

// Exactly one of the built-in stop words ("the", "docs", "readme", …).
bool isAnchorStopWord(std::string_view word);

}  // namespace orlune
