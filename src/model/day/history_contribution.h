#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace orlune {

struct Block;

// An application's or website's part of a span of time (a day, a stretch, a
// mix bucket): what makes two contributions the same is `key`, what is
// shown is `name`.
struct HistoryContribution {
  enum class Kind { browser, app };

  Kind kind = Kind::app;
  std::string key;
  std::string name;
  std::int64_t durationMs = 0;
  std::int64_t earliestStart = 0;  // start of its earliest block

  bool operator==(const HistoryContribution&) const = default;

  static std::string_view kindRawValue(Kind kind) { return kind == Kind::browser ? "browser" : "app"; }
  // "browser:" or "app:" and the key: unique within a list.
  std::string id() const;

  // Who contributed one block: a website (its site domain trimmed of white
  // space and line breaks, when that is not empty: key and name), else a
  // terminal coding agent ("agent:claude_code", named "Claude Code"; "Codex"
  // alike), else an application keyed by its trimmed bundle identifier, or
  // by its trimmed application name in lower case when the identifier is
  // empty, and named by its trimmed application name.
  struct Contributor {
    Kind kind = Kind::app;
    std::string key;
    std::string name;
    bool operator==(const Contributor&) const = default;
  };
  static Contributor forBlock(const Block& block);
};

// Contribution order: time descending, then earliest start ascending, then
// name, then id, both in plain text order (canonically equivalent texts
// equal, else code-point order). Total, since ids are unique in a list.
bool contributionPrecedes(const HistoryContribution& a, const HistoryContribution& b);
// Sorts in contribution order; lists that mix sites and apps included.
void sortContributions(std::vector<HistoryContribution>& contributions);

}  // namespace orlune
