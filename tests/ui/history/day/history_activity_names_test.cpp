#include "ui/history/day/history_activity_names.h"

#include <gtest/gtest.h>

namespace orlune {
namespace {

TEST(HistoryActivityNamesTest, LooksUpTheTableAndPassesOtherNamesThrough) {
  const struct {
    const char* name;
    const char* plain;
    const char* inSentence;
  } cases[] = {
      {"Browsing", "Browsing", "browsing"},
      {"browsing", "browsing", "browsing"},
      {"Code review", "Code review", "code review"},
      {"Video meeting", "Video meeting", "video meeting"},
      {"1:1 chat", "1:1 chat", "1:1 chat"},
      {"Messaging", "Messaging", "messaging"},
      {"Coding ", "Coding ", "coding "},
      {"", "", ""},
      {"\xC3\x89"
       "CRITURE",
       "\xC3\x89"
       "CRITURE",
       "\xC3\xA9"
       "criture"},
      {"\xC4\xB0stanbul", "\xC4\xB0stanbul", "i\xCC\x87stanbul"},  // root rules, not Turkish ones
  };
  for (const auto& c : cases) {
    EXPECT_EQ(localizedHistoryActivityName(c.name), c.plain) << c.name;
    EXPECT_EQ(historyActivityNameInSentence(c.name), c.inSentence) << c.name;
  }
}

TEST(HistoryActivityNamesTest, TranslationsReplaceBothForms) {
  Localizer localizer;
  localizer.addTranslation("history.activity.codeReview", "Revue de code");
  localizer.addTranslation("history.activity.codeReview.inSentence", "revue de code");
  EXPECT_EQ(localizedHistoryActivityName("Code review", localizer), "Revue de code");
  EXPECT_EQ(historyActivityNameInSentence("Code review", localizer), "revue de code");
  EXPECT_EQ(historyActivityNameInSentence("Coding", localizer), "coding");
}

}  // namespace
}  // namespace orlune
