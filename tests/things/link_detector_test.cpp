#include "things/link_detector.h"

#include <gtest/gtest.h>

namespace orlune {
namespace {

struct LinkCase {
  std::string text;
  // Matched texts and URLs, in order.
  std::vector<std::pair<std::string, std::string>> links;
};

std::vector<std::pair<std::string, std::string>> found(const std::string& text) {
  std::vector<std::pair<std::string, std::string>> result;
  for (const DetectedLink& link : detectLinks(text)) {
    EXPECT_LE(link.begin, link.end);
    EXPECT_LE(link.end, text.size());
    result.emplace_back(text.substr(link.begin, link.end - link.begin), link.url);
  }
  return result;
}

TEST(LinkDetector, FindsLinksLikeTheSystemDetector) {
  const std::vector<LinkCase> cases = {
      // With a scheme.
      {"https://example.com", {{"https://example.com", "https://example.com"}}},
      {"see https://example.com/a/b?x=1#top now",
       {{"https://example.com/a/b?x=1#top", "https://example.com/a/b?x=1#top"}}},
      {"HTTP://Example.COM/A", {{"HTTP://Example.COM/A", "HTTP://Example.COM/A"}}},
      {"ftp://files.example.org/pub", {{"ftp://files.example.org/pub", "ftp://files.example.org/pub"}}},
      {"https://", {}},
      {"https://.", {}},
      {"(https://example.com/a)", {{"https://example.com/a", "https://example.com/a"}}},
      {"https://en.wikipedia.org/wiki/Foo_(bar)",
       {{"https://en.wikipedia.org/wiki/Foo_(bar)", "https://en.wikipedia.org/wiki/Foo_(bar)"}}},
      {"(see https://en.wikipedia.org/wiki/Foo_(bar)).",
       {{"https://en.wikipedia.org/wiki/Foo_(bar)", "https://en.wikipedia.org/wiki/Foo_(bar)"}}},
      {"Go to https://example.com/x.", {{"https://example.com/x", "https://example.com/x"}}},
      {"https://example.com/x?, then", {{"https://example.com/x", "https://example.com/x"}}},
      {"'https://example.com/q'", {{"https://example.com/q", "https://example.com/q"}}},
      {"\"https://example.com/q\"", {{"https://example.com/q", "https://example.com/q"}}},
      {"<https://example.com/q>", {{"https://example.com/q", "https://example.com/q"}}},
      {"[link](https://example.com/q)", {{"https://example.com/q", "https://example.com/q"}}},
      {"a https://a.com b https://b.com",
       {{"https://a.com", "https://a.com"}, {"https://b.com", "https://b.com"}}},
      {"line\nhttps://a.com/x\tend", {{"https://a.com/x", "https://a.com/x"}}},
      {"https://example.com/caf\xC3\xA9",
       {{"https://example.com/caf\xC3\xA9", "https://example.com/caf%C3%A9"}}},
      {"https://example.com/a|b", {{"https://example.com/a|b", "https://example.com/a%7Cb"}}},
      {"\xE2\x80\x9Chttps://example.com/q\xE2\x80\x9D", {{"https://example.com/q", "https://example.com/q"}}},
      {"https://example.com/q\xE3\x80\x82next", {{"https://example.com/q", "https://example.com/q"}}},
      {"https://example.com/a\xFF"
       "b",
       {{"https://example.com/a", "https://example.com/a"}}},
      {"https://example.com/a\xC2\xA0"
       "b",
       {{"https://example.com/a", "https://example.com/a"}}},
      {"zoommtg://zoom.us/join?confno=1",
       {{"zoommtg://zoom.us/join?confno=1", "zoommtg://zoom.us/join?confno=1"}}},
      {"Join: https://us02web.zoom.us/j/8123456789?pwd=AbC1",
       {{"https://us02web.zoom.us/j/8123456789?pwd=AbC1", "https://us02web.zoom.us/j/8123456789?pwd=AbC1"}}},
      {"Teams <https://teams.microsoft.com/l/meetup-join/19%3ameeting_x%40thread.v2/0?context=%7b%7d>",
       {{"https://teams.microsoft.com/l/meetup-join/19%3ameeting_x%40thread.v2/0?context=%7b%7d",
         "https://teams.microsoft.com/l/meetup-join/19%3ameeting_x%40thread.v2/0?context=%7b%7d"}}},
      {"<a href=\"https://x.com/a\">x</a>", {{"https://x.com/a", "https://x.com/a"}}},
      {"https://x.com/a;p=1#/route", {{"https://x.com/a;p=1#/route", "https://x.com/a;p=1#/route"}}},
      {"https://[::1]:8080/x", {{"https://[::1]:8080/x", "https://[::1]:8080/x"}}},
      {"http://localhost:3000/", {{"http://localhost:3000/", "http://localhost:3000/"}}},
      {"https://user:pw@host.example/", {{"https://user:pw@host.example/", "https://user:pw@host.example/"}}},
      {"file:///etc/hosts", {{"file:///etc/hosts", "file:///etc/hosts"}}},
      {"wait... https://x.com/a...", {{"https://x.com/a", "https://x.com/a"}}},
      {"https://x.com/a!", {{"https://x.com/a", "https://x.com/a"}}},
      {"https://x.com/a(", {{"https://x.com/a", "https://x.com/a"}}},
      {"{https://x.com/a}", {{"https://x.com/a", "https://x.com/a"}}},
      {"\xE8\xAF\xB7\xE8\xAE\xBF\xE9\x97\xAEhttps://example.com/\xE8\xB7\xAF\xE5\xBE\x84\xE3\x80\x82",
       {{"https://example.com/\xE8\xB7\xAF\xE5\xBE\x84", "https://example.com/%E8%B7%AF%E5%BE%84"}}},
      {"https://x.com/\xF0\x9F\x98\x80", {{"https://x.com/\xF0\x9F\x98\x80", "https://x.com/%F0%9F%98%80"}}},
      {"mailto:ann@example.com", {}},
      {"xhttps://x.com", {{"xhttps://x.com", "xhttps://x.com"}}},
      // Without a scheme.
      {"example.com", {{"example.com", "http://example.com"}}},
      {"Join at zoom.us/j/123456?pwd=x.", {{"zoom.us/j/123456?pwd=x", "http://zoom.us/j/123456?pwd=x"}}},
      {"meet.google.com/abc-defg-hij",
       {{"meet.google.com/abc-defg-hij", "http://meet.google.com/abc-defg-hij"}}},
      {"www.example.org/path", {{"www.example.org/path", "http://www.example.org/path"}}},
      {"www.example.example", {{"www.example.example", "http://www.example.example"}}},
      {"Visit Example.COM.", {{"Example.COM", "http://Example.COM"}}},
      {"localhost:8080/x", {}},
      {"example.com:8443/admin", {{"example.com:8443/admin", "http://example.com:8443/admin"}}},
      {"example.com: great site", {{"example.com", "http://example.com"}}},
      {"example.com:123456/x", {{"example.com", "http://example.com"}}},
      {"example.com:80x", {{"example.com", "http://example.com"}}},
      {"(teams.microsoft.com/l/meetup-join/x)",
       {{"teams.microsoft.com/l/meetup-join/x", "http://teams.microsoft.com/l/meetup-join/x"}}},
      {"Room 4 / zoom.us/j/1", {{"zoom.us/j/1", "http://zoom.us/j/1"}}},
      {"facetime.apple.com/join#v=1&p=AbC",
       {{"facetime.apple.com/join#v=1&p=AbC", "http://facetime.apple.com/join#v=1&p=AbC"}}},
      {"meet.jit.si/DailyStandup", {{"meet.jit.si/DailyStandup", "http://meet.jit.si/DailyStandup"}}},
      {"Call on whereby.com/acme-team, or app.chime.aws/meetings/1",
       {{"whereby.com/acme-team", "http://whereby.com/acme-team"},
        {"app.chime.aws/meetings/1", "http://app.chime.aws/meetings/1"}}},
      {"sub.domain.example.co.uk/path?q=1",
       {{"sub.domain.example.co.uk/path?q=1", "http://sub.domain.example.co.uk/path?q=1"}}},
      {"WWW.EXAMPLE.ORG", {{"WWW.EXAMPLE.ORG", "http://WWW.EXAMPLE.ORG"}}},
      // Not links.
      {"ann@example.com", {}},
      {"src/example.com", {}},
      {"main.py and setup.sh and README.md", {}},
      {"version 1.2.3", {}},
      {"e.g. this", {}},
      {"foo..com", {}},
      {"my-example.com", {{"my-example.com", "http://my-example.com"}}},
      {"-example.com", {}},
      {"exa_mple.com", {}},
      {"example.com_x", {}},
      {"a.b", {}},
      {"www.localhost", {}},
      {"ASP.NET 8", {{"ASP.NET", "http://ASP.NET"}}},
      {"Node.js and Vue.js", {}},
      {"192.168.1.1", {}},
      {"lib.so.1 and libfoo.so", {}},
      {"", {}},
      {"just words here", {}},
  };
  for (const LinkCase& c : cases) EXPECT_EQ(found(c.text), c.links) << c.text;
}

TEST(LinkDetector, LongHostileInputStaysLinear) {
  const std::string closers = "https://example.com/" + std::string(200000, ')');
  const auto links = detectLinks(closers);
  ASSERT_EQ(links.size(), 1u);
  EXPECT_EQ(links[0].end, std::string("https://example.com/").size());
  const std::string words(300000, 'a');
  EXPECT_TRUE(detectLinks(words).empty());
  std::string dots;
  for (int i = 0; i < 50000; ++i) dots += "a.";
  EXPECT_TRUE(detectLinks(dots).empty());
}

}  // namespace
}  // namespace orlune
