#include "base/zone_file_identity.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>

#include "base/calendar.h"
#include "testing/temp_dir.h"

namespace orlune {
namespace {

namespace fs = std::filesystem;

void copyZone(const std::string& zone, const fs::path& to) {
  fs::create_directories(to.parent_path());
  std::ifstream in("/usr/share/zoneinfo/" + zone, std::ios::binary);
  std::ofstream out(to, std::ios::binary | std::ios::trunc);
  out << in.rdbuf();
}

// A small zone database: Los Angeles under three names (one of them a
// legacy alias, one in the "posix" copy), UTC under two, and Tokyo.
class ZoneFileIdentityTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!fs::exists("/usr/share/zoneinfo/America/Los_Angeles")) GTEST_SKIP() << "tzdata is not installed";
    for (const char* name : {"America/Los_Angeles", "US/Pacific", "posix/America/Los_Angeles"})
      copyZone("America/Los_Angeles", root / name);
    for (const char* name : {"Etc/UTC", "UTC"}) copyZone("Etc/UTC", root / name);
    copyZone("Asia/Tokyo", root / "Asia/Tokyo");
    std::ofstream(root / "zone.tab") << "# not a zone\n";
    lookup.zoneinfoRoot = root;
    lookup.known = [this](std::string_view id) { return !unknown.contains(std::string(id)); };
    lookup.canonical = [](std::string_view id) { return id != "US/Pacific" && id != "UTC"; };
  }

  testing::TempDir dir;
  fs::path root = dir / "zoneinfo";
  std::set<std::string> unknown;
  ZoneFileLookup lookup;
};

TEST_F(ZoneFileIdentityTest, TheContentNamesTheZoneTheCanonicalNameFirst) {
  const fs::path localtime = dir / "localtime";
  copyZone("America/Los_Angeles", localtime);
  EXPECT_EQ(zoneIdentifierOfZoneFile(localtime, lookup), "America/Los_Angeles");
  // /etc/timezone's name wins when it has the same content; not otherwise.
  lookup.hint = "US/Pacific";
  EXPECT_EQ(zoneIdentifierOfZoneFile(localtime, lookup), "US/Pacific");
  lookup.hint = "Etc/UTC";
  EXPECT_EQ(zoneIdentifierOfZoneFile(localtime, lookup), "America/Los_Angeles");
  lookup.hint = "../../etc/passwd";
  EXPECT_EQ(zoneIdentifierOfZoneFile(localtime, lookup), "America/Los_Angeles");
  lookup.hint.reset();

  copyZone("Etc/UTC", localtime);
  EXPECT_EQ(zoneIdentifierOfZoneFile(localtime, lookup), "Etc/UTC");
  // A name the time library does not know is passed over.
  unknown = {"Etc/UTC"};
  EXPECT_EQ(zoneIdentifierOfZoneFile(localtime, lookup), "UTC");
}

TEST_F(ZoneFileIdentityTest, NoZoneFileOrNoMatchGivesNothing) {
  const fs::path localtime = dir / "localtime";
  EXPECT_EQ(zoneIdentifierOfZoneFile(localtime, lookup), std::nullopt);  // missing
  std::ofstream(localtime) << "Europe/Berlin\n";
  EXPECT_EQ(zoneIdentifierOfZoneFile(localtime, lookup), std::nullopt);  // not a zone file
  copyZone("Europe/Berlin", localtime);
  EXPECT_EQ(zoneIdentifierOfZoneFile(localtime, lookup), std::nullopt);  // in no zone of the database
  lookup.zoneinfoRoot = dir / "nowhere";
  copyZone("Asia/Tokyo", localtime);
  EXPECT_EQ(zoneIdentifierOfZoneFile(localtime, lookup), std::nullopt);
}

// With the system's own database, every zone ICU knows is found from its
// file (the ones tried here have no alias ICU prefers).
TEST(ZoneFileIdentitySystemTest, TheSystemDatabaseNamesCopiedZones) {
  if (!fs::exists("/usr/share/zoneinfo/Asia/Tokyo")) GTEST_SKIP() << "tzdata is not installed";
  testing::TempDir dir;
  ZoneFileLookup lookup;
  lookup.known = [](std::string_view id) { return Calendar::inZone(id).has_value(); };
  for (const char* zone : {"America/Los_Angeles", "Asia/Tokyo", "Europe/Berlin", "Pacific/Kiritimati"}) {
    copyZone(zone, dir / "localtime");
    const auto found = zoneIdentifierOfZoneFile(dir / "localtime", lookup);
    ASSERT_TRUE(found) << zone;
    // Aliases of the same zone have the same rules; the offsets agree.
    const auto want = Calendar::inZone(zone);
    const auto got = Calendar::inZone(*found);
    ASSERT_TRUE(want && got) << *found;
    for (const std::int64_t at : {std::int64_t{1'700'000'000'000}, std::int64_t{1'720'000'000'000}})
      EXPECT_EQ(got->utcOffsetMs(at), want->utcOffsetMs(at)) << zone << " found as " << *found;
  }
}

}  // namespace
}  // namespace orlune
