#include "model/day/day_snapshot_builder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "day_test_history.h"
#include "model/day/day_snapshot_live.h"
#include "model/streams/stream_ownership.h"

namespace orlune {
namespace {

using testing::dayTestAt;
constexpr std::int64_t kBuilderMinute = 60'000;

StreamOwnershipSnapshot builderOwnership(std::map<std::int64_t, std::int64_t> streamByThing) {
  StreamOwnershipSnapshot::CandidatesByThing candidates;
  for (const auto& [thing, stream] : streamByThing) {
    candidates[thing].push_back({stream, MembershipEvidenceMethod::anchor, std::nullopt, std::nullopt, 0});
  }
  return StreamOwnershipSnapshot(std::move(candidates), {}, {}, {});
}

Block builderBlock(double fromHour, double toHour) {
  Block b;
  b.id = static_cast<std::int64_t>(fromHour * 100);
  b.start = dayTestAt(0, fromHour);
  b.end = dayTestAt(0, toHour);
  b.durationMs = b.end - b.start;
  b.appName = "Editor";
  b.bundleID = "com.editor";
  b.category = "Development";
  b.activityType = "app";
  return b;
}

Thing builderThing(std::int64_t id, std::string kind, std::string identityKey, std::string label = "Label") {
  return Thing{id, std::move(identityKey), std::move(label), std::move(kind)};
}

TEST(DaySnapshotBuilderTest, SegmentsAreClippedToNowAndBlocksWithoutTimeBeforeNowAreDropped) {
  const StreamOwnershipSnapshot none;
  const DaySnapshotSources& sources = DaySnapshotSources::empty();
  const Block block = builderBlock(10, 11);
  const auto half = DaySnapshotBuilder::segments(block, dayTestAt(0, 10.5), none, sources);
  ASSERT_TRUE(half);
  EXPECT_EQ(half->start, dayTestAt(0, 10));
  EXPECT_EQ(half->end, dayTestAt(0, 10.5));
  EXPECT_EQ(DaySnapshotBuilder::segments(block, dayTestAt(0, 12), none, sources)->end, dayTestAt(0, 11));
  EXPECT_FALSE(DaySnapshotBuilder::segments(block, dayTestAt(0, 10), none, sources));
  EXPECT_FALSE(DaySnapshotBuilder::segments(block, dayTestAt(0, 9), none, sources));
  EXPECT_FALSE(DaySnapshotBuilder::segments(builderBlock(10, 10), dayTestAt(0, 12), none, sources));
  EXPECT_FALSE(DaySnapshotBuilder::segments(builderBlock(10, 9), dayTestAt(0, 12), none, sources));
}

TEST(DaySnapshotBuilderTest, ThingStreamTitleAndResource) {
  DaySnapshotSources sources;
  sources.things[1] = builderThing(1, "pull_request", "pr:org/repo#1", "Fix login");
  sources.things[2] = builderThing(2, "repository", "repo:org/repo", "");
  sources.things[3] = builderThing(3, "doc", "doc:odd", "Odd kind");  // not a known kind
  sources.things[4] = builderThing(4, "web_page", "page:example.com/a");
  const StreamOwnershipSnapshot ownership = builderOwnership({{1, 10}, {9, 90}});
  const std::int64_t now = dayTestAt(0, 23);
  using Kind = DaySnapshot::ResourceRef::Kind;

  struct Case {
    const char* name;
    std::optional<std::int64_t> thingID;
    std::optional<std::string> url;
    std::optional<std::string> documentPath;
    std::optional<std::string> entity;
    std::optional<EntityResolver::ThingKind> kind;
    std::optional<std::int64_t> stream;
    std::optional<std::string> title;
    DaySnapshot::ResourceRef resource;
  };
  const std::vector<Case> cases = {
      {"pr with url",
       1,
       "https://git.example/pr/1",
       std::nullopt,
       std::nullopt,
       EntityResolver::ThingKind::pullRequest,
       10,
       "Fix login",
       {Kind::url, "https://git.example/pr/1"}},
      {"pr alone",
       1,
       std::nullopt,
       std::nullopt,
       "PR #1 entity",
       EntityResolver::ThingKind::pullRequest,
       10,
       "PR #1 entity",
       {Kind::pullRequest, "pr:org/repo#1"}},
      {"pr, empty url and entity",
       1,
       "",
       std::nullopt,
       "",
       EntityResolver::ThingKind::pullRequest,
       10,
       "Fix login",
       {Kind::pullRequest, "pr:org/repo#1"}},
      {"document path first",
       2,
       std::nullopt,
       "/home/me/a.txt",
       std::nullopt,
       EntityResolver::ThingKind::repository,
       std::nullopt,
       std::nullopt,
       {Kind::document, "/home/me/a.txt"}},
      {"repository",
       2,
       std::nullopt,
       std::nullopt,
       std::nullopt,
       EntityResolver::ThingKind::repository,
       std::nullopt,
       std::nullopt,
       {Kind::repository, "repo:org/repo"}},
      {"unknown kind",
       3,
       std::nullopt,
       std::nullopt,
       std::nullopt,
       std::nullopt,
       std::nullopt,
       "Odd kind",
       {Kind::app, "com.editor"}},
      {"web page",
       4,
       std::nullopt,
       std::nullopt,
       std::nullopt,
       EntityResolver::ThingKind::webPage,
       std::nullopt,
       "Label",
       {Kind::app, "com.editor"}},
      {"thing not loaded",
       9,
       std::nullopt,
       std::nullopt,
       std::nullopt,
       std::nullopt,
       90,
       std::nullopt,
       {Kind::app, "com.editor"}},
      {"no thing",
       std::nullopt,
       std::nullopt,
       std::nullopt,
       std::nullopt,
       std::nullopt,
       std::nullopt,
       std::nullopt,
       {Kind::app, "com.editor"}},
  };
  for (const Case& c : cases) {
    Block block = builderBlock(10, 11);
    block.thingID = c.thingID;
    block.url = c.url;
    block.documentPath = c.documentPath;
    block.entity = c.entity;
    block.siteDomain = "git.example";
    block.workType = "Coding";
    const auto segment = DaySnapshotBuilder::segments(block, now, ownership, sources);
    ASSERT_TRUE(segment) << c.name;
    EXPECT_EQ(segment->thingID, c.thingID) << c.name;
    EXPECT_EQ(segment->thingKind, c.kind) << c.name;
    EXPECT_EQ(segment->streamID, c.stream) << c.name;
    EXPECT_EQ(segment->title, c.title) << c.name;
    EXPECT_EQ(segment->resource, c.resource) << c.name;
    EXPECT_EQ(segment->site, "git.example") << c.name;
    EXPECT_EQ(segment->workType, "Coding") << c.name;
    EXPECT_EQ(segment->category, "Development") << c.name;
  }
}

TEST(DaySnapshotBuilderTest, TheStreamIsAskedOverTheUnclippedBlock) {
  StreamOwnershipSnapshot::CandidatesByThing candidates;
  // The claim admits only spans inside 10:00–10:45.
  candidates[5].push_back({7, MembershipEvidenceMethod::anchor, dayTestAt(0, 10), dayTestAt(0, 10.75), 0});
  // Outside the claim the thing has no owner.
  const StreamOwnershipSnapshot ownership(std::move(candidates), {}, {}, {{5, dayTestAt(1, 0)}});
  Block block = builderBlock(10, 11);
  block.thingID = 5;
  // Clipped at 10:30 the segment would fit the claim; the whole block does not.
  const auto segment =
      DaySnapshotBuilder::segments(block, dayTestAt(0, 10.5), ownership, DaySnapshotSources::empty());
  ASSERT_TRUE(segment);
  EXPECT_EQ(segment->streamID, std::nullopt);
  block.end = dayTestAt(0, 10.5);
  EXPECT_EQ(
      DaySnapshotBuilder::segments(block, dayTestAt(0, 12), ownership, DaySnapshotSources::empty())->streamID,
      7);
}

TEST(DaySnapshotBuilderTest, WorkClassTakesTheFirstRuleThatApplies) {
  DaySnapshotSources sources;
  sources.designations.sites = {{"work.example", Designation::work}, {"fun.example", Designation::personal}};
  sources.designations.apps = {{"com.game", Designation::personal}, {"com.editor.work", Designation::work}};
  sources.designations.personalFolders = {"/Home/Me/Private", "not absolute", "/home/me/./diary/"};
  sources.streamDesignations = {{20, Designation::personal}, {21, Designation::work}};
  const StreamOwnershipSnapshot ownership = builderOwnership({{1, 20}, {2, 21}});

  struct Case {
    const char* name;
    std::optional<std::string> site;
    std::optional<std::string> documentPath;
    std::string bundleID;
    std::optional<std::int64_t> thingID;
    std::string category;
    std::optional<std::string> windowTitle;
    WorkClass expected;
  };
  const std::vector<Case> cases = {
      {"site work beats personal folder", "work.example", "/home/me/private/a.txt", "com.game", 1, "Shopping",
       std::nullopt, WorkClass::work},
      {"site personal", "fun.example", std::nullopt, "com.editor", std::nullopt, "Development", std::nullopt,
       WorkClass::personal},
      {"folder in its own letter case", std::nullopt, "/Home/Me/Private/notes/a.txt", "com.editor.work", 2,
       "Development", std::nullopt, WorkClass::personal},
      {"other letter case is another folder", std::nullopt, "/home/me/PRIVATE/notes/a.txt", "com.editor.work",
       2, "Development", std::nullopt, WorkClass::work},
      {"folder written unnormalised", std::nullopt, "/home/me/diary/a.txt", "com.editor", std::nullopt,
       "Development", std::nullopt, WorkClass::personal},
      {"the folder itself is no match", std::nullopt, "/home/me/private", "com.editor", std::nullopt,
       "Development", std::nullopt, WorkClass::work},
      {"a sibling with the folder as prefix", std::nullopt, "/home/me/private2/a.txt", "com.editor",
       std::nullopt, "Development", std::nullopt, WorkClass::work},
      {"a relative document matches no folder", std::nullopt, "private/a.txt", "com.editor", std::nullopt,
       "Development", std::nullopt, WorkClass::work},
      {"app personal beats a work stream", std::nullopt, std::nullopt, "com.game", 2, "Development",
       std::nullopt, WorkClass::personal},
      {"app work beats a personal stream", std::nullopt, std::nullopt, "com.editor.work", 1, "Development",
       std::nullopt, WorkClass::work},
      {"personal stream", std::nullopt, std::nullopt, "com.editor", 1, "Development", std::nullopt,
       WorkClass::personal},
      {"work stream", std::nullopt, std::nullopt, "com.editor", 2, "Shopping", std::nullopt, WorkClass::work},
      {"default by category", std::nullopt, std::nullopt, "com.editor", std::nullopt, "Shopping",
       std::nullopt, WorkClass::personal},
      {"legacy category name", std::nullopt, std::nullopt, "com.editor", std::nullopt, "Planning",
       std::nullopt, WorkClass::work},
      {"unknown category text counts as other", std::nullopt, std::nullopt, "com.editor", std::nullopt,
       "Whatever", std::nullopt, WorkClass::unknown},
      {"personal text on a non-work category", std::nullopt, std::nullopt, "com.editor", std::nullopt,
       "Video", "Filing my tax return", WorkClass::personal},
  };
  for (const Case& c : cases) {
    Block block = builderBlock(10, 11);
    block.siteDomain = c.site;
    block.documentPath = c.documentPath;
    block.bundleID = c.bundleID;
    block.thingID = c.thingID;
    block.category = c.category;
    block.windowTitle = c.windowTitle;
    const auto segment = DaySnapshotBuilder::segments(block, dayTestAt(0, 12), ownership, sources);
    ASSERT_TRUE(segment) << c.name;
    EXPECT_EQ(segment->workClass, c.expected) << c.name;
  }
}

// On disk the document and the folders are resolved before they are
// compared, and letter case tells folders apart: a link can neither lead
// around a personal folder nor make a work folder personal.
TEST(DaySnapshotBuilderTest, DocumentsCompareWithPersonalFoldersResolvedAndCaseSensitively) {
  namespace fs = std::filesystem;
  const fs::path root = fs::temp_directory_path() / ("orlune-day-folders-" + std::to_string(::getpid()));
  fs::remove_all(root);
  for (const char* dir : {"home/alpha/2024", "home/Alpha", "home/beta"}) fs::create_directories(root / dir);
  fs::create_directory_symlink(root / "home/alpha", root / "home/beta/link-to-alpha");
  fs::create_directory_symlink(root / "home/beta", root / "home/alpha/link-to-beta");
  fs::create_directory_symlink(root / "home/alpha", root / "listed-link");
  const std::string r = fs::canonical(root).string();

  struct Case {
    const char* name;
    std::vector<std::string> folders;
    std::string documentPath;
    WorkClass expected;
  };
  const std::vector<Case> cases = {
      {"inside the folder", {r + "/home/alpha"}, r + "/home/alpha/2024/notes.txt", WorkClass::personal},
      {"the other letter case is another folder",
       {r + "/home/alpha"},
       r + "/home/Alpha/a.txt",
       WorkClass::work},
      {"its own letter case", {r + "/home/Alpha"}, r + "/home/Alpha/a.txt", WorkClass::personal},
      {"a link into the folder leads no way around it",
       {r + "/home/alpha"},
       r + "/home/beta/link-to-alpha/2024/notes.txt",
       WorkClass::personal},
      {"a link into the folder to a file that is gone",
       {r + "/home/alpha"},
       r + "/home/beta/link-to-alpha/gone.txt",
       WorkClass::personal},
      {"a link out of the folder is not inside it",
       {r + "/home/alpha"},
       r + "/home/alpha/link-to-beta/a.txt",
       WorkClass::work},
      {"a folder listed through a link",
       {r + "/listed-link"},
       r + "/home/alpha/2024/notes.txt",
       WorkClass::personal},
      {"a document gone from disk compares as written",
       {r + "/home/alpha"},
       r + "/home/alpha/gone/a.txt",
       WorkClass::personal},
  };
  for (const Case& c : cases) {
    DaySnapshotSources sources;
    sources.designations.personalFolders = c.folders;
    Block block = builderBlock(10, 11);
    block.bundleID = "com.editor";
    block.category = "Development";
    block.documentPath = c.documentPath;
    const auto segment =
        DaySnapshotBuilder::segments(block, dayTestAt(0, 12), StreamOwnershipSnapshot{}, sources);
    ASSERT_TRUE(segment) << c.name;
    EXPECT_EQ(segment->workClass, c.expected) << c.name;
    // The day pass (memoised per document) gives the same for each block.
    Block later = block;
    later.id += 1;
    later.start = dayTestAt(0, 11);
    later.end = dayTestAt(0, 11.5);
    later.durationMs = later.end - later.start;
    for (const auto& daySegment : DaySnapshotBuilder::segmentsOf({block, later}, dayTestAt(0, 12),
                                                                 StreamOwnershipSnapshot{}, sources)) {
      EXPECT_EQ(daySegment.workClass, c.expected) << c.name;
    }
  }
  fs::remove_all(root);
}

TEST(DaySnapshotBuilderTest, TheDayPassGivesWhatMappingEachBlockGives) {
  DaySnapshotSources sources;
  sources.designations.personalFolders = {"/home/me/Private"};
  sources.designations.sites = {{"fun.example", Designation::personal}};
  const StreamOwnershipSnapshot ownership = builderOwnership({{1, 20}});
  std::vector<Block> blocks;
  const std::vector<std::optional<std::string>> paths = {std::nullopt, "/home/me/private/a.txt",
                                                         "/home/me/work/a.txt"};
  const std::vector<std::optional<std::string>> titles = {std::nullopt, "Filing my tax return", "API guide"};
  const std::vector<std::string> categories = {"Video", "Development", "Planning", "Whatever"};
  for (int i = 0; i < 60; ++i) {
    Block block = builderBlock(8 + i * 0.1, 8 + i * 0.1 + 0.05);
    block.documentPath = paths[static_cast<std::size_t>(i) % paths.size()];
    block.windowTitle = titles[static_cast<std::size_t>(i / 3) % titles.size()];
    block.category = categories[static_cast<std::size_t>(i / 2) % categories.size()];
    if (i % 5 == 0) block.siteDomain = "fun.example";
    if (i % 7 == 0) block.thingID = 1;
    blocks.push_back(block);
  }
  blocks.push_back(builderBlock(23, 23.5));  // after now: dropped
  const std::int64_t now = dayTestAt(0, 22);
  std::vector<DaySnapshot::Segment> mapped;
  for (const Block& block : blocks) {
    if (auto segment = DaySnapshotBuilder::segments(block, now, ownership, sources))
      mapped.push_back(*segment);
  }
  EXPECT_EQ(mapped.size(), 60u);
  EXPECT_EQ(DaySnapshotBuilder::segmentsOf(blocks, now, ownership, sources), mapped);
}

DaySnapshotMeetingSpan builderSpan(std::int64_t start, std::int64_t end,
                                   std::optional<std::string> title = {},
                                   std::optional<std::string> calendar = {},
                                   std::vector<std::string> people = {}) {
  return DaySnapshotMeetingSpan{start, end, std::move(title), std::move(people), std::move(calendar)};
}

TEST(DaySnapshotBuilderTest, MeetingsMergeWhenLessThanTwoMinutesApart) {
  const std::int64_t tenThirty = dayTestAt(0, 10.5);
  const std::int64_t end = dayTestAt(0, 11);
  const std::int64_t now = dayTestAt(0, 23);
  const auto& none = DesignationOverrides::empty();
  const auto merged = DaySnapshotBuilder::mergeMeetings(
      {}, {builderSpan(dayTestAt(0, 10), tenThirty), builderSpan(tenThirty + 119'999, end)}, now, none);
  ASSERT_EQ(merged.size(), 1u);
  EXPECT_EQ(merged[0].start, dayTestAt(0, 10));
  EXPECT_EQ(merged[0].end, end);
  const auto apart = DaySnapshotBuilder::mergeMeetings(
      {}, {builderSpan(dayTestAt(0, 10), tenThirty), builderSpan(tenThirty + 120'000, end)}, now, none);
  ASSERT_EQ(apart.size(), 2u);
  EXPECT_EQ(apart[0].end, tenThirty);
  EXPECT_EQ(apart[1].start, tenThirty + 120'000);

  // A piece inside a long one does not shorten the cluster's end.
  const auto nested = DaySnapshotBuilder::mergeMeetings(
      {{dayTestAt(0, 10.1), dayTestAt(0, 10.2)}},
      {builderSpan(dayTestAt(0, 10), end), builderSpan(end + 119'999, end + 10 * kBuilderMinute)}, now, none);
  ASSERT_EQ(nested.size(), 1u);
  EXPECT_EQ(nested[0].end, end + 10 * kBuilderMinute);
}

TEST(DaySnapshotBuilderTest, TheBestTitledSpanNamesTheMeeting) {
  const std::int64_t now = dayTestAt(0, 23);
  DesignationOverrides overrides;
  overrides.calendars = {{"home", Designation::personal}, {"office", Designation::work}};

  // A longer untitled span loses to a shorter titled one.
  auto m = DaySnapshotBuilder::mergeMeetings(
      {},
      {builderSpan(dayTestAt(0, 10), dayTestAt(0, 10.5)),
       builderSpan(dayTestAt(0, 10.5), dayTestAt(0, 10.5) + 10 * kBuilderMinute, "Review", "office",
                   {"Ada"})},
      now, overrides);
  ASSERT_EQ(m.size(), 1u);
  EXPECT_EQ(m[0].title, "Review");
  EXPECT_EQ(m[0].attendees, std::vector<std::string>{"Ada"});
  EXPECT_EQ(m[0].workClass, WorkClass::work);

  // Two titled spans of equal length: the earlier wins; its calendar decides.
  m = DaySnapshotBuilder::mergeMeetings(
      {},
      {builderSpan(dayTestAt(0, 10) + 20 * kBuilderMinute, dayTestAt(0, 10) + 40 * kBuilderMinute, "Later",
                   "office"),
       builderSpan(dayTestAt(0, 10), dayTestAt(0, 10) + 20 * kBuilderMinute, "Earlier", "home")},
      now, overrides);
  ASSERT_EQ(m.size(), 1u);
  EXPECT_EQ(m[0].title, "Earlier");
  EXPECT_EQ(m[0].workClass, WorkClass::personal);

  // An empty title counts as a title; a calendar without override is unknown.
  m = DaySnapshotBuilder::mergeMeetings(
      {}, {builderSpan(dayTestAt(0, 10), dayTestAt(0, 11), "", "elsewhere")}, now, overrides);
  ASSERT_EQ(m.size(), 1u);
  EXPECT_EQ(m[0].title, "");
  EXPECT_EQ(m[0].workClass, WorkClass::unknown);

  // The length of a span counts unclipped: the span running past now wins.
  m = DaySnapshotBuilder::mergeMeetings({},
                                        {builderSpan(dayTestAt(0, 9), dayTestAt(0, 9.75), "Short", "office"),
                                         builderSpan(dayTestAt(0, 9.75), dayTestAt(0, 12), "Long", "home")},
                                        dayTestAt(0, 10), overrides);
  ASSERT_EQ(m.size(), 1u);
  EXPECT_EQ(m[0].title, "Long");
  EXPECT_EQ(m[0].end, dayTestAt(0, 10));
}

TEST(DaySnapshotBuilderTest, MeetingSegmentsAloneGiveAnUntitledUnknownMeeting) {
  const StreamOwnershipSnapshot none;
  std::vector<DaySnapshot::Segment> segments;
  for (const auto& [from, to, type] : std::vector<std::tuple<double, double, const char*>>{
           {9, 10, "Coding"}, {10, 10.5, "Meeting"}, {10.5, 11, "Meeting"}, {11, 12, "meeting"}}) {
    Block block = builderBlock(from, to);
    block.workType = std::string(type);
    segments.push_back(
        *DaySnapshotBuilder::segments(block, dayTestAt(0, 23), none, DaySnapshotSources::empty()));
  }
  DesignationOverrides overrides;
  overrides.calendars = {{"home", Designation::personal}};
  const auto meetings = DaySnapshotBuilder::meetings(segments, {}, dayTestAt(0, 10.75), overrides);
  ASSERT_EQ(meetings.size(), 1u);
  EXPECT_EQ(meetings[0], (DaySnapshot::Meeting{
                             dayTestAt(0, 10), dayTestAt(0, 10.75), std::nullopt, {}, WorkClass::unknown}));
  // Spans that start at or after now give nothing.
  EXPECT_TRUE(DaySnapshotBuilder::mergeMeetings(
                  {}, {builderSpan(dayTestAt(0, 11), dayTestAt(0, 12), "Later")}, dayTestAt(0, 11), overrides)
                  .empty());
}

std::vector<DaySnapshot::Segment> gapSegments(
    const std::vector<std::pair<std::int64_t, std::int64_t>>& spans) {
  std::vector<DaySnapshot::Segment> out;
  for (const auto& [start, end] : spans) {
    DaySnapshot::Segment s;
    s.start = start;
    s.end = end;
    out.push_back(s);
  }
  return out;
}

DayEvent gapEvent(DayEvent::Kind kind, std::int64_t start, std::int64_t end) {
  DayEvent e;
  e.kind = kind;
  e.start = start;
  e.end = end;
  return e;
}

TEST(DaySnapshotBuilderTest, IdleGapsBetweenBlocksNeedTheThresholdAndNoCoveringEvent) {
  using GapKind = DaySnapshot::IdleGap::Kind;
  const std::int64_t t = dayTestAt(0, 10);
  const std::int64_t threshold = 300'000;
  const std::int64_t now = dayTestAt(0, 23);

  auto exactly = DaySnapshotBuilder::idleGaps(gapSegments({{t - 1000, t}, {t + 300'000, t + 400'000}}), {},
                                              now, threshold);
  ASSERT_EQ(exactly.size(), 1u);
  EXPECT_EQ(exactly[0], (DaySnapshot::IdleGap{GapKind::betweenBlocks, t, t + 300'000}));
  EXPECT_TRUE(DaySnapshotBuilder::idleGaps(gapSegments({{t - 1000, t}, {t + 299'999, t + 400'000}}), {}, now,
                                           threshold)
                  .empty());

  // A break covering the pause suppresses it; one that only touches it does not.
  const auto segments = gapSegments({{t - 1000, t}, {t + 600'000, t + 700'000}});
  auto covered = DaySnapshotBuilder::idleGaps(segments, {gapEvent(DayEvent::Kind::break_, t - 500, t + 100)},
                                              now, threshold);
  ASSERT_EQ(covered.size(), 1u);
  EXPECT_EQ(covered[0].kind, GapKind::break_);
  auto touching =
      DaySnapshotBuilder::idleGaps(segments, {gapEvent(DayEvent::Kind::break_, t - 500, t)}, now, threshold);
  ASSERT_EQ(touching.size(), 2u);
  EXPECT_EQ(touching[0], (DaySnapshot::IdleGap{GapKind::break_, t - 500, t}));
  EXPECT_EQ(touching[1], (DaySnapshot::IdleGap{GapKind::betweenBlocks, t, t + 600'000}));

  // An overlapping segment gives a negative gap; the running end is the
  // largest end so far.
  EXPECT_TRUE(
      DaySnapshotBuilder::idleGaps(
          gapSegments({{t, t + 600'000}, {t + 100, t + 200}, {t + 600'000, t + 700'000}}), {}, now, threshold)
          .empty());
}

TEST(DaySnapshotBuilderTest, OnlyBreaksAndUnobservedEventsBecomeGapsClippedToNow) {
  using GapKind = DaySnapshot::IdleGap::Kind;
  const std::int64_t t = dayTestAt(0, 10);
  const std::int64_t now = t + 3'600'000;
  const auto gaps = DaySnapshotBuilder::idleGaps(
      {},
      {gapEvent(DayEvent::Kind::unobserved, t + 1'800'000, now + 600'000),
       gapEvent(DayEvent::Kind::degraded, t, t + 1'000'000), gapEvent(DayEvent::Kind::login, t, t + 1),
       gapEvent(DayEvent::Kind::logout, t, t + 1'000'000), gapEvent(DayEvent::Kind::break_, t, t + 60'000),
       gapEvent(DayEvent::Kind::break_, now, now + 60'000),
       gapEvent(DayEvent::Kind::unobserved, t, t + 30'000)},
      now, 300'000);
  ASSERT_EQ(gaps.size(), 3u);
  EXPECT_EQ(gaps[0], (DaySnapshot::IdleGap{GapKind::unobserved, t, t + 30'000}));
  EXPECT_EQ(gaps[1], (DaySnapshot::IdleGap{GapKind::break_, t, t + 60'000}));
  EXPECT_EQ(gaps[2], (DaySnapshot::IdleGap{GapKind::unobserved, t + 1'800'000, now}));
}

class BuilderFakeDayStore final : public DaySnapshotDayStore {
 public:
  std::string dayKey = "2024-03-04";
  std::vector<Block> stored;
  StreamOwnershipSnapshot owners;
  std::vector<DayEvent> events;
  DaySnapshotSources sources;
  std::string day() const override { return dayKey; }
  std::vector<Block> blocks(std::int64_t) const override { return stored; }
  const StreamOwnershipSnapshot& ownership() const override { return owners; }
  const std::vector<DayEvent>& dayEvents() const override { return events; }
  const DaySnapshotSources& snapshotSources() const override { return sources; }
};

class BuilderFakePanelStore final : public DaySnapshotPanelStore {
 public:
  std::optional<CalendarTruthStatus> status;
  std::optional<CalendarTruthStatus> restInputsCalendarStatus() const override { return status; }
};

TEST(DaySnapshotBuilderTest, TheLiveSnapshotAssemblesTheDay) {
  BuilderFakeDayStore dayStore;
  Block late = builderBlock(11, 12);
  late.id = 5;
  late.thingID = 1;
  Block meeting = builderBlock(9, 10);
  meeting.id = 9;
  meeting.workType = "Meeting";
  Block sameStartLowerId = builderBlock(9, 9.5);
  sameStartLowerId.id = 2;
  Block future = builderBlock(13, 14);
  dayStore.stored = {late, meeting, sameStartLowerId, future};
  dayStore.owners = builderOwnership({{1, 40}});
  dayStore.events = {gapEvent(DayEvent::Kind::break_, dayTestAt(0, 12), dayTestAt(0, 12.2))};
  dayStore.sources.settings.idleMinutes = 30;
  dayStore.sources.settings.workingSchedule.schedule.ranges = {{ISOWeekday::tuesday, {480, 960}}};
  dayStore.sources.meetingSpans = {builderSpan(dayTestAt(0, 9.5), dayTestAt(0, 9.75), "Sync", "cal")};
  BuilderFakePanelStore panel;
  const std::int64_t now = dayTestAt(0, 12.5);

  DaySnapshot snapshot = DaySnapshot::live(dayStore, panel, now);
  EXPECT_EQ(snapshot.day, "2024-03-04");
  EXPECT_EQ(snapshot.now, now);
  EXPECT_EQ(snapshot.calendarStatus, CalendarTruthStatus::checking);  // the panel has not loaded yet
  ASSERT_EQ(snapshot.segments.size(), 3u);
  EXPECT_EQ(snapshot.segments[0].end, dayTestAt(0, 9.5));  // id 2 first
  EXPECT_EQ(snapshot.segments[1].end, dayTestAt(0, 10));
  EXPECT_EQ(snapshot.segments[2].streamID, 40);
  ASSERT_EQ(snapshot.meetings.size(), 1u);
  EXPECT_EQ(snapshot.meetings[0].title, "Sync");
  EXPECT_EQ(snapshot.meetings[0].start, dayTestAt(0, 9));
  ASSERT_EQ(snapshot.idleGaps.size(), 2u);  // the hour between 10 and 11 at 30 minutes, and the break
  EXPECT_EQ(snapshot.idleGaps[0].kind, DaySnapshot::IdleGap::Kind::betweenBlocks);
  EXPECT_EQ(snapshot.idleGaps[1].kind, DaySnapshot::IdleGap::Kind::break_);
  EXPECT_EQ(snapshot.config.idleMinutes, 30);
  EXPECT_EQ(snapshot.config.workingHours, dayStore.sources.settings.workingSchedule.schedule.ranges);

  panel.status = CalendarTruthStatus::ready;
  EXPECT_EQ(DaySnapshot::live(dayStore, panel, now).calendarStatus, CalendarTruthStatus::ready);
}

}  // namespace
}  // namespace orlune
