#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "capture/accessibility_tree.h"

namespace orlune {

// A scripted accessibility tree for tests and benchmarks. Elements are
// named by path; each holds the results its attributes give. An attribute
// that was never scripted reads as `attributeUnsupported`; every call is
// counted, and `failEverything` makes every call fail with that error.
class FakeAccessibilityTree final : public AccessibilityTree {
 public:
  struct Node {
    std::map<std::string, AXRead, std::less<>> attributes;
    std::optional<std::vector<std::string>> names;  // none: derived from `attributes`
  };

  static AXElement element(const std::string& path) { return AXElement{"fake", path}; }

  // The application element of pid is "app:<pid>".
  static AXElement applicationOf(std::int32_t pid) { return element("app:" + std::to_string(pid)); }

  Node& node(const std::string& path) { return nodes[path]; }

  FakeAccessibilityTree& set(const std::string& path, const std::string& attribute, AXValue value) {
    nodes[path].attributes[attribute] = AXRead{std::move(value), std::nullopt};
    return *this;
  }
  FakeAccessibilityTree& fail(const std::string& path, const std::string& attribute, AXError error) {
    nodes[path].attributes[attribute] = AXRead{std::nullopt, error};
    return *this;
  }
  // Role, children and frame of an element in one call.
  FakeAccessibilityTree& add(const std::string& path, const std::string& role,
                             std::vector<std::string> children = {},
                             std::optional<std::pair<AXPoint, AXSize>> frame = std::nullopt) {
    if (!role.empty()) set(path, "AXRole", role);
    if (!children.empty()) {
      std::vector<AXElement> elements;
      elements.reserve(children.size());
      for (const auto& child : children) elements.push_back(element(child));
      set(path, "AXChildren", std::move(elements));
    }
    if (frame) {
      set(path, "AXPosition", frame->first);
      set(path, "AXSize", frame->second);
    }
    return *this;
  }

  AXElement applicationElement(std::int32_t pid, double messagingTimeoutSeconds) override {
    ++applicationElementsCreated;
    timeouts[pid] = messagingTimeoutSeconds;
    return applicationOf(pid);
  }

  AXRead copyAttribute(const AXElement& element, std::string_view attribute) override {
    ++calls;
    ++reads[element.path];
    if (failEverything) return AXRead{std::nullopt, *failEverything};
    auto found = nodes.find(element.path);
    if (found == nodes.end()) return AXRead{std::nullopt, AXError::invalidElement};
    auto attr = found->second.attributes.find(attribute);
    if (attr == found->second.attributes.end()) return AXRead{std::nullopt, AXError::attributeUnsupported};
    return attr->second;
  }

  std::optional<std::vector<std::string>> attributeNames(const AXElement& element) override {
    ++calls;
    if (failEverything) return std::nullopt;
    auto found = nodes.find(element.path);
    if (found == nodes.end()) return std::nullopt;
    if (found->second.names) return found->second.names;
    std::vector<std::string> names;
    for (const auto& [name, read] : found->second.attributes) names.push_back(name);
    return names;
  }

  std::optional<AXError> setAttribute(const AXElement& element, std::string_view attribute,
                                      bool value) override {
    ++calls;
    writes.push_back({element.path, std::string(attribute), value});
    if (failEverything) return failEverything;
    return std::nullopt;
  }

  struct Write {
    std::string path;
    std::string attribute;
    bool value = false;
    bool operator==(const Write&) const = default;
  };

  std::map<std::string, Node, std::less<>> nodes;
  std::optional<AXError> failEverything;
  std::int64_t calls = 0;
  std::int64_t applicationElementsCreated = 0;
  std::map<std::string, std::int64_t> reads;
  std::map<std::int32_t, double> timeouts;
  std::vector<Write> writes;
};

}  // namespace orlune
