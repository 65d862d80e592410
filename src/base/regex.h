#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orlune {

// A compiled ICU regular expression over UTF-8 text. Offsets are byte
// offsets into the UTF-8 input. Compiled once, safe to use from any thread
// (each call uses its own matcher). One match may take about a second at
// most; a match that runs out of time counts as no match (allMatches then
// returns the matches found so far).
class Regex {
 public:
  struct Options {
    bool caseInsensitive = false;
    bool multiline = false;  // ^ and $ at line ends
    bool dotAll = false;     // . matches line ends
  };
  struct Span {
    std::size_t begin = 0;
    std::size_t end = 0;
    bool operator==(const Span&) const = default;
  };
  struct Match {
    Span whole;
    std::vector<std::optional<Span>> groups;  // index 0 is group 1
    bool operator==(const Match&) const = default;
  };

  // nullopt when the pattern does not compile.
  static std::optional<Regex> compile(std::string_view pattern, Options options);
  static std::optional<Regex> compile(std::string_view pattern) { return compile(pattern, Options{}); }
  // For patterns that are constants of the program: a bad pattern throws.
  static Regex literal(std::string_view pattern, Options options);
  static Regex literal(std::string_view pattern) { return literal(pattern, Options{}); }

  bool fullMatch(std::string_view text) const;
  bool contains(std::string_view text) const;
  std::optional<Match> firstMatch(std::string_view text) const;
  std::vector<Match> allMatches(std::string_view text) const;
  // Template: $1 … $9 refer to groups, \$ is a literal dollar.
  std::string replaceAll(std::string_view text, std::string_view replacementTemplate) const;

 private:
  struct Compiled;
  explicit Regex(std::shared_ptr<const Compiled> compiled);
  std::shared_ptr<const Compiled> compiled_;
};

}  // namespace orlune
