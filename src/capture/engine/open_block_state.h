#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "capture/media_activity.h"
#include "database/records/live_block.h"
#include "things/browser_private_mode.h"
#include "things/category.h"
#include "things/terminal_agent.h"
#include "things/thing_kind.h"

namespace orlune {

// The block capture is recording: it lives only in the engine's memory until
// it is finished and written.
struct OpenBlockState {
  std::string context;  // context key of the sample that opened or last refreshed it
  std::string appName;
  std::string bundleID;
  std::optional<std::string> windowTitle;
  std::optional<std::string> url;
  std::optional<std::string> appPath;
  std::optional<std::string> documentPath;
  std::optional<TerminalAgent> terminalAgent;
  std::optional<std::string> entity;
  std::string thingIdentityKey;
  std::string thingLabel;
  EntityResolver::ThingKind thingKind = EntityResolver::ThingKind::app;
  std::vector<std::string> thingAnchors;
  std::optional<std::string> thingProjectRoot;
  std::optional<std::string> siteDomain;
  Category category = Category::other;
  std::string activityType;
  BrowserPrivateMode::Status privacy = BrowserPrivateMode::Status::regular;
  std::int64_t start = 0;
  std::int64_t end = 0;
  std::int64_t typingSeconds = 0;
  std::int64_t activeSeconds = 0;
  std::optional<std::int64_t> engagementSignalVersion;
  std::optional<std::int64_t> firstTypingOffsetMs;
  std::optional<std::int64_t> briefDepartureCount;
  std::optional<std::int64_t> briefDepartureDurationMs;
  std::optional<std::int64_t> blindSince;
  bool titleFromPreviousPage = false;
  bool endedPulled = false;
  std::int64_t mediaSeconds = 0;
  std::int64_t videoSeconds = 0;
  std::int64_t lastCountedTick = 0;
  bool typedSinceCountedTick = false;
  MediaActivity mediaSinceCountedTick = MediaActivity::none;
  // Every tick of the block had a key-down count; false once one had none
  // (a Wayland window in front), and the block's typing is then not measured.
  bool typingMeasured = true;
  bool operator==(const OpenBlockState&) const = default;

  bool hasSight() const { return windowTitle.has_value() || url.has_value(); }
};

// Another application in front, waiting to replace the open block once it
// has held the front for the merge threshold.
struct Candidate {
  std::string appKey;
  std::int64_t since = 0;
  std::int64_t idleMsAtSwitch = 0;
  bool engagementAvailable = false;
  std::optional<std::int64_t> firstTypingOffsetMs;
  std::int64_t typingSeconds = 0;
  std::int64_t activeSeconds = 0;
  std::int64_t mediaSeconds = 0;
  std::int64_t videoSeconds = 0;
  std::int64_t lastCountedTick = 0;
  bool typedSinceCountedTick = false;
  MediaActivity mediaSinceCountedTick = MediaActivity::none;
  bool typingMeasured = true;  // as the open block's
  bool operator==(const Candidate&) const = default;

  // Forgets what was counted (away, a new day); keeps the key, the start,
  // the idle time at the switch and the last counted tick.
  void resetEngagement();
};

// What the key-down count says about one tick: whether a key went down
// since the last one, and whether keys were counted at all (no desktop of a
// Wayland compositor counts them for its own windows).
struct TickTyping {
  bool typed = false;
  bool measured = true;
  bool operator==(const TickTyping&) const = default;
};

// The last terminal-agent read, reused while the title holds.
struct AgentRead {
  std::string bundleID;
  std::int32_t pid = 0;
  std::optional<std::string> title;
  std::optional<TerminalAgent> agent;
  std::int64_t at = 0;
  bool readOnTitleChange = false;
  bool missed = false;
  bool operator==(const AgentRead&) const = default;
};

}  // namespace orlune
