#include "capture/engine/desktop_capture_context_reader.h"

#include <gtest/gtest.h>

#include "things/fake_focused_text_reading.h"
#include "testing/database/migrated_test_database.h"

namespace orlune {
namespace {

constexpr std::string_view kDesktopTerminal = "org.gnome.Terminal";

struct ContextReaderFixture {
  testing::MigratedTestDatabase db;
  testing::FakeFocusedTextReading focused;
  DesktopCaptureContextReader reader{{nullptr, nullptr, &focused, &db.queue(), {}}};

  void stream(const std::string& anchor) {
    db.execute("INSERT INTO streams (anchor_key, name, created_ts, last_evidence_ts) VALUES ('" + anchor +
               "', 'n', 1, 1)");
  }
};

TEST(DesktopCaptureContextReader, SieveCountsStoredStreamAnchorsTwiceSeen) {
  ContextReaderFixture f;
  f.stream("orlune");
  f.stream("ledger");
  f.focused.text = "$ cd orlune && make\n$ git log orlune\n$ cat ledger.txt\n";
  EXPECT_EQ(f.reader.readSieveAnchors(kDesktopTerminal, 7), std::set<std::string>{"orlune"});
  EXPECT_EQ(f.focused.lastPid, 7);
  // Not a terminal, or a password manager: nothing is read at all.
  f.focused.reads = 0;
  EXPECT_TRUE(f.reader.readSieveAnchors("org.gnome.TextEditor", 7).empty());
  EXPECT_TRUE(f.reader.readSieveAnchors("org.keepassxc.keepassxc", 7).empty());
  EXPECT_EQ(f.focused.reads, 0);
}

TEST(DesktopCaptureContextReader, AgentIsReadFromTheEndOfTheFocusedText) {
  ContextReaderFixture f;
  f.focused.text = std::string(200'000, 'x') + "\n> fix the build\n  ? for shortcuts\n";
  EXPECT_EQ(f.reader.readTerminalAgent(kDesktopTerminal, 3), TerminalAgent::claudeCode);
  // A hint far above the last 65,536 characters is not seen.
  f.focused.text = "  ? for shortcuts\n" + std::string(70'000, 'y') + "\n";
  EXPECT_EQ(f.reader.readTerminalAgent(kDesktopTerminal, 3), std::nullopt);
  f.focused.text.reset();
  EXPECT_EQ(f.reader.readTerminalAgent(kDesktopTerminal, 3), std::nullopt);
  f.focused.reads = 0;
  EXPECT_EQ(f.reader.readTerminalAgent("org.mozilla.firefox", 3), std::nullopt);
  EXPECT_EQ(f.focused.reads, 0);
}

TEST(DesktopCaptureContextReader, LearnedSuffixAndAFailedReadGiveNone) {
  ContextReaderFixture f;
  f.db.execute(
      "INSERT INTO learned_title_suffixes (bundle_id, suffix, updated_at) VALUES ('org.gnome.Evince', ' — "
      "Document Viewer', 1)");
  EXPECT_EQ(f.reader.readLearnedTitleSuffix("org.gnome.Evince"), " — Document Viewer");
  EXPECT_EQ(f.reader.readLearnedTitleSuffix("org.gnome.Other"), std::nullopt);
  f.db.execute("DROP TABLE learned_title_suffixes");
  f.db.execute("DROP TABLE streams");
  EXPECT_EQ(f.reader.readLearnedTitleSuffix("org.gnome.Evince"), std::nullopt);
  f.focused.text = "orlune orlune";
  EXPECT_TRUE(f.reader.readSieveAnchors(kDesktopTerminal, 1).empty());
}

TEST(DesktopCaptureContextReader, TheDesktopsTitleStandsInExceptForABrowser) {
  testing::MigratedTestDatabase db;
  std::optional<FrontWindowTitle> front = FrontWindowTitle{"org.gnome.TextEditor", "notes.txt - Text Editor"};
  std::int32_t askedPid = 0;
  DesktopCaptureContextReader reader({nullptr, nullptr, nullptr, &db.queue(), [&](std::int32_t pid) {
                                        askedPid = pid;
                                        return front;
                                      }});
  EXPECT_EQ(reader.readWindowContext(12), (WindowContextSample{"notes.txt - Text Editor", std::nullopt}));
  EXPECT_EQ(askedPid, 12);
  front = FrontWindowTitle{"chromium", "Hidden Errand Page - Chromium (Incognito)"};
  EXPECT_EQ(reader.readWindowContext(12), WindowContextSample{});
  front.reset();
  EXPECT_EQ(reader.readWindowContext(12), WindowContextSample{});
}

TEST(DesktopCaptureContextReader, LastCharactersKeepsWholeCharacters) {
  EXPECT_EQ(lastCharacters("abc", 5), "abc");
  EXPECT_EQ(lastCharacters("abc", 2), "bc");
  EXPECT_EQ(lastCharacters("a\xC3\xA9\xE2\x82\xAC", 2), "\xC3\xA9\xE2\x82\xAC");
  EXPECT_EQ(lastCharacters("", 2), "");
}

}  // namespace
}  // namespace orlune
