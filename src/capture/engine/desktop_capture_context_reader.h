#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "capture/engine/capture_context_reader.h"

namespace orlune {

class AXReader;
class BrowserURLReader;
class DatabaseQueue;
class FocusedTextReading;

// The engine's reader of the front window over the real readers: the
// accessibility reader for windows, documents and the blocked state, the
// browser reader for tabs, the focused text of a terminal for its stream
// anchors and its coding agent, and the database for the anchors worth
// looking for and the learned title suffixes. The focused text is never kept
// past the call and never logged. A failed database read counts as nothing
// found.
struct FrontWindowTitle {
  std::string bundleID;
  std::string title;
  bool operator==(const FrontWindowTitle&) const = default;
};

class DesktopCaptureContextReader final : public CaptureContextReader {
 public:
  struct Dependencies {
    AXReader* axReader = nullptr;
    BrowserURLReader* browserReader = nullptr;
    FocusedTextReading* focusedText = nullptr;  // none: no sieve, no screen agent
    DatabaseQueue* database = nullptr;
    // The desktop's own title of the front window when that window belongs to
    // the process, with its application; used when the accessibility tree
    // gives no title. Never used for a browser, whose title may be a private
    // window's.
    std::function<std::optional<FrontWindowTitle>(std::int32_t pid)> frontWindowTitle;
  };

  // Agents are looked for only in this many characters at the end of the
  // focused text; the sieve reads as many at its start.
  static constexpr std::size_t kAgentTextCharacters = 65536;
  // A stream anchor counts once it occurs this often.
  static constexpr int kSieveMinimumCount = 2;

  explicit DesktopCaptureContextReader(Dependencies dependencies) : deps_(std::move(dependencies)) {}

  WindowContextSample readWindowContext(std::int32_t pid) override;
  std::optional<BrowserTabSample> readBrowserTab(std::string_view bundleID, std::int32_t pid) override;
  std::set<std::string> readSieveAnchors(std::string_view bundleID, std::int32_t pid) override;
  std::optional<TerminalAgent> readTerminalAgent(std::string_view bundleID, std::int32_t pid) override;
  std::optional<bool> readAccessibilityBlocked() override;
  std::optional<std::string> readLearnedTitleSuffix(std::string_view bundleID) override;
  bool isProductTitled(std::string_view bundleID) override;

  // The stream anchors the sieve looks for (every stream's anchor key).
  std::set<std::string> knownStreamAnchors();

 private:
  Dependencies deps_;
};

// The last `characters` characters of UTF-8 text (whole characters; the
// text as it is when shorter).
std::string_view lastCharacters(std::string_view text, std::size_t characters);

}  // namespace orlune
