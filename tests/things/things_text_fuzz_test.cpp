// Seeded random inputs for the text and URL functions that see every captured
// sample: they must never crash, hang or produce malformed output.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "base/regex.h"
#include "base/unicode_text.h"
#include "things/terminal_agent.h"
#include "things/title_suffix_learner.h"
#include "things/url_components.h"
#include "things/url_sanitizer.h"
#include "things/visited_page.h"
#include "things/window_title_cleaner.h"

namespace orlune {
namespace {

class Inputs {
 public:
  explicit Inputs(std::uint32_t seed) : random_(seed) {}

  std::string bytes(std::size_t maxLength) {
    std::string out(pick(maxLength + 1), '\0');
    for (char& c : out) c = static_cast<char>(pick(256));
    return out;
  }

  // Text assembled from pieces that matter to the parsers.
  std::string tokens(const std::vector<std::string>& alphabet, std::size_t maxTokens) {
    std::string out;
    const std::size_t count = pick(maxTokens + 1);
    for (std::size_t i = 0; i < count; ++i) out += alphabet[pick(alphabet.size())];
    return out;
  }

  std::size_t pick(std::size_t bound) {
    return std::uniform_int_distribution<std::size_t>(0, bound - 1)(random_);
  }

 private:
  std::mt19937 random_;
};

const std::vector<std::string>& urlAlphabet() {
  static const std::vector<std::string> alphabet = {"https://",
                                                    "http://",
                                                    "ftp://",
                                                    "://",
                                                    "u",
                                                    ":",
                                                    "p",
                                                    "@",
                                                    "h.com",
                                                    "[::1]",
                                                    "[",
                                                    "]",
                                                    ":80",
                                                    ":99999",
                                                    "/",
                                                    "//",
                                                    "?",
                                                    "#",
                                                    "&",
                                                    "=",
                                                    "+",
                                                    "%",
                                                    "%2",
                                                    "%3A",
                                                    "%2F",
                                                    "%40",
                                                    "%25",
                                                    "%zz",
                                                    " ",
                                                    "\t",
                                                    "\n",
                                                    ")",
                                                    ".",
                                                    "!",
                                                    "|",
                                                    "a",
                                                    "Z9",
                                                    "\xC3\xA9",
                                                    "\xFF",
                                                    "\x01",
                                                    "x://u:p@y.org"};
  return alphabet;
}

// A URL built from valid parts, with random credentials, ports, paths,
// query values and fragments, some of them carrying nested URLs.
std::string urlLike(Inputs& inputs) {
  static const std::vector<std::string> schemes = {"https", "http", "ftp", "x+y"};
  static const std::vector<std::string> users = {"", "u@", "u:p@", ":p@", "a%20b:c@"};
  static const std::vector<std::string> hosts = {"h.com", "[::1]", "10.0.0.1", "EXAMPLE.org", "a-b.c"};
  static const std::vector<std::string> ports = {"", ":", ":80", ":65535"};
  static const std::vector<std::string> pieces = {"/",
                                                  "//",
                                                  "a",
                                                  "%20",
                                                  "%2F",
                                                  "@",
                                                  ":",
                                                  "https://u:p@e.com",
                                                  "https%3A%2F%2Fu%3Ap%40e.com",
                                                  "https%253A%252F%252Fu%253Ap%2540e.com",
                                                  "%25",
                                                  "+",
                                                  "=",
                                                  "x",
                                                  "?"};
  std::string url = schemes[inputs.pick(schemes.size())] + "://" + users[inputs.pick(users.size())] +
                    hosts[inputs.pick(hosts.size())] + ports[inputs.pick(ports.size())];
  const std::size_t segments = inputs.pick(4);
  for (std::size_t i = 0; i < segments; ++i) url += "/" + std::string(i % 2 ? "p" : "");
  if (inputs.pick(3) > 0) {
    url += "?";
    const std::size_t items = inputs.pick(4);
    for (std::size_t i = 0; i < items; ++i) {
      if (i > 0) url += "&";
      url += "k" + std::to_string(i);
      if (inputs.pick(4) > 0) url += "=" + inputs.tokens(pieces, 4);
    }
  }
  if (inputs.pick(3) == 0) url += "#" + inputs.tokens(pieces, 3);
  return url;
}

const std::vector<std::string>& titleAlphabet() {
  static const std::vector<std::string> alphabet = {" - ",
                                                    " \u2014 ",
                                                    " \u2013 ",
                                                    " | ",
                                                    " \u00B7 ",
                                                    "Google Chrome",
                                                    "Safari",
                                                    "Firefox",
                                                    "App",
                                                    "(",
                                                    ")",
                                                    "12",
                                                    " page",
                                                    "s",
                                                    " new item",
                                                    " Edited",
                                                    " [Compatibility Mode]",
                                                    "\t",
                                                    " ",
                                                    "\n",
                                                    "\xCC\x81",
                                                    "e",
                                                    "\xFF",
                                                    "\u00D7",
                                                    "80x24",
                                                    "claude",
                                                    "codex",
                                                    "zsh",
                                                    "vim",
                                                    "main.py",
                                                    "% context left",
                                                    "? for shortcuts",
                                                    "esc to interrupt",
                                                    "\u26A1"};
  return alphabet;
}

// True when some "scheme://" inside a recognised URL of the text is followed
// by user information before the host ends.
bool recognisedURLCarriesCredentials(const std::string& text) {
  for (const UrlTextMatch& match : findURLsInText(text)) {
    const std::string_view url = std::string_view(text).substr(match.begin, match.end - match.begin);
    std::size_t from = 0;
    while (true) {
      const std::size_t at = url.find("://", from);
      if (at == std::string_view::npos) break;
      for (std::size_t i = at + 3; i < url.size(); ++i) {
        if (url[i] == '@') return true;
        if (url[i] == '/' || url[i] == '?' || url[i] == '#' || url[i] == '&') break;
      }
      from = at + 3;
    }
  }
  return false;
}

TEST(ThingsTextFuzzTest, UrlSanitiser) {
  Inputs inputs(20261216);
  int parsed = 0;
  int cleanedInText = 0;
  for (int i = 0; i < 3000; ++i) {
    const std::string input = i % 3 == 0   ? inputs.bytes(200)
                              : i % 3 == 1 ? inputs.tokens(urlAlphabet(), 40)
                                           : "see " + urlLike(inputs) + ").";
    const std::string core = input.starts_with("see ") ? input.substr(4, input.size() - 6) : input;

    const auto single = sanitizedURL(core);
    if (single) {
      ++parsed;
      const auto parsed = parseUrl(*single);
      ASSERT_TRUE(parsed) << input;
      EXPECT_FALSE(parsed->user) << input;
      EXPECT_FALSE(parsed->password) << input;
      ASSERT_TRUE(parsed->host && !parsed->host->empty()) << input;
      EXPECT_EQ(sanitizedURL(*single), single) << input;
      std::string form = *single;
      for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(form.find("u:p@"), std::string::npos) << input << "\n" << *single;
        EXPECT_EQ(form.find("u%3Ap%40"), std::string::npos) << input << "\n" << *single;
        auto next = removingPercentEncoding(form);
        if (!next) break;
        form = std::move(*next);
      }
    }

    const std::string text = sanitizeURLsInText(input);
    ASSERT_TRUE(isValidUtf8(text)) << input;
    for (const UrlTextMatch& match : findURLsInText(text)) {
      std::string form = text.substr(match.begin, match.end - match.begin);
      for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(form.find("u:p@"), std::string::npos) << input << "\n" << text;
        auto next = removingPercentEncoding(form);
        if (!next) break;
        form = std::move(*next);
      }
    }
    if (text != sanitizeUtf8(input)) ++cleanedInText;
    EXPECT_FALSE(recognisedURLCarriesCredentials(text)) << input << "\n" << text;

    (void)VisitedPage::fromURL(input, BrowserPrivateMode::Status::regular);
    if (auto page = VisitedPage::fromURL(input, BrowserPrivateMode::Status::unsupported)) {
      EXPECT_TRUE(page->path.starts_with("/") && page->path != "/") << input;
      EXPECT_FALSE(page->domain.starts_with("www.")) << input;
      (void)page->url();
    }
    if (auto decoded = removingPercentEncoding(input)) {
      EXPECT_TRUE(isValidUtf8(*decoded));
    }
  }
  // The generated inputs must reach the interesting paths.
  EXPECT_GT(parsed, 500);
  EXPECT_GT(cleanedInText, 300);
}

TEST(ThingsTextFuzzTest, TitleCleanerAndLearner) {
  Inputs inputs(7);
  std::vector<std::string> recent;
  for (int i = 0; i < 3000; ++i) {
    const std::string title = i % 3 == 0 ? inputs.bytes(160) : inputs.tokens(titleAlphabet(), 16);
    const std::string appName = inputs.tokens(titleAlphabet(), 2);
    const std::optional<std::string> suffix =
        i % 2 == 0 ? std::optional<std::string>(inputs.tokens(titleAlphabet(), 3)) : std::nullopt;

    const std::string cleaned = cleanWindowTitle(title, appName, suffix);
    ASSERT_TRUE(isValidUtf8(cleaned)) << title;
    EXPECT_LE(cleaned.size(), toNfc(sanitizeUtf8(title)).size()) << title;
    if (!cleaned.empty()) {
      EXPECT_NE(cleaned.front(), ' ');
      EXPECT_NE(cleaned.front(), '\t');
      EXPECT_NE(cleaned.back(), ' ');
      EXPECT_NE(cleaned.back(), '\t');
    }
    EXPECT_TRUE(isValidUtf8(stripTitleCounters(sanitizeUtf8(title))));

    recent.push_back(title);
    if (recent.size() == 12) {
      const auto learned = learnTitleSuffix(recent, 5, 0.6);
      if (learned) {
        int ending = 0;
        std::vector<std::string> distinct;
        for (const std::string& t : recent) {
          const std::string normalized = toNfc(sanitizeUtf8(t));
          if (std::find(distinct.begin(), distinct.end(), normalized) == distinct.end()) {
            distinct.push_back(normalized);
          }
        }
        for (const std::string& t : distinct) ending += std::string_view(t).ends_with(*learned) ? 1 : 0;
        EXPECT_GE(ending, static_cast<int>(0.6 * static_cast<double>(distinct.size())));
      }
      recent.clear();
    }
  }
}

TEST(ThingsTextFuzzTest, TerminalText) {
  Inputs inputs(42);
  const Regex programName = Regex::literal("[A-Za-z0-9][A-Za-z0-9._+-]{0,39}");
  for (int i = 0; i < 2000; ++i) {
    const std::string text = i % 3 == 0 ? inputs.bytes(300) : inputs.tokens(titleAlphabet(), 30);
    (void)detectTerminalAgent(text);
    for (const std::string& line : lastNonBlankLines(text, 6)) {
      ASSERT_TRUE(isValidUtf8(line));
      EXPECT_LE(graphemeCount(line), kTerminalLineCharacters);
    }
    const std::optional<std::string> title = text;
    EXPECT_LE(titleCandidates(title).size(), 2u);
    (void)detectTerminalAgentInTitle(title);
    if (auto program = titleEntity(title)) {
      EXPECT_TRUE(programName.fullMatch(*program)) << *program;
    }
  }
}

}  // namespace
}  // namespace orlune
