#include "things/personal_phrases.h"

#include <gtest/gtest.h>

#include "things/absolute_paths.h"

namespace orlune {
namespace {

TEST(PersonalPhrases, MatchesWordRuns) {
  const std::vector<std::pair<std::string, bool>> cases = {
      {"R\xC3\x89SUM\xC3\x89 2024.pdf", true},  // lower-cased first
      {"Re\xCC\x81sume\xCC\x81.pages", true},   // decomposed accents match the phrase
      {"Resume builder", true},
      {"W-2 form", true},
      {"W 2 form", false},
      {"job boards", false},
      {"job board listing", true},
      {"Job Search tips", true},
      {"jobsite", false},
      {"1099-misc", false},  // "1099-misc" is one word
      {"my 1099 form", true},
      {"pay your bill online", true},
      {"pay your", false},
      {"Sprint planning", false},
      {"", false},
      {"   ---   ", false},
      {"Taxes\xFF", true},
  };
  for (const auto& [text, personal] : cases) EXPECT_EQ(containsPersonalPhrase(text), personal) << text;
}

// Plain ASCII texts take a shorter road to their words than others: a text
// answers the same once a word of another script follows it.
TEST(PersonalPhrases, AsciiTextsSplitAsAnyOther) {
  const std::vector<std::pair<std::string, bool>> cases = {
      {"JOB_SEARCH", true},
      {"job\r\nsearch", true},
      {"job\tboard", true},
      {"Cover-Letter", false},
      {"cover  LETTER", true},
      {"tax2023", false},
      {"2023 TAX.pdf", true},
      {"pay\x7fstub", true},
      {"-tax-", false},
      {"w-2", true},
      {"Banking@home", true},
      {"hotel's", true},
      {"Q3 roadmap review", false},
      {"boarding pass(1).pdf", true},
  };
  for (const auto& [text, personal] : cases) {
    EXPECT_EQ(containsPersonalPhrase(text), personal) << text;
    EXPECT_EQ(containsPersonalPhrase(text + " \xCE\xB1\xCE\xB2"), personal) << text;
  }
}

TEST(PersonalPhrases, LooksAtFoldersOnly) {
  EXPECT_TRUE(pathLooksPersonal("/Users/ann/Taxes 2023/receipt.pdf"));
  EXPECT_FALSE(pathLooksPersonal("/Users/ann/Documents/Taxes 2023.pdf"));
  EXPECT_TRUE(pathLooksPersonal("/home/ann/School/Physics/notes.md"));
  // The user's own name is not a folder of theirs.
  EXPECT_FALSE(pathLooksPersonal("/home/student/code/app.c"));
  EXPECT_FALSE(pathLooksPersonal("relative/Taxes/x.pdf"));
  EXPECT_FALSE(pathLooksPersonal(""));
}

TEST(AbsolutePaths, NormalisesLexically) {
  const std::vector<std::pair<std::string, std::optional<std::string>>> cases = {
      {"  /Users/ann/Code/app/  \n", "/Users/ann/Code/app"},
      {"/a//b/./c/../d", "/a/b/d"},
      {"/..", std::nullopt},
      {"/", std::nullopt},
      {"~/x", std::nullopt},
      {"rel/x", std::nullopt},
      {"", std::nullopt},
      {"/a/b/c/../../..", std::nullopt},
  };
  for (const auto& [path, expected] : cases) EXPECT_EQ(normalizedAbsolutePath(path), expected) << path;
  EXPECT_EQ(folderComponents("/Users/ann/Code/app/main.c"), (std::vector<std::string>{"Code", "app"}));
  EXPECT_EQ(folderComponents("/home/ann/Code/app/main.c"), (std::vector<std::string>{"Code", "app"}));
  EXPECT_EQ(folderComponents("/srv/data/x"), (std::vector<std::string>{"srv", "data"}));
  EXPECT_EQ(folderComponents("/Users/ann"), std::vector<std::string>{});
  EXPECT_EQ(folderComponents("x"), std::vector<std::string>{});
}

}  // namespace
}  // namespace orlune
