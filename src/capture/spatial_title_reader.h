#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "capture/accessibility_tree.h"

namespace orlune {

// A rectangle in the accessibility tree's screen coordinates.
struct AXFrame {
  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;
  double minY() const { return y; }
  double maxY() const { return y + height; }
  double midY() const { return y + height / 2; }
  bool operator==(const AXFrame&) const = default;
};

// The frame of an element from "AXPosition" and "AXSize"; none when either
// is missing or not of its kind.
std::optional<AXFrame> readAXFrame(AccessibilityTree& tree, const AXElement& element);

// The value of a text attribute of at least one character; none otherwise.
std::optional<std::string> nonEmptyTextAttribute(AccessibilityTree& tree, const AXElement& element,
                                                 std::string_view attribute);

// Recovers the title of a window whose own title is missing or only the
// application's name from what the window draws: the most prominent usable
// web-area title, else the widest usable label on the title-bar line,
// trimmed to what its neighbours share. When a window built on an embedded
// web engine shows no web area at all, asks the application (at most once
// per 30 s per process) to publish its tree. Its reads never count as
// accessibility probes.
class SpatialTitleReader {
 public:
  struct Sighting {
    AXElement window;
    AXElement source;
    std::string label;           // the source's label as read, untrimmed
    std::optional<double> rowY;  // the title-bar line; none for a web area
    std::string title;
    bool operator==(const Sighting&) const = default;
  };

  // The last tree request per process: one per 30 seconds.
  class TreeRequests {
   public:
    static constexpr std::int64_t kIntervalMs = 30'000;
    // True (and the instant kept) when no request was made for the process
    // in the 30 seconds before nowMs.
    bool shouldRequest(std::int32_t pid, std::int64_t nowMs);
    template <class IsRunning>
    void prune(IsRunning&& isRunning) {
      std::erase_if(lastRequest, [&](const auto& entry) { return !isRunning(entry.first); });
    }
    std::map<std::int32_t, std::int64_t> lastRequest;
  };

  explicit SpatialTitleReader(AccessibilityTree& tree) : tree_(tree) {}

  std::optional<Sighting> read(const AXElement& application, const AXElement& window,
                               std::optional<std::string_view> applicationName,
                               const std::optional<Sighting>& previous, TreeRequests& treeRequests,
                               std::int32_t pid, std::int64_t nowMs);

  // 3 to 120 characters once trimmed, not an ignored label, not the
  // application's name (ignoring case), with at least one letter.
  static bool isAcceptableLabel(std::string_view label, std::optional<std::string_view> applicationName);
  // The part of `title` that the other labels share, when it stands apart
  // from the rest of `title` by punctuation; else `title`.
  static std::string refineTitle(const std::string& title, const std::vector<std::string>& others,
                                 std::optional<std::string_view> applicationName);

  static constexpr std::size_t kWebAreaSearchLimit = 64;
  static constexpr std::size_t kRowSearchLimit = 400;
  static constexpr std::size_t kRowSearchDepth = 40;

 private:
  struct WebArea {
    std::optional<std::string> title;
    AXFrame frame;
    AXElement element;
  };
  struct RowElement {
    std::string role;
    AXFrame frame;
    std::string label;
    AXElement element;
  };

  bool stillValid(const Sighting& sighting, const AXElement& window);
  std::optional<std::string> elementLabel(const AXElement& element);
  std::vector<WebArea> findWebAreas(const AXElement& window);
  std::vector<RowElement> rowElements(const AXElement& window, double line);
  std::vector<AXElement> children(const AXElement& element);
  void requestTree(const AXElement& application, const AXElement& window, TreeRequests& treeRequests,
                   std::int32_t pid, std::int64_t nowMs);

  AccessibilityTree& tree_;
};

}  // namespace orlune
