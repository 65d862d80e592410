#include "capture/meeting_detector.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

#include "base/manual_clock.h"
#include "capture/meeting_span_storage.h"
#include "capture/meeting_span_tracker.h"
#include "database/derived_day_writers.h"
#include "database/orlune_database.h"
#include "database/sql/connection.h"
#include "database/sql/row.h"
#include "testing/temp_dir.h"

namespace orlune {
namespace {

using namespace std::chrono_literals;

struct StoredSpan {
  std::string source;
  std::int64_t start = 0;
  std::int64_t end = 0;
  bool operator==(const StoredSpan&) const = default;
};

class SpanRecorder {
 public:
  MeetingSpanSink sink() {
    return [this](std::string_view source, std::int64_t start, std::int64_t end) {
      std::lock_guard lock(mutex_);
      spans_.push_back({std::string(source), start, end});
    };
  }
  std::vector<StoredSpan> spans() {
    std::lock_guard lock(mutex_);
    return spans_;
  }

 private:
  std::mutex mutex_;
  std::vector<StoredSpan> spans_;
};

MeetingSample teams(std::string title) {
  return MeetingSample{.bundleID = "com.microsoft.teams2", .windowTitle = std::move(title)};
}
MeetingSample meet(std::string url) {
  return MeetingSample{
      .bundleID = "com.google.Chrome", .siteDomain = "Meet.Google.com", .url = std::move(url)};
}
MeetingSample other() {
  return MeetingSample{.bundleID = "org.gnome.TextEditor", .windowTitle = "Call notes"};
}

TEST(MeetingPageURLTest, OnlyRoomsAreMeetings) {
  const struct {
    const char* url;
    bool room;
  } cases[] = {
      {"https://meet.google.com/abc-defg-hij", true},
      {"https://meet.google.com/abc-defg-hij?authuser=0", true},
      {"https://meet.google.com/abc", true},
      {"https://meet.google.com/ab", false},
      {"https://meet.google.com/landing", false},
      {"https://meet.google.com/_meet", false},
      {"https://meet.google.com/_meet/abc-defg-hij", false},
      {"https://meet.google.com/abc_defg", false},
      {"https://meet.google.com/abc/defg", false},
      {"https://meet.google.com/", false},
      {"https://meet.google.com", false},
      {"https://meet.google.com/abc defg", false},
      {"not a url at all", false},
  };
  for (const auto& c : cases) EXPECT_EQ(isMeetingPageURL(c.url), c.room) << c.url;
}

TEST(ZoomMeetingWindowTest, AnyTitleWithMeeting) {
  EXPECT_TRUE(hasZoomMeetingWindow({"Zoom", "Zoom Meeting"}));
  EXPECT_TRUE(hasZoomMeetingWindow({"Meeting Chat"}));
  EXPECT_FALSE(hasZoomMeetingWindow({"Zoom Workplace", "zoom meeting"}));
  EXPECT_FALSE(hasZoomMeetingWindow({}));
}

class MeetingSpanTrackerTest : public ::testing::Test {
 protected:
  SpanRecorder recorder;
  MeetingSpanTracker tracker{recorder.sink()};
};

TEST_F(MeetingSpanTrackerTest, ATeamsCallIsStoredWhenItLastsFiveSeconds) {
  tracker.observe(teams("Weekly call | Microsoft Teams"), 1'000);
  EXPECT_EQ(tracker.activeSpan(), (ActiveMeetingSpan{"teams-webex", 1'000}));
  tracker.observe(teams("Weekly CALL | Microsoft Teams"), 4'000);
  tracker.observe(teams("Chat | Microsoft Teams"), 6'000);
  EXPECT_EQ(tracker.activeSpan(), std::nullopt);
  EXPECT_EQ(recorder.spans(), (std::vector<StoredSpan>{{"teams-webex", 1'000, 6'000}}));

  tracker.observe(teams("Huddle"), 10'000);
  tracker.observe(teams("Chat"), 14'999);
  EXPECT_EQ(recorder.spans().size(), 1u) << "a span under five seconds is dropped";
}

TEST_F(MeetingSpanTrackerTest, WordsCountOnlyInMeetingApplications) {
  tracker.observe(other(), 0);
  EXPECT_EQ(tracker.activeSpan(), std::nullopt);
  tracker.observe(MeetingSample{.bundleID = "Cisco-Systems.Spark", .windowTitle = "Meeting"}, 0);
  EXPECT_EQ(tracker.activeSpan(), (ActiveMeetingSpan{"teams-webex", 0}));
  tracker.observe(MeetingSample{.bundleID = "com.microsoft.teams"}, 1);  // no title
  EXPECT_EQ(tracker.activeSpan(), std::nullopt);
}

TEST_F(MeetingSpanTrackerTest, AnOpenSpanKeepsItsSourceUntilNothingIsDetected) {
  tracker.observe(teams("call"), 0);
  tracker.setZoomDetected(true, 2'000);
  EXPECT_EQ(tracker.activeSpan(), (ActiveMeetingSpan{"teams-webex", 0}));
  tracker.observe(other(), 3'000);  // Zoom still detected
  EXPECT_EQ(tracker.activeSpan(), (ActiveMeetingSpan{"teams-webex", 0}));
  tracker.setZoomDetected(false, 9'000);
  EXPECT_EQ(recorder.spans(), (std::vector<StoredSpan>{{"teams-webex", 0, 9'000}}));

  // Zoom ranks first when a span opens.
  tracker.observe(meet("https://meet.google.com/abc-defg-hij"), 10'000);
  tracker.setZoomDetected(true, 10'000);
  EXPECT_EQ(tracker.activeSpan()->source, "google-meet");
  tracker.stop(11'000);
  tracker.setZoomDetected(true, 12'000);
  tracker.observe(meet("https://meet.google.com/abc-defg-hij"), 12'000);
  EXPECT_EQ(tracker.activeSpan(), (ActiveMeetingSpan{"zoom", 12'000}));
}

TEST_F(MeetingSpanTrackerTest, TheMeetingSiteNeedsARoomAddress) {
  tracker.observe(meet("https://meet.google.com/landing"), 0);
  EXPECT_EQ(tracker.activeSpan(), std::nullopt);
  MeetingSample noURL = meet("");
  noURL.url.reset();
  tracker.observe(noURL, 0);
  EXPECT_EQ(tracker.activeSpan(), std::nullopt);
  MeetingSample elsewhere = meet("https://example.com/abc-defg-hij");
  elsewhere.siteDomain = "example.com";
  tracker.observe(elsewhere, 0);
  EXPECT_EQ(tracker.activeSpan(), std::nullopt);
  tracker.observe(meet("https://meet.google.com/abc-defg-hij"), 0);
  EXPECT_EQ(tracker.activeSpan(), (ActiveMeetingSpan{"google-meet", 0}));
}

TEST_F(MeetingSpanTrackerTest, StopStoresTheOpenSpanEndingAtTheStop) {
  tracker.observe(teams("call"), 20'000);
  tracker.stop(30'000);
  EXPECT_EQ(recorder.spans(), (std::vector<StoredSpan>{{"teams-webex", 20'000, 30'000}}));
  // Verdicts were forgotten: a scan without Zoom does not reopen anything.
  tracker.evaluate(31'000);
  EXPECT_EQ(tracker.activeSpan(), std::nullopt);
}

// The detector on its executor, with a scan that the test controls.
TEST(MeetingDetectorTest, ScansAtOnceAndStopsCleanly) {
  ManualClock clock(50'000);
  SpanRecorder recorder;
  std::atomic<bool> zoomOpen{true};
  std::atomic<int> scans{0};
  MeetingDetector detector({.clock = [&] { return clock.nowMs(); },
                            .scanZoom =
                                [&] {
                                  ++scans;
                                  return zoomOpen.load();
                                },
                            .sink = recorder.sink()});
  detector.start();
  detector.start();  // a second start does nothing
  for (int i = 0; i < 200 && scans.load() == 0; ++i) std::this_thread::sleep_for(5ms);
  ASSERT_GE(scans.load(), 1);
  detector.drain();
  // The scan's verdict is applied on the executor right after the scan.
  for (int i = 0; i < 200 && !detector.activeSpan(); ++i) std::this_thread::sleep_for(5ms);
  EXPECT_EQ(detector.activeSpan(), (ActiveMeetingSpan{"zoom", 50'000}));
  EXPECT_EQ(scans.load(), 1) << "the next scan waits five seconds";

  detector.observe(teams("call"));
  clock.advance(10'000);
  detector.stop();
  detector.drain();
  EXPECT_EQ(recorder.spans(), (std::vector<StoredSpan>{{"zoom", 50'000, 60'000}}));
}

TEST(MeetingDetectorTest, SpansAreStoredThroughTheDatabase) {
  testing::TempDir dir;
  auto database = OrluneDatabase::open(dir / "journal.db");
  NoDerivedDayWriters derived;
  bool failed = false;
  ManualClock clock(1'718'013'600'000);  // 2024-06-10 10:00 UTC
  const auto sink = makeDatabaseMeetingSpanSink(
      database->writer(), derived, [] { return Calendar::utc(); }, [&] { return clock.nowMs(); },
      [&] { failed = true; });
  MeetingSpanTracker tracker(sink);
  tracker.observe(teams("call"), clock.nowMs());
  clock.advance(600'000);
  tracker.observe(other(), clock.nowMs());
  EXPECT_FALSE(failed);
  const auto rows = database->writer().read([](Connection& c) {
    std::vector<StoredSpan> spans;
    c.forEach("SELECT source, start_ts, end_ts FROM meeting_spans", {}, [&](const Row& row) {
      spans.push_back({row.text("source"), row.int64("start_ts"), row.int64("end_ts")});
    });
    return spans;
  });
  EXPECT_EQ(rows, (std::vector<StoredSpan>{{"teams-webex", 1'718'013'600'000, 1'718'014'200'000}}));

  // A write the database refuses loses the span and says so.
  sink("zoom", 10'000, 9'000);
  EXPECT_TRUE(failed);
}

}  // namespace
}  // namespace orlune
