#include "model/sites/site_meta_bag.h"

#include <gtest/gtest.h>

#include <chrono>

#include "fixture_pages.h"
#include "model/sites/html_scanner.h"

namespace orlune {
namespace {

using testing::fixturePage;
using Types = std::vector<std::string>;

TEST(SiteMetaBagTest, ReadsEveryFieldOfAPageWithMetadata) {
  const SiteMetaBag bag = SiteMetaBag::parse(fixturePage("with_metadata.html"));
  EXPECT_EQ(bag.title, "Acme Tracker");
  // The description meta tag wins over an earlier Open Graph description.
  EXPECT_EQ(bag.description, "Issue tracker and roadmap for agile teams");
  EXPECT_EQ(bag.keywords, "kanban, sprint");
  EXPECT_EQ(bag.ogType, "website");
  EXPECT_EQ(bag.ogSiteName, "Acme");
  EXPECT_EQ(bag.applicationName, "Acme Tracker");
  // @graph searched depth first in key order; namespaced and CDATA forms read;
  // the broken block and the bare string add nothing.
  EXPECT_EQ(bag.structuredDataTypes, (Types{"WebSite", "Person", "Product", "Offer", "Organization"}));
}

TEST(SiteMetaBagTest, APageWithoutMetadataGivesAnEmptyBag) {
  EXPECT_EQ(SiteMetaBag::parse(fixturePage("no_metadata.html")), SiteMetaBag{});
  EXPECT_EQ(SiteMetaBag::parse(""), SiteMetaBag{});
}

TEST(SiteMetaBagTest, MalformedPageGivesWhatThePatternsMatch) {
  const SiteMetaBag bag = SiteMetaBag::parse(fixturePage("malformed.html"));
  // The first title element is broken by a tag inside it; the second one counts.
  EXPECT_EQ(bag.title, "Second title");
  // The unterminated tag runs to the next ">", where a repeated name replaces the first.
  EXPECT_EQ(bag.keywords, "music,albums,playlists");
  EXPECT_EQ(bag.ogType, "'video.other");
  EXPECT_EQ(bag.description, "Last description wins");
  EXPECT_EQ(bag.applicationName, "");
  EXPECT_TRUE(bag.structuredDataTypes.empty());  // the block is never closed
}

TEST(SiteMetaBagTest, BytesThatAreNotUtf8BecomeReplacementCharacters) {
  const SiteMetaBag bag = SiteMetaBag::parse(fixturePage("latin1.html"));
  EXPECT_EQ(bag.title, "Caf\xEF\xBF\xBD cr\xEF\xBF\xBDme");
  EXPECT_EQ(bag.description,
            "Recettes de cuisine \xEF\xBF\xBD la fran\xEF\xBF\xBD"
            "aise");
}

TEST(SiteMetaBagTest, MetaRulesAndAttributeForms) {
  struct Case {
    const char* html;
    SiteMetaBag expected;
  };
  const Case cases[] = {
      {R"(<meta property="og:description" content="og only">)", {.description = "og only"}},
      {R"(<title></title><meta property="og:title" content="OG Title">)", {.title = "OG Title"}},
      {R"(<title>Real</title><meta property="og:title" content="OG Title">)", {.title = "Real"}},
      {R"(<META NAME="KEYWORDS" CONTENT="Mixed Case Kept">)", {.keywords = "Mixed Case Kept"}},
      {R"(<meta name='description' content='single quoted'>)", {.description = "single quoted"}},
      {R"(<meta name=description content=bare>)", {.description = "bare"}},
      {R"(<meta name="description" content="">)", {}},
      {R"(<meta name="description" property="og:type" content="by name first">)",
       {.description = "by name first"}},
      {R"(<meta property="og:type" content="a"><meta property="og:type" content="b">)", {.ogType = "b"}},
      {R"(<meta http-equiv="refresh" content="5">)", {}},
      {R"(<metadata name="description" content="not a meta tag">)", {}},
      {R"(<meta data-name="description" content="substring of an attribute">)",
       {.description = "substring of an attribute"}},
      {"<title>  spaced &amp; raw  </title>", {.title = "  spaced &amp; raw  "}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SiteMetaBag::parse(c.html), c.expected) << c.html;
  }
}

TEST(SiteMetaBagTest, StructuredDataTypes) {
  struct Case {
    std::string html;
    Types expected;
  };
  auto block = [](const std::string& json) {
    return "<script type=\"application/ld+json\">" + json + "</script>";
  };
  auto nested = [](int arrays) {
    return std::string(arrays, '[') + "{\"@type\":\"Deep\"}" + std::string(arrays, ']');
  };
  std::string many = "[";
  for (int i = 0; i < 25; ++i)
    many += std::string(i ? "," : "") + "{\"@type\":\"T" + std::to_string(i) + "\"}";
  many += "]";
  const Case cases[] = {
      {"<script>{\"@type\":\"Product\"}</script>", {}},
      {block("{\"@type\":\"news article\"}") + block("{\"@type\":\"" + std::string(65, 'A') + "\"}"), {}},
      {block("{\"@type\":[\"NewsArticle\",\"newsarticle\",\"NewsArticle\"]}"),
       {"NewsArticle", "newsarticle"}},
      {block("{\"@type\":\" schema:Recipe \"}") + block("{\"@type\":\"HTTPS://SCHEMA.ORG/Event\"}"),
       {"Recipe", "Event"}},
      {block("{\"@type\":{\"@type\":\"Inner\"}}"), {}},
      {"<SCRIPT TYPE='Application/LD+JSON' >{\"@type\":\"Upper\"}</script >", {"Upper"}},
      {block("{ broken") + block("{\"@type\":\"After\"}"), {"After"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SiteMetaBag::parseStructuredDataTypes(c.html), c.expected) << c.html;
  }
  // Depth 0 is the top; an object at depth 31 is still searched, one at 32 is not.
  EXPECT_EQ(SiteMetaBag::parseStructuredDataTypes(block(nested(31))), (Types{"Deep"}));
  EXPECT_EQ(SiteMetaBag::parseStructuredDataTypes(block(nested(32))), Types{});
  EXPECT_EQ(SiteMetaBag::parseStructuredDataTypes(block(nested(100000))), Types{});
  const Types manyTypes = SiteMetaBag::parseStructuredDataTypes(block(many));
  ASSERT_EQ(manyTypes.size(), 20u);
  EXPECT_EQ(manyTypes.back(), "T19");
}

TEST(SiteMetaBagTest, HostileInputStaysBoundedAndLinear) {
  const std::string hostile[] = {
      [] {
        std::string s;
        while (s.size() < 5'000'000) s += "<meta ";
        return s;
      }(),
      [] {
        std::string s;
        while (s.size() < 5'000'000) s += "<title";
        return s;
      }(),
      [] {
        std::string s = "<meta ";
        while (s.size() < 2'000'000) s += "content=\"";
        return s + ">";
      }(),
      [] {
        std::string s;
        while (s.size() < 2'000'000) s += "<script type=application/ld+json>";
        return s;
      }(),
      [] {
        std::string s;
        for (int i = 0; i < 1'000'000; ++i) s += static_cast<char>((i * 131) % 256);
        return s;
      }(),
      // JSON-LD whose containers each close at once, filling the first 511 KiB.
      [] {
        std::string s = "<script type=application/ld+json>[";
        while (s.size() < 523'000) s += "{},";
        return s + "{}]</script>";
      }(),
      [] {
        std::string s = "<script type=application/ld+json>{";
        for (int i = 0; s.size() < 523'000; ++i) s += "\"k" + std::to_string(i) + "\":[],";
        return s + "\"z\":0}</script>";
      }(),
  };
  for (const auto& page : hostile) {
    const auto start = std::chrono::steady_clock::now();
    const SiteMetaBag bag = SiteMetaBag::parse(page);
    const auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_LT(elapsed, std::chrono::seconds(5));  // a backstop only: quadratic time would take minutes
    EXPECT_EQ(bag.structuredDataTypes.size(), 0u);
  }
  // Only the first 512 KiB are read.
  const std::string late = std::string(html_scanner::kMaxHtmlBytes, ' ') + "<title>Late</title>";
  EXPECT_EQ(SiteMetaBag::parse(late).title, "");
}

}  // namespace
}  // namespace orlune
