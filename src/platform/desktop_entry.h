#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orlune {

// The [Desktop Entry] group of a freedesktop desktop file, as far as the
// application needs it. Values are unescaped ("\s", "\n", "\t", "\r", "\\").
// Exec is read, never run through a shell.
struct DesktopEntry {
  std::string type;
  std::optional<std::string> name;
  std::map<std::string, std::string> localizedNames;  // "de", "pt_BR", "sr@latin" → name
  std::optional<std::string> exec;
  std::optional<std::string> startupWMClass;
  std::optional<std::string> icon;  // a theme icon name or an absolute path
  bool hidden = false;
  bool noDisplay = false;
  bool operator==(const DesktopEntry&) const = default;

  // Name[lang_COUNTRY@MODIFIER], then without country, then without
  // modifier, then plain Name.
  std::optional<std::string> nameFor(std::string_view locale) const;
};

inline constexpr std::size_t kMaxDesktopEntryBytes = 256 * 1024;

// nullopt when the text has no [Desktop Entry] group, is larger than the
// cap or is not UTF-8. Lines that are not "key=value" are skipped.
std::optional<DesktopEntry> parseDesktopEntry(std::string_view text);

// The arguments of an Exec value under the quoting rules of the desktop-entry
// format (double quotes, with \" \` \$ \\ escaped inside them); nullopt for
// an unterminated quote or an empty command.
std::optional<std::vector<std::string>> splitExecArguments(std::string_view exec);

// What an Exec line is started with.
struct ExecTarget {
  enum class Kind { none, link, file };
  Kind kind = Kind::none;
  std::string text;
};

// Expands the field codes of split Exec arguments. %u/%U take a link or a
// file, %f/%F a file only; %c is the name, %k the desktop file; other codes
// and field codes inside a longer argument are dropped ("%%" is "%").
// nullopt when a target is given but no field code can take it.
std::optional<std::vector<std::string>> expandExecArguments(const std::vector<std::string>& arguments,
                                                            const ExecTarget& target, std::string_view name,
                                                            std::string_view desktopFile);

// The locale the user reads messages in: LC_ALL, else LC_MESSAGES, else
// LANG, without its encoding ("de_DE.UTF-8" → "de_DE"); empty when unset.
std::string messagesLocale();
// The same for dates and times (which day a week starts on): LC_ALL, else
// LC_TIME, else LANG.
std::string timeFormatsLocale();

}  // namespace orlune
