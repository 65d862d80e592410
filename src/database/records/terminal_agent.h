#pragma once

#include <optional>
#include <string_view>

// The enumeration itself belongs to the terminal recognition of the things
// model; only the type is used here (no link dependency).
#include "things/terminal_agent.h"

namespace orlune {

// The stored form of a TerminalAgent (blocks.terminal_tool) and the name a
// block of the agent shows.

constexpr std::string_view rawValue(TerminalAgent agent) {
  return agent == TerminalAgent::claudeCode ? "claude_code" : "codex";
}

// Exact match of the raw value; nullopt for any other text.
constexpr std::optional<TerminalAgent> terminalAgentFromRaw(std::string_view raw) {
  if (raw == "claude_code") return TerminalAgent::claudeCode;
  if (raw == "codex") return TerminalAgent::codex;
  return std::nullopt;
}

// The name a block of the agent shows as its application.
constexpr std::string_view displayName(TerminalAgent agent) {
  return agent == TerminalAgent::claudeCode ? "Claude Code" : "Codex";
}

}  // namespace orlune
