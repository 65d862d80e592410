#include "diagnostics/crash_text_scrub.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "base/unicode_text.h"

namespace orlune {
namespace {

std::size_t scalarCount(const std::string& text) {
  std::size_t count = 0;
  for (std::size_t offset = 0; offset < text.size(); ++count) decodeUtf8(text, offset);
  return count;
}

TEST(CrashTextScrubTest, RedactsAddressesAndPathsAndCollapsesWhitespace) {
  const struct {
    const char* text;
    std::optional<std::string> expected;
  } cases[] = {
      {"fetch https://example.com/a?b=c failed", "fetch [redacted] failed"},
      {"mail jane.doe@example.org now", "mail [redacted] now"},
      {"to ja%ne@example.orja%ne@example.org x", "to [redacted] x"},  // written together: both go
      {"hs@/x@@,e.o", "[redacted]"},  // removing the path leaves an address, which goes too
      {"cannot open /home/jane/Taxes 2024.pdf", "cannot open [redacted]"},
      {"open ~/notes.txt, then stop", "open [redacted], then stop"},
      {"read '/etc/passwd' failed", "read '[redacted]' failed"},
      {"at (/usr/lib/x.so) and [~/y]; z", "at ([redacted]) and [[redacted]]; z"},
      {"ratio 3/4 and a/b", "ratio 3/4 and a/b"},  // a slash after a letter or digit starts no path
      {"file:///tmp/x", "[redacted]"},
      {"tab\there\nline\r\nend", "tab here line end"},
      {"  \u00a0 padded \u2003 ", "padded"},
      {"zero\u200bwidth\ufeffmarks", "zero width marks"},  // format characters become spaces
      {"\x01\x02 \t\n", std::nullopt},
      {"", std::nullopt},
      {"bad \xff byte", "bad \ufffd byte"},
  };
  for (const auto& c : cases) EXPECT_EQ(scrubCrashText(std::string(c.text), 1000), c.expected) << c.text;
  EXPECT_EQ(scrubCrashText(std::nullopt, 1000), std::nullopt);
}

TEST(CrashTextScrubTest, CutsAtScalarsAndThenTrims) {
  // 1001 scalars whose 1000th is a space: cut to 1000, then the space goes.
  const std::string message = std::string(999, 'x') + " y";
  const auto scrubbed = scrubCrashText(message, 1000);
  ASSERT_TRUE(scrubbed);
  EXPECT_EQ(scalarCount(*scrubbed), 999u);

  // Scalars, not bytes: a hundred three-byte characters fit a limit of 100.
  std::string wide;
  for (int i = 0; i < 150; ++i) wide += "\u20ac";
  EXPECT_EQ(scalarCount(*scrubCrashText(wide, 100)), 100u);
  EXPECT_EQ(scrubCrashText(wide, 100)->size(), 300u);

  // The cut may split the marker.
  EXPECT_EQ(scrubCrashText(std::string("ab /home/x"), 6), "ab [re");
}

TEST(CrashTextScrubTest, ScrubbedTextIsStableUnderAnotherScrub) {
  for (const char* text : {"see https://a.b/c and me@x.org at /tmp/z", "plain words", "a\tb\u0007c"}) {
    const auto once = scrubCrashText(std::string(text), 1000);
    EXPECT_EQ(scrubCrashText(once, 1000), once) << text;
  }
}

}  // namespace
}  // namespace orlune
