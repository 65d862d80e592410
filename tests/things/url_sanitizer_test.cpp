#include "things/url_sanitizer.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "base/regex.h"
#include "things/url_components.h"

namespace orlune {
namespace {

std::string encodeFully(const std::string& text) {
  return addingPercentEncoding(text, UrlCharacterSet::of("abcdefghijklmnopqrstuvwxyz0123456789"));
}

struct SanitizeCase {
  std::string input;
  std::optional<std::string> expected;
};

TEST(SanitizedURLTest, TableOfURLs) {
  const std::string longPath(70000, 'a');
  const SanitizeCase cases[] = {
      // Credentials and the path.
      {"https://user:pw@example.com//a///b/?x=1#top", "https://example.com/a/b?x=1#top"},
      {"https://example.com/", "https://example.com"},
      {"https://example.com", "https://example.com"},
      {"http://Example.COM/Path/", "http://Example.COM/Path"},
      {"https://u@example.com", "https://example.com"},
      {"https://:pw@example.com/", "https://example.com"},
      {"HTTPS://USER:PW@EXAMPLE.COM/A", "HTTPS://EXAMPLE.COM/A"},
      {"a+b.c-d://u:p@host/x", "a+b.c-d://host/x"},
      {"https://h.com/a/./../b", "https://h.com/a/./../b"},
      {"https://example.com/a%20b", "https://example.com/a%20b"},
      {"//example.com/a", "//example.com/a"},
      // Ports and hosts.
      {"https://example.com:8443/a", "https://example.com:8443/a"},
      {"https://example.com:/a", "https://example.com/a"},
      {"https://example.com:0080/x", "https://example.com:80/x"},
      {"https://example.com:65536/", std::nullopt},
      {"https://example.com:-1/", std::nullopt},
      {"https://example.com:abc/", std::nullopt},
      {"https://host:99999999999999999999/", std::nullopt},
      {"https://u:p@[::1]:8080/a", "https://[::1]:8080/a"},
      {"https://[2001:db8::1]/", "https://[2001:db8::1]"},
      {"https://[::ffff:192.168.0.1]/x", "https://[::ffff:192.168.0.1]/x"},
      {"https://[::1/x", std::nullopt},
      {"https://[1:2:3:4:5:6:7:8:9]/", std::nullopt},
      {"http://[::1]x/", std::nullopt},
      {"https://192.168.1.1/x", "https://192.168.1.1/x"},
      // No host.
      {"https:///path", std::nullopt},
      {"file:///etc/passwd", std::nullopt},
      {"mailto:a@b.com", std::nullopt},
      {"example.com/path", std::nullopt},
      {"https://", std::nullopt},
      {"", std::nullopt},
      {"://host", std::nullopt},
      {"1http://host/", std::nullopt},
      // Characters the parser refuses.
      {"https://exa mple.com/", std::nullopt},
      {"https://example.com/a|b", std::nullopt},
      {"https://example.com/caf\xC3\xA9", std::nullopt},
      {"https://example.com/%zz", std::nullopt},
      {"https://example.com/%4", std::nullopt},
      {"https://example.com/\x01", std::nullopt},
      {"https://example.com/a\nb", std::nullopt},
      {"https://a@b@example.com/", std::nullopt},
      {"https://host/a#b#c", std::nullopt},
      {"https://host/a?b[0]=1", std::nullopt},
      {"https://host/" + longPath, std::nullopt},
      {"https://\xFF\xFE/", std::nullopt},
      // Query and fragment.
      {"https://host?#", "https://host?#"},
      {"https://example.com/?flag&x=1", "https://example.com?flag&x=1"},
      {"https://example.com/?a=1&&b=2", "https://example.com?a=1&&b=2"},
      {"https://example.com/s?q=a+b%2Bc", "https://example.com/s?q=a+b%2Bc"},
      {"https://example.com/?next=https%3A%2F%2Fu%3Ap%40evil.com%2Fx",
       "https://example.com?next=https://evil.com/x"},
      {"https://example.com/?next=https%3A%2F%2Fevil.com%2Fx",
       "https://example.com?next=https%3A%2F%2Fevil.com%2Fx"},
      {"https://example.com/?next=https://u:p@evil.com/x?y=1",
       "https://example.com?next=https://evil.com/x?y=1"},
      {"https://example.com/login?r=https%253A%252F%252Fu%253Ap%2540evil.com",
       "https://example.com/login?r=https://evil.com"},
      {"https://example.com/login?r=https%25253A%25252F%25252Fu%25253Ap%252540evil.com",
       "https://example.com/login?r="},
      {"https://example.com/#https://u:p@evil.com/", "https://example.com#https://evil.com"},
      {"https://example.com/?mail=a%40b.com", "https://example.com?mail=a%40b.com"},
      {"https://example.com/?r=//x.com&mail=a@b.com", "https://example.com?r=//x.com&mail=a@b.com"},
      {"https://example.com/?r=https://x.com/?a=1&mail=a@b.com",
       "https://example.com?r=https://x.com/?a=1&mail=a@b.com"},
      {"https://example.com/?r=%25zz%2F%2Fu%3Ap%40evil.com", "https://example.com?r="},
      // Credentials where the nested cleaning does not reach are refused.
      {"https://h.com/?https://u:p@evil.com", std::nullopt},
      {"https://h.com/go/https://u:p@evil.com/x", std::nullopt},
  };
  for (const SanitizeCase& c : cases) {
    EXPECT_EQ(sanitizedURL(c.input), c.expected) << c.input.substr(0, 120);
  }
}

// Every decoding of the text, the text first, until decoding stops changing it.
std::vector<std::string> allDecodings(std::string text) {
  std::vector<std::string> forms{text};
  for (int i = 0; i < 8; ++i) {
    auto next = removingPercentEncoding(forms.back());
    if (!next || *next == forms.back()) break;
    forms.push_back(*next);
  }
  return forms;
}

TEST(SanitizedURLTest, NestingDepthLimit) {
  // Each level is a credentialed login URL carrying the next one, fully
  // percent-encoded, as its query value.
  auto wrap = [](int level, const std::string& inner) {
    const std::string n = std::to_string(level);
    return "https://u" + n + ":p" + n + "@d" + n + ".com/?n=" + encodeFully(inner);
  };
  const std::string threeDeep = wrap(0, wrap(1, wrap(2, "https://u3:p3@d3.com/x")));
  const auto clean3 = sanitizedURL(threeDeep);
  ASSERT_TRUE(clean3);
  for (const std::string& form : allDecodings(*clean3)) {
    EXPECT_EQ(form.find('@'), std::string::npos) << form;
  }
  EXPECT_NE(allDecodings(*clean3).back().find("d3.com/x"), std::string::npos) << *clean3;

  const std::string fourDeep = wrap(0, wrap(1, wrap(2, wrap(3, "https://u4:p4@d4.com/x"))));
  const auto clean4 = sanitizedURL(fourDeep);
  ASSERT_TRUE(clean4);
  for (const std::string& form : allDecodings(*clean4)) {
    EXPECT_EQ(form.find('@'), std::string::npos) << form;
    EXPECT_EQ(form.find("d4.com"), std::string::npos) << form;
  }
  EXPECT_NE(allDecodings(*clean4).back().find("d3.com?n="), std::string::npos) << *clean4;
}

TEST(SanitizedURLTest, HostileEncodingsFinishAndEmptyTheValue) {
  std::string deep = "https%3A%2F%2Fu%3Ap%40evil.com";
  for (int i = 0; i < 60; ++i) deep = encodeFully(deep);
  const auto clean = sanitizedURL("https://h.com/?r=" + deep);
  EXPECT_EQ(clean, "https://h.com?r=");

  std::string benign = "%25";
  for (int i = 0; i < 20000; ++i) benign += "25";
  const auto kept = sanitizedURL("https://h.com/?r=" + benign + "&s=1");
  ASSERT_TRUE(kept);  // finishes quickly
}

TEST(SanitizedURLTest, NormalizedURLPath) {
  EXPECT_EQ(normalizedURLPath("//a///b/"), "/a/b");
  EXPECT_EQ(normalizedURLPath("/"), "");
  EXPECT_EQ(normalizedURLPath(""), "");
  EXPECT_EQ(normalizedURLPath("a/b"), "/a/b");
  EXPECT_EQ(normalizedURLPath("///"), "");
}

TEST(SanitizeURLsInTextTest, ReplacesURLsAndKeepsTheRest) {
  struct Case {
    std::string input;
    std::string expected;
  };
  const Case cases[] = {
      {"see https://u:p@example.com/x).", "see https://example.com/x)."},
      {"mailto:name@example.com stays", "mailto:name@example.com stays"},
      {"https://u:p@example.com/a|b?x=1", "https://example.com/a|b"},
      {"a https://u:p@h.com/x#frag|bad b", "a https://h.com/x b"},
      {"two: ftp://a:b@h.org/ and http://c@d.net/e!", "two: ftp://h.org and http://d.net/e!"},
      {"no urls here: just words", "no urls here: just words"},
      {"weird ://host and x:// ", "weird ://host and x:// "},
      {"word://", "word://"},
      {"café://u:p@h.com/x", "café://h.com/x"},
      {"\xE2\x80\xA2https://u@h.com/", "\xE2\x80\xA2https://h.com"},
      {"(https://u:p@h.com/a)", "(https://h.com/a)"},
      {"x1-https://u:p@h.com", "x1-https://h.com"},
      {"_https://u@h.com", "_https://h.com"},
      {"https://u:p@h.com/x\thttps://v:q@g.com/y", "https://h.com/x\thttps://g.com/y"},
      {"bad \xFF byte https://u@h.com", "bad \xEF\xBF\xBD byte https://h.com"},
      {"x https://u:p@e.comhttps%253A%252F%252Fu%253Ap%2540e.com|y z", "x https://e.comhttps z"},
      {"", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(sanitizeURLsInText(c.input), c.expected) << c.input;
  }
}

TEST(SanitizeURLsInTextTest, RecogniserAgreesWithTheRegularExpression) {
  const Regex recogniser = Regex::literal("[a-zA-Z][\\w+.-]*:\\/\\/\\S+");
  const std::string alphabet[] = {"a",        "Z", "1",  "_",        "+",
                                  ".",        "-", ":",  "/",        "//",
                                  "://",      " ", "\t", "\xC3\xA9", "\xE2\x80\x83",
                                  "\xCC\x81", "@", "?",  "\n",       "\xE2\x80\xA8"};
  std::uint32_t state = 12345;
  auto next = [&state] {
    state = state * 1664525u + 1013904223u;
    return state >> 8;
  };
  for (int i = 0; i < 3000; ++i) {
    std::string text;
    const std::size_t length = next() % 24;
    for (std::size_t k = 0; k < length; ++k) text += alphabet[next() % std::size(alphabet)];
    std::vector<UrlTextMatch> expected;
    for (const Regex::Match& m : recogniser.allMatches(text))
      expected.push_back({m.whole.begin, m.whole.end});
    ASSERT_EQ(findURLsInText(text), expected) << text;
  }
}

TEST(SanitizeURLsInTextTest, LongRunsStayLinear) {
  std::string text(200000, 'a');
  text += "://x";
  const auto matches = findURLsInText(text);
  ASSERT_EQ(matches.size(), 1u);
  EXPECT_EQ(matches[0].begin, 0u);
  std::string many;
  for (int i = 0; i < 20000; ++i) many += "a:// ";
  EXPECT_TRUE(findURLsInText(many).empty());
  EXPECT_EQ(sanitizeURLsInText(many), many);
}

}  // namespace
}  // namespace orlune
