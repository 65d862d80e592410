#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace orlune {

// What the command line asks for, read before anything starts (no display,
// no data folder, no recorder). Qt's own options (-platform, -display,
// -style, -session, …) are left for Qt.
struct CommandLine {
  enum class Action { run, showHelp, showVersion, usageError };
  Action action = Action::run;
  // For usageError: the argument that was not understood.
  std::string rejected;
  bool operator==(const CommandLine&) const = default;
};

// `arguments` without the program's own name.
CommandLine parseCommandLine(const std::vector<std::string_view>& arguments);

// The help text (ends with a newline).
std::string commandLineUsage();

// "Orlune <version>" and a newline.
std::string commandLineVersion();

}  // namespace orlune
