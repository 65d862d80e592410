#include <gtest/gtest.h>

#include "model/work/search_folding.h"
#include "model/work/url_search_path.h"

namespace orlune {
namespace {

TEST(SearchFolding, FoldsCaseAndAccentsWithoutALocale) {
  const struct {
    const char* text;
    const char* folded;
  } cases[] = {
      {"Hello World", "hello world"},
      {"Straße", "strasse"},
      {"İstanbul", "istanbul"},  // dotted capital I loses its dot
      {"ıi", "ıi"},              // dotless i stays itself
      {"ﬁle ﬂow", "file flow"},  // ligatures fold to their letters
      {"Crème Brûlée", "creme brulee"},
      {"e\u0301cole", "ecole"},            // a combining accent is dropped
      {"ǰ", "j"},                          // a precomposed letter with a caron
      {"한국어 텍스트", "한국어 텍스트"},  // Hangul keeps its syllables
      {"ΆΣΣΟΣ", "ασσοσ"},
      {"Ｆｕｌｌ", "ｆｕｌｌ"},  // width is not folded
      {"", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(foldedForSearch(c.text), c.folded) << c.text;
    EXPECT_EQ(foldedForSearch(foldedForSearch(c.text)), foldedForSearch(c.text)) << c.text;
  }
  // Invalid UTF-8 is repaired, not passed through.
  EXPECT_EQ(foldedForSearch("A\xff"), "a\xef\xbf\xbd");
}

TEST(UrlSearchPath, KeepsTheDecodedPathOnly) {
  const struct {
    const char* url;
    std::optional<std::string> path;
  } cases[] = {
      {"https://a.b/", std::nullopt},
      {"https://a.b", std::nullopt},
      {"https://a.b/x?q=1#f", "/x"},
      {"https://a.b/docs/My%20Notes/page.html", "/docs/My Notes/page.html"},
      {"https://a.b/caf%C3%A9", "/café"},
      {"https://a.b/a/../b", "/a/../b"},  // kept as written
      {"chrome-extension://abc/options.html", "/options.html"},
      {"file:///home/me/notes.txt", "/home/me/notes.txt"},
      {"not a url", std::nullopt},
      {"foo/bar", std::nullopt},  // a reference without a scheme names no page
      {"https://a.b/bad%ff", std::nullopt},
      {"", std::nullopt},
      {"https://exa mple.com/x", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(urlSearchPath(c.url), c.path) << c.url;
  EXPECT_EQ(urlSearchPath(std::string_view("https://a.b/x\0y", 15)), std::nullopt);
}

}  // namespace
}  // namespace orlune
