#include "capture/engine/desktop_capture_context_reader.h"

#include <exception>

#include "capture/ax_reader.h"
#include "capture/browser_url_reader.h"
#include "database/sql/connection.h"
#include "database/sql/database_queue.h"
#include "database/sql/row.h"
#include "things/browser_bundle_ids.h"
#include "things/browser_private_mode.h"
#include "things/focused_text_sieve.h"

namespace orlune {

namespace {

constexpr std::string_view kStreamAnchorsSql = "SELECT anchor_key FROM streams";
constexpr std::string_view kLearnedSuffixSql =
    "SELECT suffix FROM learned_title_suffixes WHERE bundle_id = ?";

}  // namespace

std::string_view lastCharacters(std::string_view text, std::size_t characters) {
  std::size_t index = text.size();
  std::size_t counted = 0;
  while (index > 0 && counted < characters) {
    --index;
    // Continuation bytes belong to the character that starts before them.
    if ((static_cast<unsigned char>(text[index]) & 0xC0) != 0x80) ++counted;
  }
  return text.substr(index);
}

WindowContextSample DesktopCaptureContextReader::readWindowContext(std::int32_t pid) {
  WindowContextSample sample;
  if (deps_.axReader) {
    const AXReader::WindowContext context = deps_.axReader->readWindowContext(pid);
    sample = WindowContextSample{context.title, context.documentPath};
  }
  if (!sample.title && deps_.frontWindowTitle) {
    if (auto front = deps_.frontWindowTitle(pid); front && !isBrowserBundleID(front->bundleID))
      sample.title = std::move(front->title);
  }
  return sample;
}

std::optional<BrowserTabSample> DesktopCaptureContextReader::readBrowserTab(std::string_view bundleID,
                                                                            std::int32_t pid) {
  if (!deps_.browserReader) return std::nullopt;
  return deps_.browserReader->readBrowserTab(bundleID, pid);
}

std::set<std::string> DesktopCaptureContextReader::knownStreamAnchors() {
  std::set<std::string> anchors;
  if (!deps_.database) return anchors;
  try {
    deps_.database->read([&](Connection& db) {
      db.forEach(kStreamAnchorsSql, {}, [&](const Row& row) { anchors.insert(row.text("anchor_key")); });
    });
  } catch (const std::exception&) {
    anchors.clear();
  }
  return anchors;
}

std::set<std::string> DesktopCaptureContextReader::readSieveAnchors(std::string_view bundleID,
                                                                    std::int32_t pid) {
  if (!deps_.focusedText || !isSieveApplication(bundleID) || isPasswordManager(bundleID)) return {};
  const SieveRead read = readSieveText(*deps_.focusedText, pid, bundleID, knownStreamAnchors());
  return sieveAnchors(kSieveMinimumCount, read);
}

std::optional<TerminalAgent> DesktopCaptureContextReader::readTerminalAgent(std::string_view bundleID,
                                                                            std::int32_t pid) {
  if (!deps_.focusedText || !isSieveApplication(bundleID) || isPasswordManager(bundleID)) return std::nullopt;
  const std::optional<std::string> text = deps_.focusedText->readFocusedElementText(pid);
  if (!text) return std::nullopt;
  return detectTerminalAgent(lastCharacters(*text, kAgentTextCharacters));
}

std::optional<bool> DesktopCaptureContextReader::readAccessibilityBlocked() {
  return deps_.axReader->accessibilityBlocked();
}

std::optional<std::string> DesktopCaptureContextReader::readLearnedTitleSuffix(std::string_view bundleID) {
  if (!deps_.database) return std::nullopt;
  try {
    return deps_.database->read(
        [&](Connection& db) { return db.queryText(kLearnedSuffixSql, {std::string(bundleID)}); });
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

bool DesktopCaptureContextReader::isProductTitled(std::string_view bundleID) {
  return BrowserPrivateMode::isProductTitled(bundleID);
}

}  // namespace orlune
