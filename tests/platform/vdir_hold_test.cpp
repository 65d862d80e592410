#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <future>

#include "base/bounded_file.h"
#include "calendar/calendar_store_event_source.h"
#include "platform/vdir_calendar_store.h"
#include "platform/vdir_source_signals.h"
#include "testing/calendar_hold_calls.h"
#include "testing/temp_dir.h"

namespace orlune {
namespace {

namespace fs = std::filesystem;
using testing::locateHoldAndWait;
using testing::prepareHoldAndWait;
using testing::verifyHoldAndWait;
using testing::writeHoldAndWait;
using HoldLocate = CalendarHoldLocateOutcome::Kind;
using HoldVerify = CalendarHoldVerifyOutcome::Kind;
using HoldWrite = CalendarHoldWriteOutcome::Kind;

constexpr std::int64_t kVdirHoldStart = 1'781'600'400'000;  // 2026-06-16T09:00:00Z
constexpr std::int64_t kVdirHoldEnd = kVdirHoldStart + 5'400'000;
constexpr std::int64_t kVdirHoldOs = 12;

std::string vdirFileText(const fs::path& path) {
  return readFileAtMost(path, 1 << 20).value_or(std::string());
}

void writeVdirText(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

std::vector<std::string> vdirFolderNames(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

void replaceVdirText(const fs::path& path, const std::string& from, const std::string& to) {
  std::string text = vdirFileText(path);
  const auto at = text.find(from);
  ASSERT_NE(at, std::string::npos) << from;
  text.replace(at, from.size(), to);
  writeVdirText(path, text);
}

class VdirHoldTest : public ::testing::Test {
 protected:
  testing::TempDir root;
  CalendarCapabilityMatrix writable = CalendarCapabilityMatrix::withWritableVdirClasses(kVdirHoldOs);
  std::vector<fs::path> syncConfigs;

  void SetUp() override {
    fs::create_directories(root / "personal");
    // A read-only feed sorts first; new events go to the first writable folder.
    fs::create_directories(root / "a-feed");
    ::chmod((root / "a-feed").c_str(), 0555);
  }
  void TearDown() override { ::chmod((root / "a-feed").c_str(), 0755); }

  std::unique_ptr<CalendarStoreEventSource> source(const CalendarCapabilityMatrix* matrix = nullptr,
                                                   std::optional<fs::path> folder = std::nullopt) {
    VdirCalendarStore::Options options;
    options.root = folder.value_or(root.path());
    options.syncToolConfigFiles = syncConfigs;
    return std::make_unique<CalendarStoreEventSource>(CalendarStoreEventSource::Dependencies{
        [options] { return std::make_unique<VdirCalendarStore>(options); }, matrix ? matrix : &writable,
        kVdirHoldOs});
  }

  static CalendarHoldPreparationRequest holdRequest(std::int64_t start = kVdirHoldStart,
                                                    std::int64_t end = kVdirHoldEnd) {
    return {"Focus: Bericht \xE2\x9C\x93\nsecond line; with, commas", start, end,
            CalendarMarkerNonce::generate()};
  }

  // Writes one hold; its prepared write and its file.
  std::pair<CalendarPreparedHoldWrite, fs::path> writtenHold(CalendarStoreEventSource& holds) {
    const auto prepared = prepareHoldAndWait(holds, holdRequest());
    EXPECT_TRUE(prepared);
    if (!prepared) return {};
    const auto outcome = writeHoldAndWait(holds, *prepared);
    EXPECT_EQ(outcome.kind, HoldWrite::written);
    return {*prepared, root / (outcome.eventIdentifier + ".ics")};
  }

  std::vector<CalendarEventData> fetched(CalendarStoreEventSource& holds) {
    std::promise<CalendarFetchOutcome> answer;
    holds.fetchEvents(kVdirHoldStart - 86'400'000, kVdirHoldEnd + 86'400'000,
                      [&](CalendarFetchOutcome outcome) { answer.set_value(std::move(outcome)); });
    return answer.get_future().get().events;
  }
};

TEST_F(VdirHoldTest, AHoldIsWrittenAsItsOwnFileAndReadsBackExactly) {
  auto holds = source();
  const auto request = holdRequest();
  const auto prepared = prepareHoldAndWait(*holds, request);
  ASSERT_TRUE(prepared);
  EXPECT_EQ(prepared->binding,
            (CalendarMarkerBinding{request.markerNonce.rawValue, "personal", "vdir:" + root.path().string(),
                                   kVdirHoldStart, kVdirHoldEnd}));

  const auto outcome = writeHoldAndWait(*holds, *prepared);
  ASSERT_EQ(outcome.kind, HoldWrite::written);
  // "<calendar>/<a UID of its own>"
  ASSERT_EQ(outcome.eventIdentifier.rfind("personal/", 0), 0u);
  EXPECT_EQ(outcome.eventIdentifier.find(request.markerNonce.rawValue), std::string::npos);
  const fs::path file = root / (outcome.eventIdentifier + ".ics");
  EXPECT_EQ(vdirFolderNames(root / "personal"), std::vector<std::string>{file.filename().string()});
  EXPECT_TRUE(vdirFolderNames(root / "a-feed").empty());
  struct stat info {};
  ASSERT_EQ(::stat(file.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  const std::string text = vdirFileText(file);
  EXPECT_NE(text.find("URL:orlune-hold://v1/" + request.markerNonce.rawValue + "\r\n"), std::string::npos);
  EXPECT_NE(text.find("DTSTART:20260616T090000Z"), std::string::npos);
  EXPECT_NE(text.find("DTEND:20260616T103000Z"), std::string::npos);
  EXPECT_NE(text.find("TRANSP:TRANSPARENT"), std::string::npos);
  EXPECT_NE(text.find("UID:" + file.stem().string()), std::string::npos);

  const auto events = fetched(*holds);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].title, request.title);
  EXPECT_EQ(events[0].start, kVdirHoldStart);
  EXPECT_EQ(events[0].end, kVdirHoldEnd);
  EXPECT_EQ(events[0].availability, "free");
  EXPECT_EQ(events[0].calendarID, "personal");

  EXPECT_EQ(locateHoldAndWait(*holds, prepared->binding),
            CalendarHoldLocateOutcome::found(outcome.eventIdentifier));
  EXPECT_EQ(verifyHoldAndWait(*holds, outcome.eventIdentifier, prepared->binding),
            CalendarHoldVerifyOutcome::verified(outcome.eventIdentifier));
}

TEST_F(VdirHoldTest, AHoldEditedByHandToAnotherTimeIsAConflictAndAMismatch) {
  auto holds = source();
  const auto [prepared, file] = writtenHold(*holds);
  const std::string identifier = file.stem().string();
  replaceVdirText(file, "DTSTART:20260616T090000Z", "DTSTART:20260616T100000Z");
  replaceVdirText(file, "DTEND:20260616T103000Z", "DTEND:20260616T113000Z");
  EXPECT_EQ(locateHoldAndWait(*holds, prepared.binding).kind, HoldLocate::conflict);
  EXPECT_EQ(verifyHoldAndWait(*holds, identifier, prepared.binding).kind, HoldVerify::mismatch);

  // Moved into another calendar folder by hand.
  fs::create_directories(root / "work");
  replaceVdirText(file, "DTSTART:20260616T100000Z", "DTSTART:20260616T090000Z");
  replaceVdirText(file, "DTEND:20260616T113000Z", "DTEND:20260616T103000Z");
  fs::rename(file, root / "work" / file.filename());
  EXPECT_EQ(locateHoldAndWait(*holds, prepared.binding).kind, HoldLocate::conflict);
  EXPECT_EQ(verifyHoldAndWait(*holds, identifier, prepared.binding).kind, HoldVerify::mismatch);
}

TEST_F(VdirHoldTest, ACopiedHoldIsAConflict) {
  auto holds = source();
  const auto [prepared, file] = writtenHold(*holds);
  const std::string identifier = file.stem().string();
  // A copy under a new UID, as a calendar application makes one.
  std::string copy = vdirFileText(file);
  copy.replace(copy.find("UID:" + identifier), 4 + identifier.size(), "UID:copy-of-hold");
  writeVdirText(root / "personal" / "copy-of-hold.ics", copy);
  EXPECT_EQ(locateHoldAndWait(*holds, prepared.binding).kind, HoldLocate::conflict);
  EXPECT_EQ(verifyHoldAndWait(*holds, identifier, prepared.binding).kind, HoldVerify::verified);

  // A plain file copy keeps the UID; still two events carrying the marker.
  fs::remove(root / "personal" / "copy-of-hold.ics");
  EXPECT_EQ(locateHoldAndWait(*holds, prepared.binding).kind, HoldLocate::found);
  fs::copy_file(file, root / "personal" / "duplicate.ics");
  EXPECT_EQ(locateHoldAndWait(*holds, prepared.binding).kind, HoldLocate::conflict);
}

TEST_F(VdirHoldTest, ADeletedOrCancelledHoldIsGone) {
  auto holds = source();
  const auto [prepared, file] = writtenHold(*holds);
  const std::string identifier = "personal/" + file.stem().string();
  replaceVdirText(file, "TRANSP:TRANSPARENT", "TRANSP:TRANSPARENT\r\nSTATUS:CANCELLED");
  EXPECT_EQ(locateHoldAndWait(*holds, prepared.binding).kind, HoldLocate::notFound);
  EXPECT_EQ(verifyHoldAndWait(*holds, identifier, prepared.binding).kind, HoldVerify::missing);
  fs::remove(file);
  EXPECT_EQ(locateHoldAndWait(*holds, prepared.binding).kind, HoldLocate::notFound);
  EXPECT_EQ(verifyHoldAndWait(*holds, identifier, prepared.binding).kind, HoldVerify::missing);
}

TEST_F(VdirHoldTest, NothingIsWrittenIntoACalendarThatDoesNotQualify) {
  // The built-in matrix qualifies nothing.
  auto readOnly = source(&CalendarCapabilityMatrix::builtIn());
  EXPECT_EQ(prepareHoldAndWait(*readOnly, holdRequest()), std::nullopt);
  const CalendarMarkerBinding binding{CalendarMarkerNonce::generate().rawValue, "personal",
                                      "vdir:" + root.path().string(), kVdirHoldStart, kVdirHoldEnd};
  EXPECT_EQ(writeHoldAndWait(*readOnly, {"Focus", binding}).kind, HoldWrite::unavailable);

  auto holds = source();
  // A read-only folder takes nothing.
  auto feed = binding;
  feed.calendarID = "a-feed";
  EXPECT_EQ(writeHoldAndWait(*holds, {"Focus", feed}).kind, HoldWrite::rejected);
  // Names that would leave the calendars' folder are no calendar at all.
  for (const std::string name : {"..", ".", "../personal", "personal/..", "/tmp", "", ".hidden"}) {
    auto outside = binding;
    outside.calendarID = name;
    EXPECT_EQ(writeHoldAndWait(*holds, {"Focus", outside}).kind, HoldWrite::rejected) << name;
  }
  // The same folder name under another root: a replaced calendar.
  testing::TempDir otherRoot;
  fs::create_directories(otherRoot / "personal");
  EXPECT_EQ(writeHoldAndWait(*source(nullptr, otherRoot.path()), {"Focus", binding}).kind,
            HoldWrite::rejected);

  // A writable folder a sync tool fills from a subscribed feed.
  const fs::path config = root / "vdirsyncer.conf";
  writeVdirText(config,
                "[pair feeds]\na = \"feeds_local\"\nb = \"feeds_remote\"\ncollections = null\n\n"
                "[storage feeds_local]\ntype = \"filesystem\"\npath = \"" +
                    (root / "personal").string() +
                    "/\"\nfileext = \".ics\"\n\n[storage feeds_remote]\ntype = \"http\"\n"
                    "url = \"https://example.com/feed.ics\"\n");
  syncConfigs = {config};
  auto subscribed = source();
  EXPECT_EQ(subscribed->capabilityKey(nullptr).sourceClass, CalendarSourceClass::subscribed);
  EXPECT_EQ(prepareHoldAndWait(*subscribed, holdRequest()), std::nullopt);
  EXPECT_EQ(writeHoldAndWait(*subscribed, {"Focus", binding}).kind, HoldWrite::unavailable);

  EXPECT_TRUE(vdirFolderNames(root / "personal").empty());
  EXPECT_TRUE(vdirFolderNames(root / "a-feed").empty());
  EXPECT_EQ(vdirFolderNames(otherRoot / "personal"), std::vector<std::string>{});
}

TEST_F(VdirHoldTest, AWriteTheFolderCannotHoldExactlyFailsAndLeavesNoFile) {
  auto holds = source();
  // Calendar files keep whole seconds: a span with milliseconds could never be
  // found again.
  const auto prepared = prepareHoldAndWait(*holds, holdRequest(kVdirHoldStart + 250, kVdirHoldEnd));
  ASSERT_TRUE(prepared);
  EXPECT_EQ(writeHoldAndWait(*holds, *prepared).kind, HoldWrite::failed);
  // The folder vanished after the calendar was looked up.
  const auto gone = prepareHoldAndWait(*holds, holdRequest());
  ASSERT_TRUE(gone);
  fs::remove(root / "personal");
  EXPECT_EQ(writeHoldAndWait(*holds, *gone).kind, HoldWrite::rejected);
  fs::create_directories(root / "personal");
  EXPECT_TRUE(vdirFolderNames(root / "personal").empty());
}

TEST_F(VdirHoldTest, EveryEventIsFoundByItsIdentifierNotOnlyHolds) {
  fs::create_directories(root / "work");
  writeVdirText(
      root / "work" / "some-file-name.ics",
      "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\nBEGIN:VEVENT\r\nUID:weekly@example.com\r\n"
      "DTSTART:20260615T080000Z\r\nDTEND:20260615T083000Z\r\nRRULE:FREQ=WEEKLY\r\nSUMMARY:Sync\r\n"
      "END:VEVENT\r\nBEGIN:VEVENT\r\nUID:weekly@example.com\r\nRECURRENCE-ID:20260622T080000Z\r\n"
      "DTSTART:20260622T090000Z\r\nDTEND:20260622T093000Z\r\nSUMMARY:Sync moved\r\nEND:VEVENT\r\n"
      "END:VCALENDAR\r\n");
  VdirCalendarStore store({root.path()});
  // By "<calendar>/<UID>", and by the bare UID identifiers had before.
  const auto series = store.event("work/weekly@example.com").event;
  ASSERT_TRUE(series);
  const auto legacy = store.event("weekly@example.com").event;
  ASSERT_TRUE(legacy);
  EXPECT_EQ(legacy->eventIdentifier, series->eventIdentifier);
  EXPECT_EQ(series->title, "Sync");
  EXPECT_EQ(series->startMs, kVdirHoldStart - 86'400'000 - 3'600'000);
  EXPECT_TRUE(series->hasRecurrenceRules);
  ASSERT_TRUE(series->calendar);
  EXPECT_EQ(series->calendar->identifier, "work");
  const auto moved = store.event("work/weekly@example.com#20260622T080000Z").event;
  ASSERT_TRUE(moved);
  EXPECT_EQ(moved->title, "Sync moved");
  EXPECT_EQ(moved->eventIdentifier, "work/weekly@example.com#20260622T080000Z");
  EXPECT_EQ(store.event("weekly@example.com#20260622T080000Z").event->eventIdentifier,
            moved->eventIdentifier);
  for (const std::string missing :
       {"nowhere", "work/nowhere", "../work/some-file-name", "personal/weekly@example.com#x"}) {
    const auto lookup = store.event(missing);
    EXPECT_FALSE(lookup.event.has_value()) << missing;
    EXPECT_FALSE(lookup.failed) << missing;
  }
  EXPECT_EQ(store.calendar("work")->sourceType, StoreSourceType::local);
  EXPECT_EQ(store.calendar("a-feed")->sourceType, StoreSourceType::subscribed);
  EXPECT_FALSE(store.calendar("a-feed")->allowsContentModifications);
  EXPECT_EQ(store.calendar("missing"), nullptr);
  EXPECT_EQ(store.calendar(".."), nullptr);
}

TEST_F(VdirHoldTest, AHoldIsNeverWrittenThroughALinkOutOfTheRoot) {
  testing::TempDir elsewhere;
  fs::remove(root / "personal");
  fs::create_directory_symlink(elsewhere.path(), root / "personal");
  auto holds = source();
  // The link is read as a calendar, but it takes no new events...
  ASSERT_TRUE(holds->capabilityKey(nullptr).sourceClass == CalendarSourceClass::unknown);
  EXPECT_EQ(prepareHoldAndWait(*holds, holdRequest()), std::nullopt);
  // ...not even one prepared while it still was a folder of the root.
  const CalendarMarkerBinding binding{CalendarMarkerNonce::generate().rawValue, "personal",
                                      "vdir:" + root.path().string(), kVdirHoldStart, kVdirHoldEnd};
  EXPECT_EQ(writeHoldAndWait(*holds, {"Focus", binding}).kind, HoldWrite::rejected);
  VdirCalendarStore store({root.path()});
  StoreNewEvent event;
  event.calendar = store.calendar("personal");
  ASSERT_TRUE(event.calendar);
  EXPECT_FALSE(event.calendar->allowsContentModifications);
  event.title = "Focus";
  event.startMs = kVdirHoldStart;
  event.endMs = kVdirHoldEnd;
  EXPECT_EQ(store.saveNewEvent(event), std::nullopt);
  EXPECT_TRUE(vdirFolderNames(elsewhere.path()).empty());

  // A link to a folder inside the root is a calendar like any other.
  fs::remove(root / "personal");
  fs::create_directories(root / "b-real");
  fs::create_directory_symlink(root / "b-real", root / "personal");
  const auto written = writeHoldAndWait(*holds, {"Focus", binding});
  ASSERT_EQ(written.kind, HoldWrite::written);
  EXPECT_EQ(vdirFolderNames(root / "b-real").size(), 1u);
}

TEST(VdirSourceSignalsTest, VdirsyncerPairsNameTheFoldersTheyKeep) {
  const std::string config =
      "[general]\nstatus_path = \"~/.vdirsyncer/status/\"\n\n"
      "# a comment\n[pair calendars]\na = \"calendars_local\"\nb = \"calendars_remote\"\n"
      "collections = [\"from a\",\n  \"from b\"]\n\n"
      "[storage calendars_local]\ntype = \"filesystem\"\npath = \"~/.calendars/\"\nfileext = \".ics\"\n\n"
      "[storage calendars_remote]\ntype = \"caldav\"\nurl = \"https://dav.example.com/\"\n\n"
      "[pair holidays]\na = \"holidays_remote\"\nb = \"holidays_local\"\n\n"
      "[storage holidays_local]\ntype = \"filesystem\"\npath = \"/srv/holidays\"\n\n"
      "[storage holidays_remote]\ntype = \"http\"\nurl = \"https://example.com/h.ics\"\n\n"
      "[pair google]\na = \"g_local\"\nb = \"g_remote\"\n"
      "[storage g_local]\ntype = \"filesystem\"\npath = \"/srv/google\"\n"
      "[storage g_remote]\ntype = \"google_calendar\"\n"
      "[pair mirror]\na = \"m1\"\nb = \"m2\"\n"
      "[storage m1]\ntype = \"filesystem\"\npath = \"/srv/m1\"\n"
      "[storage m2]\ntype = \"filesystem\"\npath = \"/srv/m2\"\n"
      "[pair broken]\na = unquoted\nb = \"calendars_remote\"\n"
      "garbage line\n";
  const auto synced = vdirsyncerSyncedFolders(config, "/home/ada");
  EXPECT_EQ(synced, (std::vector<VdirSyncedFolder>{{"/home/ada/.calendars", StoreSourceType::calDAV},
                                                   {"/srv/holidays", StoreSourceType::subscribed},
                                                   {"/srv/google", StoreSourceType::calDAV}}));
  EXPECT_EQ(vdirSourceType("/home/ada/.calendars/work", synced), StoreSourceType::calDAV);
  EXPECT_EQ(vdirSourceType("/home/ada/.calendars", synced), StoreSourceType::calDAV);
  EXPECT_EQ(vdirSourceType("/srv/holidays/", synced), StoreSourceType::subscribed);
  EXPECT_EQ(vdirsyncerSyncedFolders("", "/home/ada"), std::vector<VdirSyncedFolder>{});
}

TEST(VdirSourceSignalsTest, FoldersWithoutASyncToolAreLocalUnlessReadOnly) {
  testing::TempDir dir;
  fs::create_directories(dir / "mine");
  fs::create_directories(dir / "feed");
  ::chmod((dir / "feed").c_str(), 0555);
  EXPECT_EQ(vdirSourceType(dir / "mine", {}), StoreSourceType::local);
  EXPECT_TRUE(isWritableVdirFolder(dir / "mine"));
  EXPECT_EQ(vdirSourceType(dir / "feed", {}), StoreSourceType::subscribed);
  EXPECT_FALSE(isWritableVdirFolder(dir / "feed"));
  EXPECT_FALSE(isWritableVdirFolder(dir / "missing"));
  ::chmod((dir / "feed").c_str(), 0755);
}

}  // namespace
}  // namespace orlune
