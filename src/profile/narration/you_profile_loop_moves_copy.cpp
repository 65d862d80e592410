#include "profile/narration/you_profile_loop_moves_copy.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "things/site_brands.h"

namespace orlune {
namespace {

struct LoopAgentIconRow {
  std::string_view agentKey;
  std::optional<std::string_view> domain;
  std::string_view bundleID;
};

// Terminal agents with an icon of their own.
constexpr std::array<LoopAgentIconRow, 2> kLoopAgentIcons = {{
    {"claude", std::nullopt, "com.anthropic.claudefordesktop"},
    {"codex", "chatgpt.com", "com.openai.codex"},
}};

std::optional<std::string> optionalText(std::optional<std::string_view> text) {
  if (!text) return std::nullopt;
  return std::string(*text);
}

}  // namespace

YouProfileToolIcon YouProfileToolIcon::fromKey(const std::string& key, const std::string& name) {
  YouProfileToolIcon icon{name, std::nullopt, std::nullopt};
  const std::string_view view(key);
  if (view.starts_with("site:")) {
    icon.domain = std::string(view.substr(5));
  } else if (view.starts_with("app:")) {
    icon.bundleID = std::string(view.substr(4));
  } else if (view.starts_with("tool:")) {
    const std::string_view agent = view.substr(5);
    const LoopAgentIconRow* row = nullptr;
    for (const LoopAgentIconRow& candidate : kLoopAgentIcons) {
      if (candidate.agentKey == agent) row = &candidate;
    }
    if (std::optional<std::string> brand = EntityResolver::brandDomain(name)) {
      icon.domain = std::move(brand);
      if (row) icon.bundleID = std::string(row->bundleID);
    } else if (row) {
      icon.domain = optionalText(row->domain);
      icon.bundleID = std::string(row->bundleID);
    }
  }
  return icon;
}

int YouProfileLoopMovesCopy::maxMoveCount() const {
  int largest = 0;
  for (const Move& move : moves) largest = std::max(largest, move.count);
  return largest;
}

std::string YouProfileLoopMovesCopy::accessibilityLabel() const {
  std::string label = title + " ";
  for (std::size_t index = 0; index < moves.size(); ++index) {
    if (index > 0) label += ", ";
    label += moves[index].text;
  }
  label += ".";
  return label;
}

}  // namespace orlune
