#include "model/today/today_narration_strings.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "model/today/today_narration_realizer.h"
#include "today_narration_printing.h"
#include "testing/tree_paths/tree_paths.h"

namespace orlune {
namespace {

struct GoldenNarrationEntry {
  std::string key;
  std::string text;
  std::string note;
  bool operator==(const GoldenNarrationEntry&) const = default;
};

std::ostream& operator<<(std::ostream& out, const GoldenNarrationEntry& e) {
  return out << "key: " << e.key << "\ntext: " << e.text << "\nnote: " << e.note << "\n";
}

std::vector<GoldenNarrationEntry> readGoldenNarrationStrings() {
  std::ifstream file(ORLUNE_TODAY_NARRATION_GOLDEN);
  std::vector<GoldenNarrationEntry> entries;
  std::string line;
  GoldenNarrationEntry current;
  auto flush = [&] {
    if (!current.key.empty()) entries.push_back(current);
    current = {};
  };
  while (std::getline(file, line)) {
    if (line.starts_with("#")) continue;
    if (line.empty()) {
      flush();
    } else if (line.starts_with("key: ")) {
      current.key = line.substr(5);
    } else if (line.starts_with("text: ")) {
      current.text = line.substr(6);
    } else if (line.starts_with("note: ")) {
      current.note = line.substr(6);
    }
  }
  flush();
  return entries;
}

constexpr std::int64_t kGoldenIntegerSentinel = 9'876'543'210;

// The English default written as the fixture writes it: slot markers as {N},
// integers as %lld.
std::string readableEnglishDefault(const TodayNarrationString& entry) {
  std::vector<std::int64_t> integers;
  std::vector<FormatArgument> arguments;
  for (char a : entry.arguments) {
    if (a == '#') {
      arguments.emplace_back(kGoldenIntegerSentinel);
    } else {
      arguments.emplace_back(TodayNarrationRealizer::slotMarker(a - '0'));
    }
  }
  std::string text =
      arguments.empty() ? Localizer{}.text(entry.text) : Localizer{}.format(entry.text, arguments);
  for (int n = 0; n < 4; ++n) {
    const std::string marker = TodayNarrationRealizer::slotMarker(n);
    for (auto at = text.find(marker); at != std::string::npos; at = text.find(marker))
      text.replace(at, marker.size(), "{" + std::to_string(n) + "}");
  }
  const std::string sentinel = std::to_string(kGoldenIntegerSentinel);
  for (auto at = text.find(sentinel); at != std::string::npos; at = text.find(sentinel))
    text.replace(at, sentinel.size(), "%lld");
  return text;
}

TEST(TodayNarrationStrings, EveryEntryMatchesTheGoldenTable) {
  const auto golden = readGoldenNarrationStrings();
  ASSERT_EQ(golden.size(), 54u) << "fixture not found or incomplete: " << ORLUNE_TODAY_NARRATION_GOLDEN;
  std::vector<GoldenNarrationEntry> actual;
  for (const TodayNarrationString* entry : TodayNarrationStrings::all()) {
    actual.push_back(
        {std::string(entry->text.key), readableEnglishDefault(*entry), std::string(entry->text.comment)});
  }
  ASSERT_EQ(actual.size(), golden.size());
  for (std::size_t i = 0; i < golden.size(); ++i) EXPECT_EQ(actual[i], golden[i]) << "entry " << i;
}

TEST(TodayNarrationStrings, EverySentenceHasAMorningAndAFromNoonForm) {
  std::set<std::string> keys;
  for (const auto* entry : TodayNarrationStrings::all()) keys.insert(std::string(entry->text.key));
  for (const auto& key : keys) {
    const auto at = key.find(".morning");
    if (at == std::string::npos) continue;
    std::string today = key;
    today.replace(at, 8, ".today");
    EXPECT_TRUE(keys.contains(today)) << key;
  }
  EXPECT_TRUE(keys.contains("Not much recorded yet this morning."));
  EXPECT_TRUE(keys.contains("Not much recorded yet today."));
}

TEST(TodayNarrationStrings, ATranslationMayMoveTheSlots) {
  auto localizer = std::make_shared<Localizer>();
  localizer->addTranslation("today.narration.onSubject", "%2$@ : %1$@");
  using Span = TodayNarrationText::Span;
  const auto spans = TodayNarrationRealizer::localize(
      TodayNarrationStrings::onSubject, {{Span::stream(4, "Spec")}, {Span::duration(60'000, "1m")}},
      *localizer);
  EXPECT_EQ(spans,
            (std::vector<Span>{Span::stream(4, "Spec"), Span::literal(" : "), Span::duration(60'000, "1m")}));

  // A translation whose placeholders do not fit falls back to the English default.
  localizer->addTranslation("today.narration.list.two", "%@ %@ %@");
  const auto two = TodayNarrationRealizer::localize(TodayNarrationStrings::listTwo,
                                                    {{Span::tool("A")}, {Span::tool("B")}}, *localizer);
  EXPECT_EQ(two, (std::vector<Span>{Span::tool("A"), Span::literal(" and "), Span::tool("B")}));
}

}  // namespace
}  // namespace orlune
