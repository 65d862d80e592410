// The open block: applying a sample, opening and refreshing a block,
// finishing it and recording copy edges.

#include <algorithm>

#include "base/clock.h"
#include "capture/engine/activity_watcher.h"
#include "database/days/day_key.h"
#include "things/activity_kind.h"
#include "things/activity_type.h"
#include "things/entity_resolver.h"
#include "things/stored_anchors.h"
#include "things/terminal_bundle_ids.h"
#include "things/url_sanitizer.h"
#include "things/web_identity_keys.h"

namespace orlune {

void Candidate::resetEngagement() {
  engagementAvailable = false;
  firstTypingOffsetMs.reset();
  typingSeconds = 0;
  activeSeconds = 0;
  mediaSeconds = 0;
  videoSeconds = 0;
  typedSinceCountedTick = false;
  mediaSinceCountedTick = MediaActivity::none;
}

namespace {

bool isBlockPrivacyHidden(BrowserPrivateMode::Status privacy) {
  return privacy == BrowserPrivateMode::Status::privateMode ||
         privacy == BrowserPrivateMode::Status::indeterminate;
}

void noteWatcherMedia(MediaActivity& since, MediaActivity media) {
  if (media == MediaActivity::video) {
    since = MediaActivity::video;
  } else if (media == MediaActivity::audio && since == MediaActivity::none) {
    since = MediaActivity::audio;
  }
}

}  // namespace

struct ActivityWatcher::Labels {
  std::string activityType;
  EntityResolver::DerivedThing thing;
  std::optional<std::string> siteDomain;
  Category category = Category::other;
  std::string context;
  std::optional<std::string> entity;
};

// ---- Applying a sample.

void ActivityWatcher::applySample(const ActivitySample& sample, std::int64_t now, TickTyping typing,
                                  MediaActivity media, const std::set<std::string>& sieveAnchors,
                                  std::int64_t idleMs) {
  // A. No block is open.
  if (!current_) {
    const std::vector<std::string> extra(sieveAnchors.begin(), sieveAnchors.end());
    current_ = newBlock(sample, now, now, typing, media, extra);
    candidate_.reset();
    return;
  }

  OpenBlockState cur = *current_;

  // B. The same application.
  if (sample.bundleID == cur.bundleID) {
    // 1. A brief departure ends.
    if (candidate_) {
      if (cur.engagementSignalVersion == 1 && cur.briefDepartureCount && cur.briefDepartureDurationMs) {
        *cur.briefDepartureCount += 1;
        *cur.briefDepartureDurationMs += std::max<std::int64_t>(0, now - candidate_->since);
      }
      candidate_.reset();
    }
    // 2. Privacy upgrade.
    const bool upgradable = cur.privacy == BrowserPrivateMode::Status::indeterminate ||
                            (cur.privacy == BrowserPrivateMode::Status::regular && !cur.hasSight() &&
                             context_.isProductTitled(cur.bundleID));
    if (upgradable && isEngagementEligible(sample.privacy) && sample.hasSight()) {
      current_ = refreshBlock(cur, sample, now);
      return;
    }
    // 3. The window goes blind.
    if (!sample.hasSight() && sample.privacy != BrowserPrivateMode::Status::privateMode && cur.hasSight()) {
      const std::int64_t blindStart = cur.blindSince.value_or(now);
      if (now - blindStart > kBlindSpellMs) {
        rapidSwitchWindow_.recordSwitch();
        current_.reset();
        finishBlock(cur, blindStart);
        current_ = newBlock(sample, blindStart, now, typing, media, {});
        recordCopyEdge(now);
        return;
      }
      cur.end = now;
      cur.blindSince = blindStart;
      current_ = std::move(cur);
      return;
    }
    // 4. Sight comes back.
    if (cur.blindSince && sample.privacy != BrowserPrivateMode::Status::privateMode && sample.hasSight()) {
      const std::int64_t blindStart = *cur.blindSince;
      cur.blindSince.reset();
      if (sample.contextKey() == cur.context) {
        cur.end = now;
        current_ = std::move(cur);
        return;
      }
      rapidSwitchWindow_.recordSwitch();
      current_.reset();
      finishBlock(cur, blindStart);
      current_ = openBlock(cur, sample, blindStart, now, typing, media);
      recordCopyEdge(now);
      return;
    }
    // 5. Same context.
    if (sample.contextKey() == cur.context) {
      extendBlock(std::move(cur), sample, now, typing, media);
      return;
    }
    // 6. Another context of the same application.
    rapidSwitchWindow_.recordSwitch();
    current_.reset();
    finishBlock(cur, now);
    current_ = openBlock(cur, sample, now, now, typing, media);
    recordCopyEdge(now);
    return;
  }

  // C. Another application.
  if (!candidate_ || candidate_->appKey != sample.bundleID) {
    Candidate next;
    next.appKey = sample.bundleID;
    next.since = now;
    next.idleMsAtSwitch = idleMs;
    next.lastCountedTick = now;
    next.typingMeasured = typing.measured;
    if (isEngagementEligible(sample.privacy)) {
      next.engagementAvailable = true;
      next.activeSeconds = 1;
      next.typingSeconds = typing.typed ? 1 : 0;
      next.mediaSeconds = media != MediaActivity::none ? 1 : 0;
      next.videoSeconds = media == MediaActivity::video ? 1 : 0;
      if (typing.typed) next.firstTypingOffsetMs = 0;
    }
    candidate_ = std::move(next);
    cur.end = now;
    current_ = std::move(cur);
    return;
  }
  recordCandidateTick(*candidate_, sample, now, typing, media);
  cur.end = now;
  if (now - candidate_->since < mergeThresholdMs_) {
    current_ = std::move(cur);
    return;
  }
  // The candidate matured.
  const Candidate matured = *candidate_;
  cur.endedPulled = isEngagementEligible(cur.privacy) && matured.idleMsAtSwitch > 1'999;
  std::int64_t end = matured.since;
  if (cur.blindSince && *cur.blindSince < end) end = *cur.blindSince;
  current_.reset();
  candidate_.reset();
  finishBlock(cur, end);
  OpenBlockState opened = newBlock(sample, matured.since, now, TickTyping{}, MediaActivity::none, {});
  opened.typingMeasured = matured.typingMeasured;
  if (isEngagementEligible(sample.privacy) && matured.engagementAvailable) {
    opened.typingSeconds = matured.typingSeconds;
    opened.activeSeconds = matured.activeSeconds;
    opened.mediaSeconds = matured.mediaSeconds;
    opened.videoSeconds = matured.videoSeconds;
    opened.firstTypingOffsetMs = matured.firstTypingOffsetMs;
    opened.typedSinceCountedTick = matured.typedSinceCountedTick;
    opened.mediaSinceCountedTick = matured.mediaSinceCountedTick;
    opened.engagementSignalVersion = 1;
    opened.briefDepartureCount = 0;
    opened.briefDepartureDurationMs = 0;
  } else {
    opened.typingSeconds = 0;
    opened.activeSeconds = 0;
    opened.mediaSeconds = 0;
    opened.videoSeconds = 0;
    opened.typedSinceCountedTick = false;
    opened.mediaSinceCountedTick = MediaActivity::none;
    opened.firstTypingOffsetMs.reset();
    opened.engagementSignalVersion.reset();
    opened.briefDepartureCount.reset();
    opened.briefDepartureDurationMs.reset();
  }
  opened.lastCountedTick = matured.lastCountedTick;
  current_ = std::move(opened);
  recordCopyEdge(now);
}

void ActivityWatcher::extendBlock(OpenBlockState block, const ActivitySample& sample, std::int64_t now,
                                  TickTyping typing, MediaActivity media) {
  // D1. The real title arrives after a navigation.
  if (block.titleFromPreviousPage && sample.windowTitle && block.windowTitle != sample.windowTitle &&
      isEngagementEligible(sample.privacy)) {
    block = refreshBlock(block, sample, now);
    block.titleFromPreviousPage = false;
  }
  block.end = now;
  if (!typing.measured) block.typingMeasured = false;
  if (typing.typed) {
    block.typedSinceCountedTick = true;
    if (!block.firstTypingOffsetMs && block.engagementSignalVersion == 1) {
      block.firstTypingOffsetMs = std::max<std::int64_t>(0, now - block.start);
    }
  }
  noteWatcherMedia(block.mediaSinceCountedTick, media);
  if (now - block.lastCountedTick >= kCountedTickMs && isEngagementEligible(block.privacy)) {
    block.activeSeconds += 1;
    if (block.typedSinceCountedTick) block.typingSeconds += 1;
    if (block.mediaSinceCountedTick != MediaActivity::none) block.mediaSeconds += 1;
    if (block.mediaSinceCountedTick == MediaActivity::video) block.videoSeconds += 1;
    block.typedSinceCountedTick = false;
    block.mediaSinceCountedTick = MediaActivity::none;
    block.lastCountedTick = now;
  }
  current_ = std::move(block);
}

void ActivityWatcher::recordCandidateTick(Candidate& candidate, const ActivitySample& sample,
                                          std::int64_t now, TickTyping typing, MediaActivity media) {
  if (!typing.measured) candidate.typingMeasured = false;
  if (!candidate.engagementAvailable || !isEngagementEligible(sample.privacy)) {
    candidate.resetEngagement();
    return;
  }
  if (typing.typed) {
    candidate.typedSinceCountedTick = true;
    if (!candidate.firstTypingOffsetMs) {
      candidate.firstTypingOffsetMs = std::max<std::int64_t>(0, now - candidate.since);
    }
  }
  noteWatcherMedia(candidate.mediaSinceCountedTick, media);
  if (now - candidate.lastCountedTick >= kCountedTickMs) {
    candidate.activeSeconds += 1;
    if (candidate.typedSinceCountedTick) candidate.typingSeconds += 1;
    if (candidate.mediaSinceCountedTick != MediaActivity::none) candidate.mediaSeconds += 1;
    if (candidate.mediaSinceCountedTick == MediaActivity::video) candidate.videoSeconds += 1;
    candidate.typedSinceCountedTick = false;
    candidate.mediaSinceCountedTick = MediaActivity::none;
    candidate.lastCountedTick = now;
  }
}

// ---- Opening and refreshing.

Category ActivityWatcher::blockCategory(const std::string& appName, const std::string& bundleID,
                                        const std::optional<std::string>& siteDomain,
                                        const std::optional<std::string>& url,
                                        const std::optional<std::string>& appPath,
                                        BrowserPrivateMode::Status privacy) {
  const CategoryMapping mapping = deps_.readCategoryMapping ? deps_.readCategoryMapping() : CategoryMapping{};
  const CategoryMapping::SiteCategoryFunction siteCategory = [this](std::string_view domain) {
    return deps_.lookupSiteCategory ? deps_.lookupSiteCategory(domain) : std::nullopt;
  };
  Category category = mapping.category(appName, bundleID, siteDomain, url, appPath, siteCategory);
  if (category == Category::other && url && siteDomain) {
    if (auto page = VisitedPage::fromURL(*url, privacy)) {
      category = deps_.lookupPageCategory ? deps_.lookupPageCategory(*page).value_or(Category::other)
                                          : Category::other;
    }
  }
  return category;
}

void ActivityWatcher::requestPageCategory(Category category, const std::optional<std::string>& url,
                                          BrowserPrivateMode::Status privacy) {
  if (category != Category::other || !deps_.ensurePageCategory || !url) return;
  if (auto page = VisitedPage::fromURL(*url, privacy)) deps_.ensurePageCategory(*page);
}

ActivityWatcher::Labels ActivityWatcher::labelSample(const ActivitySample& sample, bool opening) {
  Labels labels;
  labels.activityType = std::string(activityTypeLabel(
      classifyActivity(sample.appName, sample.bundleID, sample.windowTitle, sample.url).type));
  const EntityResolver::Input input{sample.appName, sample.bundleID,     sample.windowTitle,
                                    sample.url,     sample.documentPath, sample.terminalAgent};
  labels.thing = EntityResolver::resolve(input, siteNameCache_);
  if (sample.url) {
    std::string host = EntityResolver::hostOf(*sample.url);
    if (!host.empty()) labels.siteDomain = std::move(host);
  }
  if (labels.siteDomain) {
    if (deps_.ensureFavicon) deps_.ensureFavicon(*labels.siteDomain, *sample.url);
    if (deps_.ensureSiteCategory) deps_.ensureSiteCategory(*labels.siteDomain);
  }
  if (opening && deps_.ensureAppIcon) deps_.ensureAppIcon(sample.bundleID);
  labels.category = blockCategory(sample.appName, sample.bundleID, labels.siteDomain, sample.url,
                                  sample.appPath, sample.privacy);
  requestPageCategory(labels.category, sample.url, sample.privacy);
  labels.context = sample.contextKey();
  if (labels.thing.kind != EntityResolver::ThingKind::app) {
    labels.entity =
        labels.thing.pageLabel ? labels.thing.pageLabel : std::optional<std::string>(labels.thing.label);
  }
  return labels;
}

namespace {

std::vector<std::string> watcherSortedAnchors(std::vector<std::string> anchors,
                                              const std::vector<std::string>& extra) {
  anchors.insert(anchors.end(), extra.begin(), extra.end());
  std::sort(anchors.begin(), anchors.end());
  anchors.erase(std::unique(anchors.begin(), anchors.end()), anchors.end());
  return anchors;
}

}  // namespace

OpenBlockState ActivityWatcher::newBlock(const ActivitySample& sample, std::int64_t start, std::int64_t now,
                                         TickTyping typing, MediaActivity media,
                                         const std::vector<std::string>& extraAnchors) {
  Labels labels = labelSample(sample, true);
  OpenBlockState block;
  block.context = std::move(labels.context);
  block.appName = sample.appName;
  block.bundleID = sample.bundleID;
  block.windowTitle = sample.windowTitle;
  block.url = sample.url;
  block.appPath = sample.appPath;
  block.documentPath = sample.documentPath;
  block.terminalAgent = sample.terminalAgent;
  block.entity = std::move(labels.entity);
  block.thingIdentityKey = std::move(labels.thing.identityKey);
  block.thingLabel = std::move(labels.thing.label);
  block.thingKind = labels.thing.kind;
  block.thingAnchors = watcherSortedAnchors(std::move(labels.thing.anchors), extraAnchors);
  block.thingProjectRoot = std::move(labels.thing.projectRoot);
  block.siteDomain = std::move(labels.siteDomain);
  block.category = labels.category;
  block.activityType = std::move(labels.activityType);
  block.privacy = sample.privacy;
  block.start = start;
  block.end = now;
  block.lastCountedTick = now;
  block.typingMeasured = typing.measured;
  if (isEngagementEligible(sample.privacy)) {
    block.engagementSignalVersion = 1;
    block.activeSeconds = 1;
    block.typingSeconds = typing.typed ? 1 : 0;
    block.mediaSeconds = media != MediaActivity::none ? 1 : 0;
    block.videoSeconds = media == MediaActivity::video ? 1 : 0;
    if (typing.typed) block.firstTypingOffsetMs = 0;
    block.briefDepartureCount = 0;
    block.briefDepartureDurationMs = 0;
  }
  return block;
}

OpenBlockState ActivityWatcher::openBlock(const OpenBlockState& previous, const ActivitySample& sample,
                                          std::int64_t start, std::int64_t now, TickTyping typing,
                                          MediaActivity media) {
  OpenBlockState block = newBlock(sample, start, now, typing, media, {});
  block.titleFromPreviousPage = sample.url && previous.url != sample.url && sample.windowTitle &&
                                previous.windowTitle && *sample.windowTitle == *previous.windowTitle &&
                                isEngagementEligible(sample.privacy);
  return block;
}

OpenBlockState ActivityWatcher::refreshBlock(const OpenBlockState& block, const ActivitySample& sample,
                                             std::int64_t now) {
  Labels labels = labelSample(sample, false);
  OpenBlockState refreshed = block;
  refreshed.context = std::move(labels.context);
  refreshed.windowTitle = sample.windowTitle;
  refreshed.url = sample.url;
  refreshed.terminalAgent = sample.terminalAgent;
  refreshed.privacy = sample.privacy;
  refreshed.entity = std::move(labels.entity);
  refreshed.thingIdentityKey = std::move(labels.thing.identityKey);
  refreshed.thingLabel = std::move(labels.thing.label);
  refreshed.thingKind = labels.thing.kind;
  refreshed.thingAnchors = watcherSortedAnchors(std::move(labels.thing.anchors), {});
  refreshed.thingProjectRoot = std::move(labels.thing.projectRoot);
  refreshed.siteDomain = std::move(labels.siteDomain);
  refreshed.category = labels.category;
  refreshed.activityType = std::move(labels.activityType);
  refreshed.end = now;
  return refreshed;
}

// ---- Finishing.

std::optional<WorkType> ActivityWatcher::workType(const OpenBlockState& block, Category category,
                                                  std::int64_t end) {
  ClassifyWorkInput input;
  input.bundleID = block.bundleID;
  input.siteDomain = block.siteDomain;
  input.url = block.url;
  input.category = category;
  input.typingSeconds = static_cast<double>(block.typingSeconds);
  input.activeSeconds = static_cast<double>(block.activeSeconds);
  input.durationMilliseconds = end - block.start;
  input.rapidSwitching = rapidSwitchWindow_.isRapidSwitching();
  try {
    input.inMeeting = store_.meetingSpanOverlaps(block.start, end);
  } catch (const std::exception&) {
    input.inMeeting = false;
  }
  input.mediaSeconds = static_cast<double>(block.mediaSeconds);
  input.videoSeconds = static_cast<double>(block.videoSeconds);
  input.typingMeasured = block.typingMeasured;
  return input.classify();
}

void ActivityWatcher::finishBlock(const OpenBlockState& block, std::int64_t at) {
  const std::int64_t end = std::max(at, block.start);
  if (end - block.start < kMinimumBlockMs) return;
  if (isOwnApplication(block.bundleID, block.appName)) return;

  const Category category =
      blockCategory(block.appName, block.bundleID, block.siteDomain, block.url, block.appPath, block.privacy);
  std::optional<WorkType> type;
  if (!isBlockPrivacyHidden(block.privacy)) type = workType(block, category, end);

  CapturedThing thing;
  thing.identityKey = sanitizeURLsInText(block.thingIdentityKey);
  if (thing.identityKey.empty()) thing.identityKey = block.thingIdentityKey;
  thing.label = sanitizeURLsInText(block.thingLabel);
  if (thing.label.empty()) thing.label = block.thingLabel;
  thing.kind = std::string(EntityResolver::rawValue(block.thingKind));
  thing.anchors = encodeStoredAnchors(block.thingAnchors);
  thing.projectRoot = block.thingProjectRoot;

  const bool terminal = EntityResolver::isTerminalBundleID(block.bundleID);
  BlockRow row;
  row.start = block.start;
  row.end = end;
  row.appName = block.appName;
  row.bundleID = block.bundleID;
  row.windowTitle = block.windowTitle;
  if (terminal) {
    row.windowTitle = block.thingKind != EntityResolver::ThingKind::app
                          ? std::optional<std::string>(block.thingLabel)
                          : std::nullopt;
  }
  if (block.url) row.url = sanitizedURL(*block.url);
  row.appPath = block.appPath;
  row.documentPath = block.documentPath;
  row.entity = block.entity;
  row.category = std::string(categoryRawValue(category));
  row.activityType = block.activityType;
  row.day = dayKey(block.start, calendar_);
  row.siteDomain = block.siteDomain;
  if (type) row.workType = std::string(workTypeRawValue(*type));
  row.typingSeconds = block.typingSeconds;
  row.activeSeconds = block.activeSeconds;
  row.mediaSeconds = block.mediaSeconds;
  row.videoSeconds = block.videoSeconds;
  row.endedPulled = block.endedPulled;
  row.engagementSignalVersion = block.engagementSignalVersion;
  row.firstTypingOffsetMs = block.firstTypingOffsetMs;
  if (!block.typingMeasured) {
    // Typing was not counted for all of the block: its counter is no figure.
    row.typingSeconds = 0;
    row.firstTypingOffsetMs.reset();
    if (row.engagementSignalVersion) row.engagementSignalVersion = kEngagementSignalsWithoutTyping;
  }
  row.briefDepartureCount = block.briefDepartureCount;
  row.briefDepartureDurationMs = block.briefDepartureDurationMs;
  if (block.terminalAgent) row.terminalTool = std::string(terminalAgentRawValue(*block.terminalAgent));
  if (terminal && !block.terminalAgent && isEngagementEligible(block.privacy)) {
    row.terminalProgram = titleEntity(block.windowTitle);
  }

  // A block whose write fails waits in order for the next attempt; it is
  // never dropped.
  const bool retryDue = !blockRetry_.nextElapsedAt || *blockRetry_.nextElapsedAt <= elapsedNow();
  pendingBlocks_.push_back(PendingBlock{std::move(row), std::move(thing), calendar_});
  if (pendingBlocks_.size() == 1 || retryDue) flushBlocks();
  keepHeldBlocksWithinBound(end);
}

void ActivityWatcher::recordCopyEdge(std::int64_t now) {
  if (!pendingCopy_ || !current_) return;
  if (now - pendingCopy_->at > kCopyWindowMs) return;
  if (current_->thingIdentityKey == pendingCopy_->fromKey) return;
  const PendingCopy copy = *pendingCopy_;
  pendingCopy_.reset();
  try {
    store_.insertCopyEdge(now, dayKey(now, calendar_), copy.fromKey, current_->thingIdentityKey);
  } catch (const std::exception&) {
    // A lost copy edge only weakens one link between two things.
  }
}

}  // namespace orlune
