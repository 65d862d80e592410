#include "app/command_line.h"

#include <algorithm>
#include <array>

namespace orlune {

namespace {

// The options QGuiApplication and QApplication read themselves, with one dash
// or two; those of the first list take a value, as the next argument or
// after "=".
constexpr std::array<std::string_view, 14> kQtOptionsWithValue = {
    "platform",    "platformpluginpath", "platformtheme", "plugin", "qwindowgeometry",
    "qwindowicon", "qwindowtitle",       "session",       "style",  "stylesheet",
    "display",     "geometry",           "name",          "title"};
constexpr std::array<std::string_view, 5> kQtFlags = {"reverse", "widgetcount", "nograb", "dograb", "sync"};

template <std::size_t N>
bool contains(const std::array<std::string_view, N>& names, std::string_view name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

CommandLine rejecting(std::string_view argument) {
  return CommandLine{CommandLine::Action::usageError, std::string(argument)};
}

}  // namespace

CommandLine parseCommandLine(const std::vector<std::string_view>& arguments) {
  CommandLine line;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string_view argument = arguments[i];
    if (argument == "-h" || argument == "--help") {
      line.action = CommandLine::Action::showHelp;
      continue;
    }
    if (argument == "-v" || argument == "--version") {
      if (line.action != CommandLine::Action::showHelp) line.action = CommandLine::Action::showVersion;
      continue;
    }
    if (argument.size() < 2 || argument[0] != '-') return rejecting(argument);
    std::string_view name = argument.substr(argument.starts_with("--") ? 2 : 1);
    const auto equals = name.find('=');
    const bool valueAttached = equals != std::string_view::npos;
    if (valueAttached) name = name.substr(0, equals);
    if (contains(kQtOptionsWithValue, name)) {
      if (!valueAttached) {
        if (i + 1 >= arguments.size()) return rejecting(argument);
        ++i;
      }
      continue;
    }
    if (contains(kQtFlags, name) && !valueAttached) continue;
    return rejecting(argument);
  }
  return line;
}

std::string commandLineUsage() {
  return "Usage: orlune [options]\n"
         "Records which application, window, document or page is in front, and shows your day in the tray\n"
         "and in one window. Starting it again brings the running one forward.\n"
         "\n"
         "Options:\n"
         "  -h, --help     Show this help and exit.\n"
         "  -v, --version  Show the version and exit.\n"
         "\n"
         "Qt's own options, such as -platform, -display, -style and -session, are passed to Qt.\n";
}

std::string commandLineVersion() { return std::string("Orlune ") + ORLUNE_APP_VERSION + "\n"; }

}  // namespace orlune
