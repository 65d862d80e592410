#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace orlune {

// The coding agents recognised in terminals; stored as the raw value.
enum class TerminalAgent { claudeCode, codex };

inline constexpr std::size_t kTerminalAgentCount = 2;
const std::array<TerminalAgent, kTerminalAgentCount>& allTerminalAgents();
std::string_view terminalAgentRawValue(TerminalAgent agent);
std::optional<TerminalAgent> terminalAgentFromRawValue(std::string_view rawValue);
// The lower-case names that identify the agent as a whole title candidate.
std::span<const std::string_view> terminalAgentTitleNames(TerminalAgent agent);

// The agent whose screen hints show in the bottom lines of the terminal's
// visible text. Only the last kMaxTerminalTextBytes bytes are looked at.
std::optional<TerminalAgent> detectTerminalAgent(std::string_view text);
inline constexpr std::size_t kMaxTerminalTextBytes = 262144;

// The agent named by a candidate of the window title.
std::optional<TerminalAgent> detectTerminalAgentInTitle(const std::optional<std::string>& title);

// The running program's name from a terminal window title, or nothing.
std::optional<std::string> titleEntity(const std::optional<std::string>& title);

// At most two cleaned candidates from a terminal title: the segment that names
// the program (when the title has segments) and the text of a trailing
// parenthesis. Titles are bounded like window titles.
std::vector<std::string> titleCandidates(const std::optional<std::string>& title);

// Up to `count` non-blank lines from the end of the text, top to bottom, each
// cut to its last kTerminalLineCharacters characters.
std::vector<std::string> lastNonBlankLines(std::string_view text, std::size_t count);
inline constexpr std::size_t kTerminalLineCharacters = 400;

}  // namespace orlune
