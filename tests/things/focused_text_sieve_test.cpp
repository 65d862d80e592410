#include "things/focused_text_sieve.h"

#include <gtest/gtest.h>

#include "things/fake_focused_text_reading.h"

namespace orlune {
namespace {

using testing::FakeFocusedTextReading;

constexpr std::string_view kTerminal = "com.apple.Terminal";

TEST(FocusedTextSieve, CountsOneWordAnchors) {
  FakeFocusedTextReading reader;
  reader.text = "$ cd orlune && make\norlune built; Caf\xC3\xA9 ok";
  const std::set<std::string> known = {"orlune", "make", "caf\xC3\xA9", "never", "team-docs"};
  const SieveRead read = readSieveText(reader, 42, kTerminal, known);
  EXPECT_EQ(reader.lastPid, 42);
  EXPECT_EQ(read.anchorCounts, (std::map<std::string, int>{{"orlune", 2}, {"make", 1}, {"caf\xC3\xA9", 1}}));
  EXPECT_EQ(sieveAnchors(2, read), (std::set<std::string>{"orlune"}));
  EXPECT_EQ(sieveAnchors(1, read), (std::set<std::string>{"orlune", "make", "caf\xC3\xA9"}));
}

TEST(FocusedTextSieve, AddsSignificantTicketProjects) {
  FakeFocusedTextReading reader;
  reader.text = "fixing ENG-12, DOCS-3 wait docs-3 THE-9 and A1B2C-4";
  const SieveRead read = readSieveText(reader, 1, kTerminal, {});
  EXPECT_TRUE(read.anchorCounts.empty());
  // "docs" and "the" are stop words; "a1b2c" is a hex token.
  EXPECT_EQ(sieveAnchors(2, read), (std::set<std::string>{"eng"}));
}

TEST(FocusedTextSieve, OtherApplicationsAreNeverRead) {
  FakeFocusedTextReading reader;
  reader.text = "orlune orlune ENG-1";
  for (std::string_view app : {"com.apple.Safari", "org.keepassxc.keepassxc", "", "com.apple.terminal"}) {
    EXPECT_EQ(readSieveText(reader, 1, app, {"orlune"}), SieveRead::empty()) << app;
  }
  EXPECT_EQ(reader.reads, 0);
  EXPECT_FALSE(readSieveText(reader, 1, "org.gnome.Terminal", {"orlune"}).anchorCounts.empty());
}

TEST(FocusedTextSieve, FailedOrEmptyReadsGiveNothing) {
  FakeFocusedTextReading reader;
  EXPECT_EQ(readSieveText(reader, 1, kTerminal, {"x"}), SieveRead::empty());
  reader.text = "";
  EXPECT_EQ(readSieveText(reader, 1, kTerminal, {"x"}), SieveRead::empty());
  EXPECT_EQ(reader.reads, 2);
}

TEST(FocusedTextSieve, LooksOnlyAtTheFirst65536Characters) {
  FakeFocusedTextReading reader;
  // 65,530 characters of "é" written decomposed (two code points each), then
  // an anchor that straddles the limit and a ticket beyond it.
  std::string text;
  for (int i = 0; i < 65530; ++i) text += "e\xCC\x81";
  text += " orlune orlune ENG-7";
  reader.text = text;
  const SieveRead read = readSieveText(reader, 1, kTerminal, {"orlune"});
  EXPECT_EQ(read.anchorCounts, (std::map<std::string, int>{}));  // " orlun" is cut
  EXPECT_TRUE(read.identifiers.empty());
}

TEST(FocusedTextSieve, SlugOfAPieceCountsForItsAnchor) {
  FakeFocusedTextReading reader;
  // A lone combining mark stays inside the piece but not in its slug.
  reader.text = "\xCC\x81orlune x \xCC\x81orlune";
  const SieveRead read = readSieveText(reader, 1, kTerminal, {"orlune"});
  EXPECT_EQ(read.anchorCounts, (std::map<std::string, int>{{"orlune", 2}}));
}

}  // namespace
}  // namespace orlune
