#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace orlune {

// One element of another application's accessibility tree: the bus name of
// its owner and its object path. Two references to the same element are
// equal.
struct AXElement {
  std::string service;
  std::string path;
  bool operator==(const AXElement&) const = default;
  auto operator<=>(const AXElement&) const = default;
};

struct AXPoint {
  double x = 0;
  double y = 0;
  bool operator==(const AXPoint&) const = default;
};

struct AXSize {
  double width = 0;
  double height = 0;
  bool operator==(const AXSize&) const = default;
};

// The value of one attribute. URLs arrive as text.
using AXValue = std::variant<std::string, bool, double, AXPoint, AXSize, AXElement, std::vector<AXElement>>;

// Why an accessibility call gave no value.
enum class AXError {
  noValue,               // the attribute exists but holds nothing
  attributeUnsupported,  // the element has no such attribute
  apiDisabled,           // assistive technologies are off or unreachable
  cannotComplete,        // the application did not answer in time or went away
  invalidElement,        // the element no longer exists
};

// The outcome of copying one attribute: a value, or the error.
struct AXRead {
  std::optional<AXValue> value;
  std::optional<AXError> error;

  bool succeeded() const { return !error.has_value(); }
  bool operator==(const AXRead&) const = default;

  const std::string* text() const { return value ? std::get_if<std::string>(&*value) : nullptr; }
  const AXElement* element() const { return value ? std::get_if<AXElement>(&*value) : nullptr; }
  const std::vector<AXElement>* elements() const {
    return value ? std::get_if<std::vector<AXElement>>(&*value) : nullptr;
  }
  const AXPoint* point() const { return value ? std::get_if<AXPoint>(&*value) : nullptr; }
  const AXSize* size() const { return value ? std::get_if<AXSize>(&*value) : nullptr; }
};

// The accessibility trees of the other applications on the desktop, read
// attribute by attribute. Attribute and role names are the ones the readers
// use ("AXTitle", "AXWebArea", …); each backend maps them onto its own
// platform in one place. Every call of a backend is bounded by the
// messaging timeout of the application element it goes through.
class AccessibilityTree {
 public:
  virtual ~AccessibilityTree() = default;

  // The element of the application with that process id, with its
  // messaging timeout set (1.0 s). Creating one is cheap and makes no call
  // yet: a process without a tree fails on its first read.
  virtual AXElement applicationElement(std::int32_t pid, double messagingTimeoutSeconds) = 0;

  virtual AXRead copyAttribute(const AXElement& element, std::string_view attribute) = 0;

  // The names of the attributes the element offers; none when the call fails.
  virtual std::optional<std::vector<std::string>> attributeNames(const AXElement& element) = 0;

  // Sets a flag attribute; the error when it was refused.
  virtual std::optional<AXError> setAttribute(const AXElement& element, std::string_view attribute,
                                              bool value) = 0;

  // Whether two references name the same element.
  virtual bool sameElement(const AXElement& a, const AXElement& b) { return a == b; }
};

}  // namespace orlune
