#include "profile/daily_facts/identity_normalization.h"

#include <gtest/gtest.h>

namespace orlune::YouProfileChapterFactBuilder {
namespace {

TEST(YouProfileIdentityKeys, NormalizedKeyAcceptsOnlyCleanAsciiKeys) {
  struct Case {
    std::string text;
    bool domainForm;
    std::optional<std::string> expected;
  };
  const std::vector<Case> cases{
      {"Docs.Example.COM", true, "docs.example.com"},
      {"com.example.My_App", false, "com.example.my_app"},
      {"com.example.My_App", true, std::nullopt},  // "_" only outside the domain form
      {"", true, std::nullopt},
      {" example.com", true, std::nullopt},
      {"example.com\n", true, std::nullopt},
      {"exa mple.com", true, std::nullopt},
      {"example..com", true, std::nullopt},
      {".example.com", true, std::nullopt},
      {"example.com-", true, std::nullopt},
      {"-x", false, std::nullopt},
      {"_x", false, std::nullopt},
      {"x_", false, std::nullopt},
      {"münchen.de", true, std::nullopt},
      {"a", true, "a"},
      {"9", false, "9"},
      {std::string(253, 'a'), true, std::string(253, 'a')},
      {std::string(254, 'a'), true, std::nullopt},
      {"\u212Aelvin.example", true, "kelvin.example"},  // KELVIN SIGN lower-cases to ASCII "k"
  };
  for (const auto& c : cases) {
    EXPECT_EQ(normalizedKey(c.text, c.domainForm), c.expected) << c.text;
  }
}

TEST(YouProfileIdentityKeys, AppDisplayNameRejectsPathControlAndFormatCharacters) {
  struct Case {
    std::string text;
    std::optional<std::string> expected;
  };
  const std::vector<Case> cases{
      {"  Visual Studio Code\n", "Visual Studio Code"},
      {"", std::nullopt},
      {" \u2028 ", std::nullopt},
      {"a/b", std::nullopt},
      {"a:b", std::nullopt},
      {"a\\b", std::nullopt},
      {"a\tb", std::nullopt},
      {"a\u200Db", std::nullopt},  // zero-width joiner: a format character
      {"a\u00ADb", std::nullopt},  // soft hyphen: a format character
      {"Ünïcödé 名前", "Ünïcödé 名前"},
      {std::string(80, 'n'), std::string(80, 'n')},
      {std::string(81, 'n'), std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(appDisplayName(c.text), c.expected) << c.text;
  }
  // 80 characters of several code points each still count as 80.
  std::string accented;
  for (int i = 0; i < 80; ++i) accented += "e\u0301";
  EXPECT_EQ(appDisplayName(accented), accented);
  EXPECT_EQ(appDisplayName(accented + "e"), std::nullopt);
}

}  // namespace
}  // namespace orlune::YouProfileChapterFactBuilder
