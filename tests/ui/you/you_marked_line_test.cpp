#include "ui/you/you_marked_line.h"

#include <gtest/gtest.h>

namespace orlune {
namespace {

using EP = YouProfileToolEntryPoint;
using K = YouMarkedRun::Kind;

YouMarkedRun text(const char* t) { return {K::text, t}; }
YouMarkedRun icon(EP e) { return {K::icon, {}, e}; }
const YouMarkedRun thin{K::text, "\u2009"};

TEST(YouMarkedLine, RunsAndSpokenTextPerCase) {
  struct Case {
    const char* name;
    std::string sentence;
    std::vector<YouProfileToolMark> marks;
    std::vector<YouMarkedRun> runs;
    std::string spoken;
  };
  const Case cases[] = {
      {"no marks",
       "You tend to work on about 4 streams a week.",
       {},
       {text("You tend to work on about 4 streams a week.")},
       "You tend to work on about 4 streams a week."},
      {"two entry points",
       "Claude helped.",
       {{"Claude", {EP::desktop, EP::web}, std::nullopt}},
       {text("Claude"), thin, icon(EP::desktop), thin, icon(EP::web), text(" helped.")},
       "Claude in the app and on the web helped."},
      {"name not found",
       "Codex helped.",
       {{"Claude", {EP::terminal}, std::nullopt}},
       {text("Codex helped.")},
       "Codex helped."},
      {"no entry points",
       "Claude helped.",
       {{"Claude", {}, std::nullopt}},
       {text("Claude helped.")},
       "Claude helped."},
      {"not inside a word",
       "Claudette and Claude.",
       {{"Claude", {EP::terminal}, std::nullopt}},
       {text("Claudette and Claude"), thin, icon(EP::terminal), text(".")},
       "Claudette and Claude in the terminal."},
      {"mark at the end",
       "From Claude to GitHub",
       {{"Claude", {EP::desktop}, std::nullopt}, {"GitHub", {EP::web}, std::nullopt}},
       {text("From Claude"), thin, icon(EP::desktop), text(" to GitHub"), thin, icon(EP::web)},
       "From Claude in the app to GitHub on the web"},
      {"empty sentence", "", {}, {}, ""},
  };
  for (const auto& c : cases) {
    const auto line = youMarkedLine(c.sentence, c.marks, Localizer{});
    EXPECT_EQ(line.runs, c.runs) << c.name;
    EXPECT_EQ(line.spoken, c.spoken) << c.name;
  }
}

TEST(YouMarkedLine, EachEntryPointHasItsOwnIcon) {
  EXPECT_NE(youEntryPointGlyph(EP::desktop), youEntryPointGlyph(EP::web));
  EXPECT_NE(youEntryPointGlyph(EP::web), youEntryPointGlyph(EP::terminal));
  EXPECT_NE(youEntryPointGlyph(EP::desktop), youEntryPointGlyph(EP::terminal));
}

}  // namespace
}  // namespace orlune
