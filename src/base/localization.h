#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

namespace orlune {

// One user-facing text: its key, the English default compiled into the
// program and the note for translators.
struct LocalizedString {
  std::string_view key;
  std::string_view englishDefault;
  std::string_view comment;
};

// A value placed into a localised format: "%lld" takes an integer, "%@" text.
using FormatArgument = std::variant<std::int64_t, std::string>;

// Looks texts up by key in the active catalogue (English defaults unless a
// translation is loaded). Formatting never treats data as a format: values
// are placed at the placeholders of the looked-up text ("%lld", "%@",
// positional "%1$lld", "%2$@", and "%%"); a translation whose placeholders do
// not fit the arguments falls back to the English default.
class Localizer {
 public:
  Localizer() = default;  // English defaults only
  // Adds translations: key → text (a later text for the same key wins).
  void addTranslation(std::string key, std::string text);
  // Adds every string member of a JSON object {"key": "text", …}; other
  // members are skipped. Returns how many were added (0 for text that is not
  // a JSON object).
  std::size_t addTranslationsFromJson(std::string_view json);

  std::string text(const LocalizedString& s) const;
  // Whether a translation is loaded for the key (else texts are the English
  // defaults).
  bool translates(std::string_view key) const { return translationFor(key) != nullptr; }
  std::string format(const LocalizedString& s, const std::vector<FormatArgument>& arguments) const;

 private:
  struct KeyHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
  };
  const std::string* translationFor(std::string_view key) const;

  std::vector<std::pair<std::string, std::string>> translations_;
  // Key → index into translations_.
  std::unordered_map<std::string, std::size_t, KeyHash, std::equal_to<>> index_;
};

// Places arguments into a format as described above; returns nullopt when
// the placeholders and arguments disagree in count or kind.
std::optional<std::string> placeFormatArguments(std::string_view format,
                                                const std::vector<FormatArgument>& arguments);

}  // namespace orlune
