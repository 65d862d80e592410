#include "things/terminal_agent.h"

#include <algorithm>

#include "base/ascii_text.h"
#include "base/regex.h"
#include "base/unicode_text.h"
#include "things/pattern_characters.h"
#include "things/window_title_cleaner.h"

namespace orlune {
namespace {

constexpr std::array<std::string_view, 2> kClaudeCodeNames = {"claude", "claude code"};
constexpr std::array<std::string_view, 1> kCodexNames = {"codex"};

constexpr std::array<std::string_view, 10> kShellNames = {"sh",  "bash", "zsh",  "fish", "dash",
                                                          "ksh", "csh",  "tcsh", "nu",   "login"};

const Regex& segmentSeparator() {
  static const Regex regex = Regex::literal("\\s+[-\u2013\u2014|]\\s+");
  return regex;
}
const Regex& terminalSize() {
  static const Regex regex = Regex::literal("\\s*\\d+\\s*[\u00D7x]\\s*\\d+\\s*");
  return regex;
}
const Regex& trailingParenthesis() {
  static const Regex regex = Regex::literal("\\(([^()]{1,40})\\)\\s*$");
  return regex;
}
const Regex& leadingSymbols() {
  static const Regex regex = Regex::literal("^[^\\x{21}-\\x{7E}]+");
  return regex;
}
const Regex& programName() {
  static const Regex regex = Regex::literal("[A-Za-z0-9][A-Za-z0-9._+-]{0,39}");
  return regex;
}
const Regex& fileExtension() {
  static const Regex regex = Regex::literal("\\.[A-Za-z][A-Za-z0-9]*$");
  return regex;
}

bool isBlankLine(std::string_view line) {
  std::size_t offset = 0;
  while (offset < line.size()) {
    if (!isWhitespaceOrNewline(decodeUtf8(line, offset))) return false;
  }
  return true;
}

// "\d{1,3}% context left" anywhere in the line.
bool hasContextLeftHint(std::string_view line) {
  constexpr std::string_view kHint = "% context left";
  std::size_t from = 0;
  while (true) {
    const std::size_t at = line.find(kHint, from);
    if (at == std::string_view::npos) return false;
    if (at > 0) {
      std::size_t start = 0;
      if (isPatternDigit(decodeUtf8Before(line, at, start))) return true;
    }
    from = at + 1;
  }
}

std::string cleanCandidate(std::string_view candidate) {
  std::string text(candidate);
  if (auto match = leadingSymbols().firstMatch(text)) text.erase(0, match->whole.end);
  return trimSpacesAndTabs(text);
}

bool isAgentTitleName(std::string_view lowered) {
  for (TerminalAgent agent : allTerminalAgents()) {
    const auto names = terminalAgentTitleNames(agent);
    if (std::find(names.begin(), names.end(), lowered) != names.end()) return true;
  }
  return false;
}

bool isOnlyDigits(std::string_view text) {
  std::size_t offset = 0;
  while (offset < text.size()) {
    if (!isPatternDigit(decodeUtf8(text, offset))) return false;
  }
  return true;
}

}  // namespace

const std::array<TerminalAgent, kTerminalAgentCount>& allTerminalAgents() {
  static const std::array<TerminalAgent, kTerminalAgentCount> agents = {TerminalAgent::claudeCode,
                                                                        TerminalAgent::codex};
  return agents;
}

std::string_view terminalAgentRawValue(TerminalAgent agent) {
  return agent == TerminalAgent::claudeCode ? "claude_code" : "codex";
}

std::optional<TerminalAgent> terminalAgentFromRawValue(std::string_view rawValue) {
  if (rawValue == "claude_code") return TerminalAgent::claudeCode;
  if (rawValue == "codex") return TerminalAgent::codex;
  return std::nullopt;
}

std::span<const std::string_view> terminalAgentTitleNames(TerminalAgent agent) {
  if (agent == TerminalAgent::claudeCode) return kClaudeCodeNames;
  return kCodexNames;
}

std::vector<std::string> lastNonBlankLines(std::string_view input, std::size_t count) {
  std::vector<std::string> lines;
  if (count == 0 || input.empty()) return lines;
  std::string_view tail = input;
  if (tail.size() > kMaxTerminalTextBytes) {
    // Start at a line break inside the window so no line starts mid-character.
    tail = tail.substr(tail.size() - kMaxTerminalTextBytes);
    const std::size_t newline = tail.find('\n');
    tail = newline == std::string_view::npos ? std::string_view{} : tail.substr(newline + 1);
  }
  const std::string text = sanitizeUtf8(tail);

  std::size_t end = text.size();
  while (lines.size() < count) {
    const std::size_t newline = end == 0 ? std::string::npos : text.rfind('\n', end - 1);
    const std::size_t begin = newline == std::string::npos ? 0 : newline + 1;
    std::string_view line = std::string_view(text).substr(begin, end - begin);
    if (!isBlankLine(line)) {
      if (line.size() > kTerminalLineCharacters) {
        const std::size_t characters = graphemeCount(line);
        if (characters > kTerminalLineCharacters) {
          line.remove_prefix(graphemePrefix(line, characters - kTerminalLineCharacters).size());
        }
      }
      lines.emplace_back(line);
    }
    if (newline == std::string::npos) break;
    end = newline;
  }
  std::reverse(lines.begin(), lines.end());
  return lines;
}

std::optional<TerminalAgent> detectTerminalAgent(std::string_view text) {
  if (text.empty()) return std::nullopt;
  const std::vector<std::string> lines = lastNonBlankLines(text, 6);
  std::size_t fromBottom = 0;
  for (auto it = lines.rbegin(); it != lines.rend(); ++it, ++fromBottom) {
    const std::string_view line = *it;
    if (fromBottom <= 2) {
      if (hasContextLeftHint(line)) return TerminalAgent::codex;
      if (line.find("? for shortcuts") != std::string_view::npos) return TerminalAgent::claudeCode;
    }
    if (line.find("esc to interrupt") != std::string_view::npos) return TerminalAgent::claudeCode;
  }
  return std::nullopt;
}

std::vector<std::string> titleCandidates(const std::optional<std::string>& rawTitle) {
  std::vector<std::string> candidates;
  if (!rawTitle || rawTitle->empty()) return candidates;
  const std::string title = boundedText(*rawTitle, kMaxWindowTitleBytes);

  std::vector<std::string_view> pieces;
  std::size_t copied = 0;
  for (const Regex::Match& match : segmentSeparator().allMatches(title)) {
    if (match.whole.begin > copied)
      pieces.push_back(std::string_view(title).substr(copied, match.whole.begin - copied));
    copied = match.whole.end;
  }
  if (copied < title.size()) pieces.push_back(std::string_view(title).substr(copied));

  std::vector<std::string_view> raw;
  if (pieces.size() == 2) {
    raw.push_back(pieces[0]);
  } else if (pieces.size() > 2) {
    raw.push_back(terminalSize().fullMatch(pieces.back()) ? pieces[pieces.size() - 2] : pieces[0]);
  }
  if (auto match = trailingParenthesis().firstMatch(title); match && match->groups[0]) {
    const Regex::Span inner = *match->groups[0];
    raw.push_back(std::string_view(title).substr(inner.begin, inner.end - inner.begin));
  }
  for (std::string_view candidate : raw) {
    std::string clean = cleanCandidate(candidate);
    if (!clean.empty()) candidates.push_back(std::move(clean));
  }
  return candidates;
}

std::optional<TerminalAgent> detectTerminalAgentInTitle(const std::optional<std::string>& title) {
  for (const std::string& candidate : titleCandidates(title)) {
    const std::string lowered = toLowercase(candidate);
    for (TerminalAgent agent : allTerminalAgents()) {
      const auto names = terminalAgentTitleNames(agent);
      if (std::find(names.begin(), names.end(), lowered) != names.end()) return agent;
    }
  }
  return std::nullopt;
}

std::optional<std::string> titleEntity(const std::optional<std::string>& title) {
  const std::vector<std::string> candidates = titleCandidates(title);
  for (const std::string& candidate : candidates) {
    if (isAgentTitleName(toLowercase(candidate))) return std::nullopt;
  }
  for (const std::string& candidate : candidates) {
    if (!programName().fullMatch(candidate)) continue;
    if (isOnlyDigits(candidate)) continue;
    if (fileExtension().contains(candidate)) continue;
    const std::string lowered = toLowercase(candidate);
    if (std::find(kShellNames.begin(), kShellNames.end(), lowered) != kShellNames.end()) continue;
    return candidate;
  }
  return std::nullopt;
}

}  // namespace orlune
