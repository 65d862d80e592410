#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace orlune {

// Ordering of names as the user's locale sorts them, ignoring letter case
// (a collator of the current locale at secondary strength). Build one per
// sort: making it is costly, comparing is cheap. Falls back to byte order
// of the case-folded texts when no collator can be made.
class LocalizedCaseInsensitiveOrder {
 public:
  // How runs of digits compare: as text, or by their value ("2" before "10").
  enum class DigitRuns { asText, byValue };

  explicit LocalizedCaseInsensitiveOrder(DigitRuns digits = DigitRuns::asText);
  ~LocalizedCaseInsensitiveOrder();
  LocalizedCaseInsensitiveOrder(const LocalizedCaseInsensitiveOrder&) = delete;
  LocalizedCaseInsensitiveOrder& operator=(const LocalizedCaseInsensitiveOrder&) = delete;

  // Negative, zero or positive.
  int compare(std::string_view a, std::string_view b) const;
  bool operator()(std::string_view a, std::string_view b) const { return compare(a, b) < 0; }
  // A key whose byte order is this order: for sorting many names, each
  // name's key is made once and the keys are compared.
  std::string sortKey(std::string_view text) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// True when `needle` occurs in `haystack` with letter case ignored (full
// Unicode case folding).
bool containsIgnoringCase(std::string_view haystack, std::string_view needle);

// True when the texts are equal with letter case ignored (full Unicode case
// folding: "STRASSE" equals "straße", "ÉTÉ" equals "été").
bool equalsIgnoringCase(std::string_view a, std::string_view b);

// `text` case-folded (full Unicode folding), as UTF-8: a name folded once
// can be searched with std::string::find for any folded needle, the same
// answer containsIgnoringCase gives.
std::string caseFolded(std::string_view text);

}  // namespace orlune
