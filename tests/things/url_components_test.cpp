#include "things/url_components.h"

#include <gtest/gtest.h>

#include <string>

namespace orlune {
namespace {

TEST(UrlComponentsTest, ParsesEveryComponent) {
  const auto url = parseUrl("https://al%20ice:pw@Example.com:8443/a/b%2Fc?x=1&y#frag");
  ASSERT_TRUE(url);
  EXPECT_EQ(url->scheme, "https");
  EXPECT_EQ(url->user, "al%20ice");
  EXPECT_EQ(url->password, "pw");
  EXPECT_EQ(url->host, "Example.com");
  EXPECT_EQ(url->port, 8443);
  EXPECT_EQ(url->percentEncodedPath, "/a/b%2Fc");
  EXPECT_EQ(url->percentEncodedQuery, "x=1&y");
  EXPECT_EQ(url->percentEncodedFragment, "frag");
  EXPECT_EQ(url->decodedPath(), "/a/b/c");
  const std::vector<UrlComponents::QueryItem> items = {{"x", "1"}, {"y", std::nullopt}};
  EXPECT_EQ(url->percentEncodedQueryItems(), items);
  EXPECT_EQ(composeUrl(*url), "https://al%20ice:pw@Example.com:8443/a/b%2Fc?x=1&y#frag");
}

TEST(UrlComponentsTest, ReferencesWithoutSchemeOrAuthority) {
  auto mail = parseUrl("mailto:someone@example.com");
  ASSERT_TRUE(mail);
  EXPECT_EQ(mail->scheme, "mailto");
  EXPECT_FALSE(mail->host);
  EXPECT_EQ(mail->percentEncodedPath, "someone@example.com");

  auto relative = parseUrl("docs/intro?x#y");
  ASSERT_TRUE(relative);
  EXPECT_EQ(relative->scheme, "");
  EXPECT_EQ(relative->percentEncodedPath, "docs/intro");

  auto file = parseUrl("file:///etc/hosts");
  ASSERT_TRUE(file);
  EXPECT_EQ(file->host, "");
  EXPECT_EQ(file->percentEncodedPath, "/etc/hosts");

  auto empty = parseUrl("");
  ASSERT_TRUE(empty);
  EXPECT_EQ(*empty, UrlComponents{});

  auto emptyPort = parseUrl("http://h:/a");
  ASSERT_TRUE(emptyPort);
  EXPECT_FALSE(emptyPort->port);
}

TEST(UrlComponentsTest, RefusesTextOutsideTheGrammar) {
  const char* refused[] = {
      "https://exa mple.com/",
      "https://example.com/a|b",
      "https://example.com/caf\xC3\xA9",
      "https://example.com/%zz",
      "https://example.com/%4",
      "https://example.com/%",
      "https://example.com/\x01",
      "https://example.com/a\nb",
      "https://a@b@example.com/",
      "https://h:65536/",
      "https://h:-1/",
      "https://h:8o/",
      "https://h:99999999999999999999/",
      "https://[::1/x",
      "https://[1:2:3:4:5:6:7:8:9]/",
      "https://[fe80::1%25en0]/",
      "https://[::1]x/",
      "https://[]/",
      "https://[1::2::3]/",
      "https://[::256.1.1.1]/",
      "1http://host/",
      "://host",
      "https://host/a#b#c",
      "https://host/a?b[0]=1",
      "https://ho{st}/",
      "https://host/\\",
      "http://h/\"q\"",
      "a:b:c/d e",
  };
  for (const char* text : refused) {
    EXPECT_FALSE(parseUrl(text)) << text;
  }
  EXPECT_FALSE(parseUrl("https://host/" + std::string(kMaxUrlLength, 'a')));
}

TEST(UrlComponentsTest, AcceptsHostForms) {
  const char* accepted[] = {
      "https://[::1]:8080/a", "https://[2001:db8::1]/",     "https://[::ffff:192.168.0.1]/x",
      "https://[v1.fe]/",     "https://192.168.1.1/x",      "https://xn--caf-dma.example/",
      "https://h%41st/",      "https://[1:2:3:4:5:6:7:8]/", "https://h:0/",
  };
  for (const char* text : accepted) {
    const auto url = parseUrl(text);
    ASSERT_TRUE(url) << text;
    EXPECT_EQ(composeUrl(*url), text) << text;
  }
  EXPECT_EQ(parseUrl("https://h%41st/")->decodedHost(), "hAst");
}

TEST(UrlComponentsTest, ComposeRefusesComponentsThatFormNoURL) {
  UrlComponents hostAndRelativePath;
  hostAndRelativePath.scheme = "https";
  hostAndRelativePath.host = "h";
  hostAndRelativePath.percentEncodedPath = "a";
  EXPECT_FALSE(composeUrl(hostAndRelativePath));

  UrlComponents doubleSlashWithoutHost;
  doubleSlashWithoutHost.scheme = "https";
  doubleSlashWithoutHost.percentEncodedPath = "//a";
  EXPECT_FALSE(composeUrl(doubleSlashWithoutHost));

  UrlComponents colonInFirstSegment;
  colonInFirstSegment.percentEncodedPath = "a:b/c";
  EXPECT_FALSE(composeUrl(colonInFirstSegment));

  UrlComponents userWithoutHost;
  userWithoutHost.scheme = "x";
  userWithoutHost.user = "u";
  EXPECT_FALSE(composeUrl(userWithoutHost));

  UrlComponents badQuery;
  badQuery.scheme = "https";
  badQuery.host = "h";
  badQuery.percentEncodedQuery = "a b";
  EXPECT_FALSE(composeUrl(badQuery));
}

TEST(UrlComponentsTest, QueryItemsRoundTrip) {
  auto url = parseUrl("https://h/?a=1&&b=&c=x%3Dy&d");
  ASSERT_TRUE(url);
  const auto items = url->percentEncodedQueryItems();
  ASSERT_EQ(items.size(), 5u);
  EXPECT_EQ(items[1], (UrlComponents::QueryItem{"", std::nullopt}));
  EXPECT_EQ(items[2], (UrlComponents::QueryItem{"b", ""}));
  EXPECT_EQ(url->queryItems()[3], (UrlComponents::QueryItem{"c", "x=y"}));
  url->setPercentEncodedQueryItems(items);
  EXPECT_EQ(url->percentEncodedQuery, "a=1&&b=&c=x%3Dy&d");
  url->setPercentEncodedQueryItems({});
  EXPECT_FALSE(url->percentEncodedQuery);
  EXPECT_TRUE(parseUrl("https://h/?")->percentEncodedQueryItems().empty());
}

TEST(PercentEncodingTest, DecodesStrictly) {
  EXPECT_EQ(removingPercentEncoding("a%20b+c%2b"), "a b+c+");
  EXPECT_EQ(removingPercentEncoding("caf%C3%A9"), "caf\xC3\xA9");
  EXPECT_EQ(removingPercentEncoding(""), "");
  EXPECT_FALSE(removingPercentEncoding("%"));
  EXPECT_FALSE(removingPercentEncoding("%4"));
  EXPECT_FALSE(removingPercentEncoding("%G1"));
  EXPECT_FALSE(removingPercentEncoding("%C3"));        // truncated UTF-8
  EXPECT_FALSE(removingPercentEncoding("%C0%AF"));     // overlong
  EXPECT_FALSE(removingPercentEncoding("%ED%A0%80"));  // surrogate
  EXPECT_FALSE(removingPercentEncoding("%FF"));
  EXPECT_EQ(removingPercentEncoding("%2525"), "%25");
}

TEST(PercentEncodingTest, EncodesOutsideTheAllowedSet) {
  const auto query = UrlCharacterSet::urlQueryAllowed().removing("&=+#");
  EXPECT_EQ(addingPercentEncoding("https://h/?a=b&c+d#e f%", query), "https://h/?a%3Db%26c%2Bd%23e%20f%25");
  EXPECT_EQ(addingPercentEncoding("caf\xC3\xA9", query), "caf%C3%A9");
  EXPECT_EQ(addingPercentEncoding("a;b[c]", UrlCharacterSet::urlPathAllowed()), "a%3Bb%5Bc%5D");
  EXPECT_EQ(addingPercentEncoding("[::1]", UrlCharacterSet::urlHostAllowed()), "[::1]");
  EXPECT_EQ(addingPercentEncoding(std::string("a\0b", 3), UrlCharacterSet::urlFragmentAllowed()), "a%00b");
  for (int byte = 0; byte < 256; ++byte) {
    const std::string one(1, static_cast<char>(byte));
    const std::string encoded = addingPercentEncoding(one, UrlCharacterSet{});
    if (byte < 0x80) {
      EXPECT_EQ(removingPercentEncoding(encoded), one);
    }
  }
}

}  // namespace
}  // namespace orlune
