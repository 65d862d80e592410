#include "things/title_labels.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "base/regex.h"
#include "things/site_brands.h"
#include "things/thing_labels.h"
#include "things/window_title_cleaner.h"

namespace orlune::EntityResolver {
namespace {

using Opt = std::optional<std::string>;

TEST(NormalizeTitle, Examples) {
  struct Case {
    const char* title;
    const char* expected;
  };
  const Case cases[] = {
      {"(3) Inbox - Team Mail - 12 new items", "Inbox - Team Mail"},
      {"Standup 10:30 AM \u2013 Notes", "Standup \u2013 Notes"},
      {"Report - Google Chrome", "Report"},
      {"Report - Google Chrome Canary", "Report"},
      {"Report \u2014 Mozilla Firefox", "Report"},
      {"Report | slack", "Report"},
      {"\u2605 \u2713 Release plan", "Release plan"},
      {"\u2605 \u2713 !!", ""},
      {"Plan (draft).", "Plan (draft)"},
      {"Notes:)", "Notes"},
      {"Plan draft)", "Plan draft"},
      // "\b" after the last dot needs a word character next: the engine backs off to "p.m".
      {"Sync at 9:05:30 p.m. today", "Sync at . today"},
      {"Sync at 9:05 pm today", "Sync at today"},
      {"Build 10:30a.m.", "Build"},
      {"Version 1:234 notes", "Version 1:234 notes"},  // not a clock time: no boundary after two digits
      {"Release   plan\n\tfinal", "Release plan final"},
      {"Inbox - 1 new item", "Inbox"},
      {"(12) Feed (4)", "Feed"},
  };
  for (const Case& c : cases) EXPECT_EQ(normalizeTitle(c.title), c.expected) << c.title;
}

TEST(TitleHelpers, Examples) {
  EXPECT_EQ(trimTrailingPunctuation("Plan (draft)"), "Plan (draft)");
  EXPECT_EQ(trimTrailingPunctuation("Plan draft)"), "Plan draft");
  EXPECT_EQ(trimTrailingPunctuation("Caf\u00E9!!"), "Caf\u00E9");
  EXPECT_EQ(trimTrailingPunctuation("?!"), "");
  EXPECT_EQ(collapseWhitespace("  a \n\n b\t "), "a b");
  EXPECT_EQ(stripByline("Fix login \u00B7 Pull Request #12 \u00B7 acme/web"), Opt("Fix login"));
  EXPECT_EQ(stripByline("Fix login by octocat"), Opt("Fix login"));
  EXPECT_EQ(stripByline(" \u00B7 x"), std::nullopt);
  EXPECT_EQ(stripByline("by octocat"), Opt("by octocat"));  // needs space before "by"
  EXPECT_EQ(stripTrailingName("Pricing | Acme", "Acme"), "Pricing");
  EXPECT_EQ(stripTrailingName("Pricing\u00B7ACME ", "Acme"), "Pricing");
  EXPECT_EQ(stripTrailingName("Acme", "Acme"), "Acme");  // nothing left: unchanged
  EXPECT_EQ(stripTrailingName("Pricing - Caf\u00E9 Z\u00FCrich", "caf\u00E9 z\u00FCrich"), "Pricing");
  EXPECT_EQ(titleHead("Quarterly plan \u2014 Draft - Notes"), "Quarterly plan \u2014 Draft");
  EXPECT_EQ(titleHead("Well-known"), "Well");  // a hyphen inside a word counts
  EXPECT_EQ(titleHead("Plan -"), "Plan -");
  EXPECT_EQ(titleHead("- Plan"), "- Plan");
}

// The patterns as the engine reads them: the hand matchers must agree.
std::string referenceNormalizeTitle(const std::string& title) {
  static const std::vector<std::string> products = {"Google Chrome",
                                                    "Google Chrome Canary",
                                                    "Chromium",
                                                    "Safari",
                                                    "Safari Technology Preview",
                                                    "Brave",
                                                    "Microsoft Edge",
                                                    "Arc",
                                                    "Vivaldi",
                                                    "Opera",
                                                    "Mozilla Firefox",
                                                    "Firefox",
                                                    "Google Docs",
                                                    "Google Sheets",
                                                    "Google Slides",
                                                    "Google Forms",
                                                    "Slack"};
  Regex::Options ci;
  ci.caseInsensitive = true;
  std::string t = stripTitleCounters(title);
  t = Regex::literal("\\s+[-\u2013\u2014|]\\s+\\d+\\s+new\\s+items?$", ci).replaceAll(t, "");
  t = Regex::literal("\\b\\d{1,2}:\\d{2}(?::\\d{2})?\\s*(?:[AaPp]\\.?[Mm]\\.?)?\\b").replaceAll(t, "");
  for (const std::string& product : products) {
    const Regex pattern = Regex::literal("\\s+[-\u2013\u2014|]\\s+\\Q" + product + "\\E\\s*$", ci);
    if (pattern.contains(t)) {
      t = pattern.replaceAll(t, "");
      break;
    }
  }
  t = Regex::literal("^[^\\p{L}\\p{N}]+").replaceAll(t, "");
  t = trimTrailingPunctuation(t);
  return collapseWhitespace(t);
}

TEST(NormalizeTitle, AgreesWithThePatternsOnGeneratedTitles) {
  const std::vector<std::string> pieces = {"Report",
                                           " ",
                                           "  ",
                                           "-",
                                           " - ",
                                           " \u2013 ",
                                           "|",
                                           "\u00B7",
                                           "10:30",
                                           "9:05:07",
                                           "1:2",
                                           "123:45",
                                           " AM",
                                           "am",
                                           "p.m.",
                                           "P.M",
                                           "a",
                                           " new ",
                                           "items",
                                           "item",
                                           "3",
                                           "(2)",
                                           "(",
                                           ")",
                                           "]",
                                           "[",
                                           "!",
                                           ".",
                                           "\u2605",
                                           "\n",
                                           "\t",
                                           "Google Chrome",
                                           "Chrome Canary",
                                           "firefox",
                                           "SLACK",
                                           "Safari",
                                           "x",
                                           "\u0661\u0662:\u0663\u0664",
                                           "caf\u00E9",
                                           "e\u0301",
                                           "_"};
  std::mt19937 random(12345);
  std::uniform_int_distribution<std::size_t> pick(0, pieces.size() - 1);
  std::uniform_int_distribution<int> length(0, 9);
  for (int i = 0; i < 4000; ++i) {
    std::string title;
    for (int n = length(random); n > 0; --n) title += pieces[pick(random)];
    ASSERT_EQ(normalizeTitle(title), referenceNormalizeTitle(title)) << "title: [" << title << "]";
  }
}

TEST(NormalizeTitle, AgreesWithThePatternsOnTrailingNamesAndBylines) {
  const std::vector<std::string> pieces = {"Pricing", " ",    "|",  " - ", "\u00B7", " by ",      "BY",
                                           "Acme",    "acme", "\n", "x",   "\u2014", "Acme Corp", " \u00B7 "};
  std::mt19937 random(777);
  std::uniform_int_distribution<std::size_t> pick(0, pieces.size() - 1);
  std::uniform_int_distribution<int> length(0, 7);
  Regex::Options ci;
  ci.caseInsensitive = true;
  const Regex loose = Regex::literal("\\s*[-\u2013\u2014\u00B7|]\\s*\\QAcme\\E\\s*$", ci);
  const Regex spaced = Regex::literal("\\s+[-\u2013\u2014|]\\s+\\QAcme\\E\\s*$", ci);
  const Regex byline = Regex::literal("\\s+by\\s+\\S+$", ci);
  for (int i = 0; i < 3000; ++i) {
    std::string text;
    for (int n = length(random); n > 0; --n) text += pieces[pick(random)];
    ASSERT_EQ(removeTrailingName(text, "Acme", TrailingNameForm::looseDashOrDot), loose.replaceAll(text, ""))
        << "[" << text << "]";
    ASSERT_EQ(removeTrailingName(text, "Acme", TrailingNameForm::spacedDash), spaced.replaceAll(text, ""))
        << "[" << text << "]";
    std::string head = text.substr(0, text.find(" \u00B7 "));
    if (!head.empty()) {
      std::string expected = collapseWhitespace(byline.replaceAll(head, ""));
      ASSERT_EQ(stripByline(text), expected.empty() ? Opt() : Opt(expected)) << "[" << text << "]";
    }
  }
}

TEST(Labels, ChatTitlesAndTitleHeadsAgreeWithThePatterns) {
  const std::vector<std::string> pieces = {"general", " ", "(", ")",      "Acme", "(x)", "-",
                                           "\u00B7",  "|", "a", "\u2014", "()",   "  ",  "e\u0301"};
  std::mt19937 random(31337);
  std::uniform_int_distribution<std::size_t> pick(0, pieces.size() - 1);
  std::uniform_int_distribution<int> length(0, 8);
  const Regex chat = Regex::literal("^(.*?)\\s*\\((.+?)\\)\\s*$");
  const Regex head = Regex::literal("^(.+)\\s*[-\u2013\u2014\u00B7|]\\s*([^-\u2013\u2014\u00B7|]+)$");
  for (int i = 0; i < 3000; ++i) {
    std::string title;
    for (int n = length(random); n > 0; --n) title += pieces[pick(random)];
    const std::string t = normalizeTitle(title);
    const auto group = [&](const Regex::Match& m, std::size_t g) {
      return t.substr(m.groups[g]->begin, m.groups[g]->end - m.groups[g]->begin);
    };
    // The chat host's label.
    Opt expected;
    if (!t.empty()) {
      expected = t;
      if (auto m = chat.firstMatch(t)) {
        expected = collapseWhitespace(group(*m, 0)) + " \u00B7 " + collapseWhitespace(group(*m, 1));
      }
    } else {
      expected = "Slack";
    }
    Input input{"Chrome",     "com.google.Chrome", title, "https://app.slack.com/client/T1",
                std::nullopt, std::nullopt};
    ASSERT_EQ(browserLabel(input, {}), expected) << "[" << title << "]";
    // The head of a title.
    std::string expectedHead = t;
    if (auto m = head.firstMatch(t)) {
      const std::string first = collapseWhitespace(group(*m, 0));
      if (!first.empty() && !collapseWhitespace(group(*m, 1)).empty()) expectedHead = first;
    }
    ASSERT_EQ(titleHead(t), expectedHead) << "[" << t << "]";
  }
}

TEST(Labels, BrowserTabs) {
  const SiteNames names = {{"acme.com", "Acme"}};
  struct Case {
    Opt title;
    Opt url;
    Opt expected;
  };
  const Case cases[] = {
      {"Fix flaky login \u00B7 Pull Request #88 \u00B7 acme/web", "https://github.com/acme/web/pull/88",
       "acme/web \u00B7 Fix flaky login"},
      {"Crash on start by octocat", "https://github.com/acme/web/issues/7", "acme/web \u00B7 Crash on start"},
      {"", "https://github.com/acme/web/pull/88/files", "acme/web \u00B7 PR #88"},
      {std::nullopt, "https://gitlab.com/acme/web/-/issues/", "acme/web \u00B7 Issue"},
      {"README.md at main", "https://github.com/acme/web/blob/main/README.md",
       "acme/web \u00B7 README.md at main"},
      {std::nullopt, "https://github.com/acme/web", "acme/web"},
      {"Budget 2026 - Google Sheets", "https://docs.google.com/spreadsheets/d/abc/edit", "Budget 2026"},
      {"general (Acme)", "https://app.slack.com/client/T01/C02", "general \u00B7 Acme"},
      {"Pricing | Acme", "https://acme.com/pricing", "Pricing"},
      {"Acme", "https://www.acme.com/", "Acme"},
      {std::nullopt, "https://news.example.org/a", "news.example.org"},
      {"Pull requests", "https://gist.github.com/", "Pull requests"},  // code host without a repository
      {"Local notes", "file:///home/ann/notes.html", "Local notes"},
      {std::nullopt, "file:///home/ann/notes.html", std::nullopt},
      {"Quarterly plan \u2014 Draft - Notes", std::nullopt, "Quarterly plan \u2014 Draft"},
      {"  ", std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    Input input{"Google Chrome", "com.google.Chrome", c.title, c.url, std::nullopt, std::nullopt};
    EXPECT_EQ(browserLabel(input, names), c.expected)
        << c.url.value_or("<none>") << " " << c.title.value_or("");
  }
}

TEST(Labels, ApplicationsAndTerminals) {
  const auto app = [](const char* name, Opt title) {
    return appLabel(Input{name, "org.example.editor", title, std::nullopt, std::nullopt, std::nullopt});
  };
  EXPECT_EQ(app("Editor", "main.c - Editor"), Opt("main.c"));
  EXPECT_EQ(app("Editor", "Editor"), std::nullopt);
  EXPECT_EQ(app("Editor", std::nullopt), std::nullopt);
  EXPECT_EQ(app("C++ Studio", "main.cpp \u2014 c++ studio"), Opt("main.cpp"));
  EXPECT_EQ(terminalProject("ann@box:~/code/acme"), Opt("acme"));
  EXPECT_EQ(terminalProject("  /Users/ann/projects/orbit  "), Opt("orbit"));
  EXPECT_EQ(terminalProject("zsh"), std::nullopt);
  EXPECT_EQ(terminalProject("ann@box: ~/code/acme"), std::nullopt);
  EXPECT_EQ(terminalProject(std::nullopt), std::nullopt);
}

TEST(SiteNames, DisplayNamesAndBrands) {
  const SiteNames names = {{"acme.com", "Acme"}, {"github.com", "Learned"}};
  EXPECT_EQ(siteDisplayName("gist.github.com", names), "GitHub");
  EXPECT_EQ(siteDisplayName("github.com", names), "GitHub");  // the table wins over a learned name
  EXPECT_EQ(siteDisplayName("acme.com", names), "Acme");
  EXPECT_EQ(siteDisplayName("shop.acme.com", names), "shop.acme.com");
  EXPECT_EQ(siteDisplayName("notgithub.com", {}), "notgithub.com");
  EXPECT_EQ(brandDomain("Gmail"), Opt("mail.google.com"));
  EXPECT_EQ(brandDomain("gmail"), std::nullopt);
  EXPECT_EQ(brandDomain("X"), Opt("x.com"));
  EXPECT_EQ(brandDomain("ChatGPT"), Opt("chatgpt.com"));
  EXPECT_EQ(siteBrands().size(), 26u);
  EXPECT_EQ(siteBrandNames().size(), 24u);
}

}  // namespace
}  // namespace orlune::EntityResolver
