#include "capture/spatial_title_reader.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <array>
#include <deque>
#include <utility>

#include "base/unicode_text.h"
#include "things/text_characters.h"

namespace orlune {
namespace {

constexpr std::array<std::string_view, 4> kSpatialRowRoles = {"AXButton", "AXStaticText", "AXHeading",
                                                              "AXLink"};
constexpr std::array<std::string_view, 20> kSpatialIgnoredLabels = {"new chat",    "new conversation",
                                                                    "new session", "untitled",
                                                                    "close",       "minimize",
                                                                    "zoom",        "back",
                                                                    "forward",     "share",
                                                                    "settings",    "search",
                                                                    "send",        "stop",
                                                                    "copy",        "edit",
                                                                    "menu",        "sidebar",
                                                                    "more",        "done"};
constexpr double kSpatialLineBelowTop = 25;
constexpr double kSpatialMinRowHeight = 8;
constexpr double kSpatialMaxRowHeight = 60;
constexpr std::size_t kSpatialMinLabel = 3;
constexpr std::size_t kSpatialMaxLabel = 120;
constexpr std::size_t kSpatialMinSharedPart = 10;

// The grapheme clusters of a text, each as its own string view.
std::vector<std::string_view> spatialCharacters(std::string_view text) {
  std::vector<std::string_view> out;
  std::size_t start = 0;
  for (std::size_t end : characterEnds(text)) {
    out.push_back(text.substr(start, end - start));
    start = end;
  }
  return out;
}

bool spatialHasLetter(std::string_view text) {
  std::size_t offset = 0;
  while (offset < text.size()) {
    if (isLetterCodePoint(decodeUtf8(text, offset))) return true;
  }
  return false;
}

char32_t firstCodePoint(std::string_view character) {
  std::size_t offset = 0;
  return decodeUtf8(character, offset);
}

bool isSpaceCharacter(std::string_view character) { return isWhitespaceOrNewline(firstCodePoint(character)); }
bool isPunctuationCharacter(std::string_view character) {
  return u_ispunct(static_cast<UChar32>(firstCodePoint(character)));
}

std::string joinCharacters(const std::vector<std::string_view>& characters, std::size_t from,
                           std::size_t count) {
  std::string out;
  for (std::size_t i = from; i < from + count; ++i) out += characters[i];
  return out;
}

// The longest common run of characters; of equal ones the one that ends
// first in `a`.
std::string longestCommonRun(const std::vector<std::string_view>& a, const std::vector<std::string_view>& b) {
  std::vector<std::size_t> previous(b.size() + 1, 0), current(b.size() + 1, 0);
  std::size_t bestLength = 0, bestEnd = 0;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    for (std::size_t j = 1; j <= b.size(); ++j) {
      current[j] = a[i - 1] == b[j - 1] ? previous[j - 1] + 1 : 0;
      if (current[j] > bestLength) {
        bestLength = current[j];
        bestEnd = i;
      }
    }
    std::swap(previous, current);
  }
  return joinCharacters(a, bestEnd - bestLength, bestLength);
}

bool startsWithText(std::string_view text, std::string_view head) {
  return text.substr(0, head.size()) == head;
}
bool endsWithTextPart(std::string_view text, std::string_view tail) {
  return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

// True when the first non-space character of `rest` is punctuation.
bool setApartByPunctuation(const std::vector<std::string_view>& rest) {
  for (const auto& character : rest) {
    if (isSpaceCharacter(character)) continue;
    return isPunctuationCharacter(character);
  }
  return false;
}

}  // namespace

std::optional<AXFrame> readAXFrame(AccessibilityTree& tree, const AXElement& element) {
  const AXRead position = tree.copyAttribute(element, "AXPosition");
  const AXPoint* point = position.point();
  if (!point) return std::nullopt;
  const AXRead size = tree.copyAttribute(element, "AXSize");
  const AXSize* extent = size.size();
  if (!extent) return std::nullopt;
  return AXFrame{point->x, point->y, extent->width, extent->height};
}

std::optional<std::string> nonEmptyTextAttribute(AccessibilityTree& tree, const AXElement& element,
                                                 std::string_view attribute) {
  const AXRead read = tree.copyAttribute(element, attribute);
  const std::string* text = read.text();
  if (!text || text->empty()) return std::nullopt;
  return *text;
}

bool SpatialTitleReader::TreeRequests::shouldRequest(std::int32_t pid, std::int64_t nowMs) {
  auto found = lastRequest.find(pid);
  if (found != lastRequest.end() && nowMs - found->second < kIntervalMs) return false;
  lastRequest[pid] = nowMs;
  return true;
}

bool SpatialTitleReader::isAcceptableLabel(std::string_view label,
                                           std::optional<std::string_view> applicationName) {
  const std::string trimmed = trimWhitespaceAndNewlines(label);
  const std::size_t length = graphemeCount(trimmed);
  if (length < kSpatialMinLabel || length > kSpatialMaxLabel) return false;
  const std::string lower = toLowercase(trimmed);
  if (std::find(kSpatialIgnoredLabels.begin(), kSpatialIgnoredLabels.end(), lower) !=
      kSpatialIgnoredLabels.end()) {
    return false;
  }
  if (applicationName && lower == toLowercase(*applicationName)) return false;
  return spatialHasLetter(trimmed);
}

std::string SpatialTitleReader::refineTitle(const std::string& title, const std::vector<std::string>& others,
                                            std::optional<std::string_view> applicationName) {
  const auto t = spatialCharacters(title);
  std::optional<std::string> best;
  std::size_t bestLength = 0;
  for (const auto& other : others) {
    const auto o = spatialCharacters(other);
    const std::string shared = trimWhitespaceAndNewlines(longestCommonRun(t, o));
    const auto s = spatialCharacters(shared);
    if (s.size() < kSpatialMinSharedPart || s.size() >= t.size() || s.size() >= o.size()) continue;
    if (!startsWithText(other, shared) && !endsWithTextPart(other, shared)) continue;
    if (!isAcceptableLabel(shared, applicationName)) continue;
    bool apart = false;
    if (startsWithText(title, shared)) {
      apart = setApartByPunctuation(
          std::vector<std::string_view>(t.begin() + static_cast<std::ptrdiff_t>(s.size()), t.end()));
    }
    if (!apart && endsWithTextPart(title, shared)) {
      std::vector<std::string_view> before(t.begin(), t.end() - static_cast<std::ptrdiff_t>(s.size()));
      std::reverse(before.begin(), before.end());
      apart = setApartByPunctuation(before);
    }
    if (!apart) continue;
    if (!best || s.size() > bestLength || (s.size() == bestLength && nfcCompare(shared, *best) < 0)) {
      best = shared;
      bestLength = s.size();
    }
  }
  return best.value_or(title);
}

std::vector<AXElement> SpatialTitleReader::children(const AXElement& element) {
  const AXRead read = tree_.copyAttribute(element, "AXChildren");
  if (const auto* list = read.elements()) return *list;
  return {};
}

std::optional<std::string> SpatialTitleReader::elementLabel(const AXElement& element) {
  const auto role = nonEmptyTextAttribute(tree_, element, "AXRole");
  if (!role) return std::nullopt;
  if (*role == "AXStaticText") return nonEmptyTextAttribute(tree_, element, "AXValue");
  if (auto title = nonEmptyTextAttribute(tree_, element, "AXTitle")) return title;
  return nonEmptyTextAttribute(tree_, element, "AXDescription");
}

bool SpatialTitleReader::stillValid(const Sighting& sighting, const AXElement& window) {
  if (!tree_.sameElement(sighting.window, window)) return false;
  if (sighting.rowY) {
    const auto frame = readAXFrame(tree_, sighting.source);
    if (!frame || frame->minY() > *sighting.rowY || frame->maxY() < *sighting.rowY) return false;
    const auto label = elementLabel(sighting.source);
    return label && *label == sighting.label;
  }
  const auto title = nonEmptyTextAttribute(tree_, sighting.source, "AXTitle");
  return title && *title == sighting.label;
}

std::vector<SpatialTitleReader::WebArea> SpatialTitleReader::findWebAreas(const AXElement& window) {
  std::vector<WebArea> found;
  std::deque<AXElement> queue{window};
  std::size_t examined = 0;
  while (!queue.empty() && examined < kWebAreaSearchLimit) {
    AXElement element = std::move(queue.front());
    queue.pop_front();
    ++examined;
    const auto role = nonEmptyTextAttribute(tree_, element, "AXRole");
    if (role && *role == "AXWebArea") {
      if (const auto frame = readAXFrame(tree_, element)) {
        found.push_back(WebArea{nonEmptyTextAttribute(tree_, element, "AXTitle"), *frame, element});
      }
      continue;
    }
    for (auto& child : children(element)) queue.push_back(std::move(child));
  }
  return found;
}

std::vector<SpatialTitleReader::RowElement> SpatialTitleReader::rowElements(const AXElement& window,
                                                                            double line) {
  std::vector<RowElement> rows;
  std::deque<std::pair<AXElement, std::size_t>> queue{{window, 0}};
  std::size_t examined = 0;
  while (!queue.empty() && examined < kRowSearchLimit) {
    auto [element, depth] = std::move(queue.front());
    queue.pop_front();
    ++examined;
    const auto frame = readAXFrame(tree_, element);
    if (frame) {
      if (line < frame->minY() || line > frame->maxY()) continue;
      if (depth >= 1 && frame->height >= kSpatialMinRowHeight && frame->height <= kSpatialMaxRowHeight) {
        const auto role = nonEmptyTextAttribute(tree_, element, "AXRole");
        if (role) {
          if (auto label = elementLabel(element))
            rows.push_back(RowElement{*role, *frame, std::move(*label), element});
        }
      }
    }
    if (depth < kRowSearchDepth) {
      for (auto& child : children(element)) queue.emplace_back(std::move(child), depth + 1);
    }
  }
  return rows;
}

void SpatialTitleReader::requestTree(const AXElement& application, const AXElement& window,
                                     TreeRequests& treeRequests, std::int32_t pid, std::int64_t nowMs) {
  auto listsNodeID = [&](const AXElement& element) {
    const auto names = tree_.attributeNames(element);
    return names && std::find(names->begin(), names->end(), "ChromeAXNodeId") != names->end();
  };
  bool embeddedEngine = listsNodeID(window);
  if (!embeddedEngine) {
    for (const auto& child : children(window)) {
      if (listsNodeID(child)) {
        embeddedEngine = true;
        break;
      }
    }
  }
  if (!embeddedEngine || !treeRequests.shouldRequest(pid, nowMs)) return;
  const auto names = tree_.attributeNames(application);
  const bool manual =
      names && std::find(names->begin(), names->end(), "AXManualAccessibility") != names->end();
  tree_.setAttribute(application, manual ? "AXManualAccessibility" : "AXEnhancedUserInterface", true);
}

std::optional<SpatialTitleReader::Sighting> SpatialTitleReader::read(
    const AXElement& application, const AXElement& window, std::optional<std::string_view> applicationName,
    const std::optional<Sighting>& previous, TreeRequests& treeRequests, std::int32_t pid,
    std::int64_t nowMs) {
  if (previous && stillValid(*previous, window)) return previous;
  const auto windowFrame = readAXFrame(tree_, window);
  if (!windowFrame || windowFrame->width <= 0 || windowFrame->height <= 0) return std::nullopt;

  const auto webAreas = findWebAreas(window);
  if (webAreas.empty()) {
    requestTree(application, window, treeRequests, pid, nowMs);
    return std::nullopt;
  }
  const WebArea* chosen = nullptr;
  for (const auto& area : webAreas) {
    if (!area.title || !isAcceptableLabel(*area.title, applicationName)) continue;
    const double size = area.frame.width * area.frame.height;
    if (!chosen || size > chosen->frame.width * chosen->frame.height) chosen = &area;
  }
  if (chosen) {
    return Sighting{window, chosen->element, chosen->title.value_or(std::string()), std::nullopt,
                    trimWhitespaceAndNewlines(*chosen->title)};
  }

  double line = windowFrame->minY() + kSpatialLineBelowTop;
  const AXRead closeButton = tree_.copyAttribute(window, "AXCloseButton");
  if (const AXElement* button = closeButton.element()) {
    const auto frame = readAXFrame(tree_, *button);
    if (frame && frame->height > 0) line = frame->midY();
  }
  const auto rows = rowElements(window, line);
  std::vector<std::string> trimmed;
  trimmed.reserve(rows.size());
  for (const auto& row : rows) trimmed.push_back(trimWhitespaceAndNewlines(row.label));
  std::optional<std::size_t> winner;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const auto& row = rows[i];
    if (std::find(kSpatialRowRoles.begin(), kSpatialRowRoles.end(), row.role) == kSpatialRowRoles.end())
      continue;
    if (row.frame.width < 2 * row.frame.height) continue;
    if (!isAcceptableLabel(trimmed[i], applicationName)) continue;
    if (!winner) {
      winner = i;
      continue;
    }
    const auto& best = rows[*winner];
    if (row.frame.width > best.frame.width ||
        (row.frame.width == best.frame.width && nfcCompare(trimmed[i], trimmed[*winner]) < 0)) {
      winner = i;
    }
  }
  if (!winner) return std::nullopt;
  std::vector<std::string> others;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (i != *winner) others.push_back(trimmed[i]);
  }
  return Sighting{window, rows[*winner].element, rows[*winner].label, line,
                  refineTitle(trimmed[*winner], others, applicationName)};
}

}  // namespace orlune
