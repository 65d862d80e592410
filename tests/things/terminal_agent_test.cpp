#include "things/terminal_agent.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace orlune {
namespace {

std::string lines(std::initializer_list<std::string> items) {
  std::string out;
  for (const std::string& item : items) {
    out += item;
    out += '\n';
  }
  return out;
}

TEST(TerminalAgentTest, RawValues) {
  EXPECT_EQ(terminalAgentRawValue(TerminalAgent::claudeCode), "claude_code");
  EXPECT_EQ(terminalAgentRawValue(TerminalAgent::codex), "codex");
  EXPECT_EQ(terminalAgentFromRawValue("claude_code"), TerminalAgent::claudeCode);
  EXPECT_EQ(terminalAgentFromRawValue("Codex"), std::nullopt);
  EXPECT_EQ(allTerminalAgents().front(), TerminalAgent::claudeCode);
}

TEST(TerminalAgentTest, DetectFromScreenHints) {
  struct Case {
    std::string text;
    std::optional<TerminalAgent> expected;
  };
  const Case cases[] = {
      {"", std::nullopt},
      {"  42% context left \u00B7 ? for shortcuts", TerminalAgent::codex},
      {lines({"? for shortcuts", "x", "y"}), TerminalAgent::claudeCode},
      {lines({"? for shortcuts", "x", "y", "z"}), std::nullopt},  // fourth line from the bottom
      {lines({"esc to interrupt", "b", "c", "d", "e"}), TerminalAgent::claudeCode},
      {lines({"? for shortcuts", "b", "c", "d", "e"}), std::nullopt},
      {lines({"esc to interrupt", "b", "c", "d", "e", "f"}), TerminalAgent::claudeCode},
      {lines({"esc to interrupt", "b", "c", "d", "e", "f", "g"}), std::nullopt},
      {lines({"? for shortcuts", "a", "b", "", "  ", "\t", "\r"}), TerminalAgent::claudeCode},
      {"1234% context left", TerminalAgent::codex},  // \d{1,3} needs only its last digits
      {"% context left", std::nullopt},
      {"\u0664\u0662% context left", TerminalAgent::codex},
      {"Esc to interrupt", std::nullopt},
      // The bottom line decides first.
      {lines({"5% context left", "esc to interrupt"}), TerminalAgent::claudeCode},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(detectTerminalAgent(c.text), c.expected) << c.text;
  }
}

TEST(TerminalAgentTest, LongLinesAreSearchedInTheirLastCharacters) {
  const std::string hintThenPadding = "esc to interrupt" + std::string(400, 'x');
  EXPECT_EQ(detectTerminalAgent(hintThenPadding), std::nullopt);
  const std::string paddingThenHint = std::string(5000, 'x') + "esc to interrupt";
  EXPECT_EQ(detectTerminalAgent(paddingThenHint), TerminalAgent::claudeCode);
  const auto kept = lastNonBlankLines(std::string(1000, 'y') + "\n\n", 6);
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(kept[0].size(), kTerminalLineCharacters);
  // Characters, not bytes: 401 accented letters keep 400 of them.
  std::string accented;
  for (int i = 0; i < 401; ++i) accented += "e\xCC\x81";
  EXPECT_EQ(lastNonBlankLines(accented, 1)[0].size(), 400u * 3);
}

TEST(TerminalAgentTest, LastNonBlankLines) {
  EXPECT_EQ(lastNonBlankLines("a\nb\n\n c \n\n", 2), (std::vector<std::string>{"b", " c "}));
  EXPECT_EQ(lastNonBlankLines("a\nb", 6), (std::vector<std::string>{"a", "b"}));
  EXPECT_TRUE(lastNonBlankLines("\n\n \n", 6).empty());
  EXPECT_TRUE(lastNonBlankLines("abc", 0).empty());
  // Huge input: only the tail is read.
  std::string huge(3'000'000, 'z');
  huge += "\nlast";
  EXPECT_EQ(lastNonBlankLines(huge, 1), (std::vector<std::string>{"last"}));
}

TEST(TerminalTitleTest, Candidates) {
  using V = std::vector<std::string>;
  EXPECT_EQ(titleCandidates(std::nullopt), V{});
  EXPECT_EQ(titleCandidates(std::string()), V{});
  EXPECT_EQ(titleCandidates(std::string("project \u2014 vim \u2014 120\u00D740")), V{"vim"});
  EXPECT_EQ(titleCandidates(std::string("a - b - c")), V{"a"});
  EXPECT_EQ(titleCandidates(std::string("a - b")), V{"a"});
  EXPECT_EQ(titleCandidates(std::string("notes.md (vim)")), V{"vim"});
  EXPECT_EQ(titleCandidates(std::string("\u26A1 build - server")), V{"build"});
  EXPECT_EQ(titleCandidates(std::string("dir | top (htop)")), (V{"dir", "htop"}));
  EXPECT_EQ(titleCandidates(std::string("x (" + std::string(41, 'a') + ")")), V{});
  EXPECT_EQ(titleCandidates(std::string("\u00E9t\u00E9 - b")), V{"t\u00E9"});
}

TEST(TerminalTitleTest, AgentInTitle) {
  EXPECT_EQ(detectTerminalAgentInTitle(std::string("claude")), std::nullopt);
  EXPECT_EQ(detectTerminalAgentInTitle(std::string("dir \u2014 claude \u2014 80\u00D724")),
            TerminalAgent::claudeCode);
  EXPECT_EQ(detectTerminalAgentInTitle(std::string("dir \u2014 Claude Code \u2014 80\u00D724")),
            TerminalAgent::claudeCode);
  EXPECT_EQ(detectTerminalAgentInTitle(std::string("shell (codex)")), TerminalAgent::codex);
  EXPECT_EQ(detectTerminalAgentInTitle(std::string("dir \u2014 codex \u2014 80\u00D724")),
            TerminalAgent::codex);
  EXPECT_EQ(detectTerminalAgentInTitle(std::string("dir \u2014 claudex \u2014 80\u00D724")), std::nullopt);
  EXPECT_EQ(detectTerminalAgentInTitle(std::nullopt), std::nullopt);
}

TEST(TerminalTitleTest, TitleEntity) {
  struct Case {
    std::string title;
    std::optional<std::string> expected;
  };
  const Case cases[] = {
      {"project \u2014 vim \u2014 120\u00D740", "vim"},
      {"project \u2014 -zsh \u2014 120\u00D740", std::nullopt},
      {"notes.md (vim)", "vim"},
      {"main.py - editor", std::nullopt},
      {"dir \u2014 zsh \u2014 80\u00D724", std::nullopt},
      {"dir \u2014 ZSH \u2014 80\u00D724", std::nullopt},
      {"dir \u2014 1234 \u2014 80\u00D724", std::nullopt},
      {"dir \u2014 codex \u2014 80\u00D724", std::nullopt},
      {"dir \u2014 " + std::string(41, 'a') + " \u2014 80x24", std::nullopt},
      {"dir \u2014 " + std::string(40, 'a') + " \u2014 80x24", std::string(40, 'a')},
      {"htop - host (node)", "htop"},
      {"report.txt - x (node)", "node"},
      {"dir - x (claude)", std::nullopt},
      {"just one piece", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(titleEntity(c.title), c.expected) << c.title;
  }
  EXPECT_EQ(titleEntity(std::nullopt), std::nullopt);
}

}  // namespace
}  // namespace orlune
