#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "capture/accessibility_tree.h"
#include "things/focused_text_reading.h"

namespace orlune {

// The accessibility trees of the desktop's applications through AT-SPI 2
// over D-Bus (see atspi_mapping.h for how attributes and roles map). Every
// call waits at most the messaging timeout (1 s); a peer that let one call
// time out is not asked again for two seconds, so one read of a hung
// application costs about one timeout rather than one per element.
//
// The text under the keyboard focus of an application is the Text
// interface's content of the focused element inside its active window (found
// with one Collection query where the toolkit offers it, else by a bounded
// walk); at most the last kFocusedTextCharacters characters are read.
class AtspiAccessibilityTree final : public AccessibilityTree, public FocusedTextReading {
 public:
  struct Options {
    // The session bus that runs the accessibility bus launcher; the
    // environment's when empty.
    std::string sessionBusAddress;
    // Whether the flag writes of the readers may switch assistive
    // technologies on for the whole session. Only the user's own permission
    // step turns this on.
    bool allowEnablingAccessibility = false;
  };

  explicit AtspiAccessibilityTree(Options options);
  ~AtspiAccessibilityTree() override;
  AtspiAccessibilityTree(const AtspiAccessibilityTree&) = delete;
  AtspiAccessibilityTree& operator=(const AtspiAccessibilityTree&) = delete;

  AXElement applicationElement(std::int32_t pid, double messagingTimeoutSeconds) override;
  AXRead copyAttribute(const AXElement& element, std::string_view attribute) override;
  std::optional<std::vector<std::string>> attributeNames(const AXElement& element) override;
  std::optional<AXError> setAttribute(const AXElement& element, std::string_view attribute,
                                      bool value) override;
  bool sameElement(const AXElement& a, const AXElement& b) override;
  std::optional<std::string> readFocusedElementText(std::int32_t pid) override;

  static constexpr std::int32_t kFocusedTextCharacters = 1 << 20;
  // The most elements the walk looks at when the toolkit has no Collection.
  static constexpr std::size_t kFocusSearchLimit = 600;

  // The pid of an element's owner, when the bus knows it (for tests).
  std::optional<std::int32_t> processOf(const AXElement& element);

 private:
  struct Connection;
  std::unique_ptr<Connection> connection_;
};

}  // namespace orlune
