#include "things/visited_page.h"

#include <gtest/gtest.h>

#include <unordered_set>

namespace orlune {
namespace {

using Status = BrowserPrivateMode::Status;

TEST(VisitedPageTest, Make) {
  EXPECT_EQ(VisitedPage::make("WWW.Example.com", "/Docs/Intro"), (VisitedPage{"example.com", "/Docs/Intro"}));
  EXPECT_EQ(VisitedPage::make("example.com", "/"), std::nullopt);
  EXPECT_EQ(VisitedPage::make("example.com", "/search?q=1"), std::nullopt);
  EXPECT_EQ(VisitedPage::make("example.com", "/a#b"), std::nullopt);
  EXPECT_EQ(VisitedPage::make("example.com", "a"), std::nullopt);
  EXPECT_EQ(VisitedPage::make("www.", "/a"), std::nullopt);
  EXPECT_EQ(VisitedPage::make("", "/a"), std::nullopt);
  EXPECT_EQ(VisitedPage::make("wwwx.com", "/a"), (VisitedPage{"wwwx.com", "/a"}));
}

TEST(VisitedPageTest, FromURL) {
  EXPECT_EQ(VisitedPage::fromURL("https://www.Example.com/a%20b", Status::regular),
            (VisitedPage{"example.com", "/a%20b"}));
  EXPECT_EQ(VisitedPage::fromURL("HTTP://example.com/a?x=1#y", Status::unsupported),
            (VisitedPage{"example.com", "/a"}));
  EXPECT_EQ(VisitedPage::fromURL("http://example.com:8080/a", Status::regular), std::nullopt);
  EXPECT_EQ(VisitedPage::fromURL("https://example.com/a", Status::privateMode), std::nullopt);
  EXPECT_EQ(VisitedPage::fromURL("https://example.com/a", Status::indeterminate), std::nullopt);
  EXPECT_EQ(VisitedPage::fromURL("ftp://example.com/a", Status::regular), std::nullopt);
  EXPECT_EQ(VisitedPage::fromURL("//example.com/a", Status::regular), std::nullopt);
  EXPECT_EQ(VisitedPage::fromURL("https://example.com", Status::regular), std::nullopt);
  EXPECT_EQ(VisitedPage::fromURL("https:///a", Status::regular), std::nullopt);
  EXPECT_EQ(VisitedPage::fromURL("https://example.com/a b", Status::regular), std::nullopt);
  EXPECT_EQ(VisitedPage::fromURL("https://u:p@example.com/a", Status::regular),
            (VisitedPage{"example.com", "/a"}));
}

TEST(VisitedPageTest, URL) {
  EXPECT_EQ((VisitedPage{"example.com", "/a%3Fb"}).url(), "https://example.com/a%3Fb");
  EXPECT_EQ((VisitedPage{"exa#mple.com", "/a"}).url(), std::nullopt);
  EXPECT_EQ((VisitedPage{"caf\xC3\xA9.com", "/a"}).url(), std::nullopt);
  EXPECT_EQ((VisitedPage{"example.com", "/a b"}).url(), std::nullopt);
}

TEST(VisitedPageTest, HashesByBothFields) {
  std::unordered_set<VisitedPage> pages{{"a.com", "/x"}, {"a.com", "/y"}, {"a.com", "/x"}};
  EXPECT_EQ(pages.size(), 2u);
}

}  // namespace
}  // namespace orlune
