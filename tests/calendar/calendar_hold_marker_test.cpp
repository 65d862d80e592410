#include "calendar/calendar_hold_marker.h"

#include <gtest/gtest.h>

#include <set>

#include "calendar/calendar_hold.h"

namespace orlune {
namespace {

TEST(HoldMarkerTest, ParsesOnlyTheExactSchemeHostAndOneUuid) {
  const std::string lower = "0b8e6f3a-54c1-4f1e-9d7e-3a1c2b4d5e6f";
  const struct {
    std::optional<std::string> url;
    std::optional<std::string> nonce;
  } cases[] = {
      {"orlune-hold://v1/" + lower, lower},
      {"orlune-hold://v1/0B8E6F3A-54C1-4F1E-9D7E-3A1C2B4D5E6F", lower},
      {"orlune-hold://v1//" + lower + "//", lower},       // "/" trimmed from both ends
      {"orlune-hold://v1/" + lower + "?x=1#top", lower},  // the path alone counts
      {"orlune-hold://%76%31/" + lower, lower},           // the host as decoded
      {std::nullopt, std::nullopt},
      {"", std::nullopt},
      {lower, std::nullopt},                        // no scheme
      {"ORLUNE-HOLD://v1/" + lower, std::nullopt},  // the scheme is case-sensitive
      {"Orlune-hold://v1/" + lower, std::nullopt},
      {"orlune-hold://v2/" + lower, std::nullopt},  // another host
      {"orlune-hold://V1/" + lower, std::nullopt},
      {"orlune-hold:///" + lower, std::nullopt},  // no host
      {"orlune-hold:/v1/" + lower, std::nullopt},
      {"orlune-hold://v1/", std::nullopt},  // empty path
      {"orlune-hold://v1", std::nullopt},
      {"orlune-hold://v1/" + lower + "/extra", std::nullopt},  // an extra segment
      {"orlune-hold://v1/extra/" + lower, std::nullopt},
      {"orlune-hold://v1/not-a-uuid", std::nullopt},
      {"orlune-hold://v1/0b8e6f3a54c14f1e9d7e3a1c2b4d5e6f", std::nullopt},  // no dashes
      {"orlune-hold://v1/{" + lower + "}", std::nullopt},
      {"orlune-hold://v1/0b8e6f3a-54c1-4f1e-9d7e-3a1c2b4d5e6g", std::nullopt},
      {"orlune-hold://v1/" + lower + " ", std::nullopt},  // not a URL
      {"https://v1/" + lower, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(parseHoldMarkerURL(c.url), c.nonce) << c.url.value_or("(none)");
  }
}

TEST(HoldMarkerTest, ParsingSurvivesArbitraryBytes) {
  std::string text = "orlune-hold://v1/";
  for (int i = 0; i < 2000; ++i) {
    text.push_back(static_cast<char>((i * 131 + 7) % 256));
    EXPECT_EQ(parseHoldMarkerURL(text), std::nullopt);
  }
}

TEST(HoldMarkerTest, GeneratedNoncesAreDistinctLowerCaseUuidsThatRoundTrip) {
  std::set<std::string> seen;
  for (int i = 0; i < 200; ++i) {
    const auto nonce = CalendarMarkerNonce::generate();
    ASSERT_EQ(canonicalLowercaseUuid(nonce.rawValue), nonce.rawValue);
    EXPECT_EQ(nonce.rawValue[14], '4');  // version 4
    const auto url = holdMarkerURL(nonce.rawValue);
    ASSERT_TRUE(url);
    EXPECT_EQ(*url, "orlune-hold://v1/" + nonce.rawValue);
    EXPECT_EQ(parseHoldMarkerURL(url), nonce.rawValue);
    seen.insert(nonce.rawValue);
  }
  EXPECT_EQ(seen.size(), 200u);
}

TEST(HoldMarkerTest, AMarkerIsBuiltOnlyForANonceItGivesBack) {
  EXPECT_EQ(holdMarkerURL("0B8E6F3A-54C1-4F1E-9D7E-3A1C2B4D5E6F"),
            std::nullopt);  // would come back lower-case
  EXPECT_EQ(holdMarkerURL(""), std::nullopt);
  EXPECT_EQ(holdMarkerURL("abc"), std::nullopt);
  EXPECT_EQ(holdMarkerURL("0b8e6f3a-54c1-4f1e-9d7e-3a1c2b4d5e6f/x"), std::nullopt);
}

}  // namespace
}  // namespace orlune
