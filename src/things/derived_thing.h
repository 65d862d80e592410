#pragma once

#include <optional>
#include <string>
#include <vector>

#include "things/terminal_agent.h"
#include "things/thing_kind.h"

namespace orlune::EntityResolver {

// One observed activity, as the capture engine saw it.
struct Input {
  std::string appName;  // " (Private Mode)" appended for a private browser window
  std::string bundleId;
  std::optional<std::string> windowTitle;
  std::optional<std::string> url;
  std::optional<std::string> documentPath;
  std::optional<TerminalAgent> terminalAgent;

  bool operator==(const Input&) const = default;
};

// The thing an activity is about. The identity key is a prefix such as
// "file:", "pr:" or "app:", a colon and a value, and is never empty; split it
// at the first ":" only ("doc:" values hold colons themselves).
struct DerivedThing {
  std::string identityKey;
  std::string label;
  ThingKind kind = ThingKind::app;
  std::vector<std::string> anchors;
  std::optional<std::string> projectRoot;
  std::optional<std::string> pageLabel;  // only for things standing for a whole site

  bool operator==(const DerivedThing&) const = default;
};

}  // namespace orlune::EntityResolver
