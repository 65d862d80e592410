#include "diagnostics/crash_field_rules.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace orlune {
namespace {

TEST(CrashFieldRulesTest, VersionsKeepOneToFourGroupsOfDigits) {
  const struct {
    std::optional<std::string> text;
    std::string expected;
  } cases[] = {
      {"1.4.2", "1.4.2"},       {"87", "87"},
      {"1.2.3.4", "1.2.3.4"},   {"123456.1", "123456.1"},
      {"1.2.3.4.5", "unknown"}, {"1.4-beta", "unknown"},
      {"1234567", "unknown"},   {"v1.2", "unknown"},
      {"", "unknown"},          {std::nullopt, "unknown"},
      {"1..2", "unknown"},      {"١.٢", "unknown"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(validatedCrashVersion(c.text), c.expected) << c.text.value_or("<none>");
}

TEST(CrashFieldRulesTest, OperatingSystemVersionIsAWholeTextMatchWithDigitsAsWritten) {
  const struct {
    std::optional<std::string> text;
    std::string expected;
  } cases[] = {
      {"Mac OS X 10.15.7 (19H2)", "10.15.7"},
      {"macOS 14.5 (23F79)", "14.5.0"},
      {"14.5", "14.5.0"},
      {"24.04", "24.04.0"},  // digits are copied, not read as numbers
      {"12.11.0", "12.11.0"},
      {"macOS 14", "unknown"},
      {"1000.1.1", "unknown"},
      {"14.5 extra", "unknown"},
      {"Linux 6.1", "unknown"},
      {"14.5\n", "unknown"},
      {std::nullopt, "unknown"},
      {"unknown", "unknown"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(normalizedMacOSVersion(c.text), c.expected) << c.text.value_or("<none>");
    // Idempotent: a normalized version gives itself.
    EXPECT_EQ(normalizedMacOSVersion(normalizedMacOSVersion(c.text)), c.expected);
  }
}

TEST(CrashFieldRulesTest, ExceptionCodesAreLowerCaseHexWithoutLeadingZeros) {
  const struct {
    std::optional<std::string> text;
    std::optional<std::string> expected;
  } cases[] = {
      {"0x0001f", "0x1f"},
      {"0x0000", "0x0"},
      {"0xffffffffffffffff", "0xffffffffffffffff"},
      {"0x1F", std::nullopt},
      {"0X1f", std::nullopt},
      {"1f", std::nullopt},
      {"0x", std::nullopt},
      {"0x00000000000000001", std::nullopt},  // seventeen digits
      {std::nullopt, std::nullopt},
  };
  for (const auto& c : cases)
    EXPECT_EQ(normalizedExceptionCode(c.text), c.expected) << c.text.value_or("<none>");
}

TEST(CrashFieldRulesTest, TimestampsAreWholeSecondsInUtc) {
  EXPECT_EQ(crashTimestamp(0), "1970-01-01T00:00:00Z");
  EXPECT_EQ(crashTimestamp(1'717'171'717'999.9), "2024-05-31T16:08:37Z");
  EXPECT_EQ(crashTimestamp(-1), "1969-12-31T23:59:59Z");
  EXPECT_EQ(crashTimestampText(1e18), std::nullopt);  // past the year 9999
  EXPECT_EQ(crashTimestampText(std::numeric_limits<double>::quiet_NaN()), std::nullopt);

  EXPECT_EQ(validCrashTimestamp("2024-05-31T16:08:37Z"), "2024-05-31T16:08:37Z");
  for (const char* bad : {"2024-05-31 16:08:37Z", "2024-05-31T16:08:37", "2024-05-31T16:08:37.5Z", ""}) {
    EXPECT_EQ(validCrashTimestamp(std::string(bad)), std::nullopt) << bad;
  }
}

TEST(CrashFieldRulesTest, NumbersOutsideTheirRangesBecomeAbsent) {
  EXPECT_EQ(validExceptionType(-1), std::nullopt);
  EXPECT_EQ(validExceptionType(0), 0);
  EXPECT_EQ(validExceptionType(255), 255);
  EXPECT_EQ(validExceptionType(256), std::nullopt);
  EXPECT_EQ(validCrashSignal(0), std::nullopt);
  EXPECT_EQ(validCrashSignal(1), 1);
  EXPECT_EQ(validCrashSignal(64), 64);
  EXPECT_EQ(validCrashSignal(65), std::nullopt);
}

TEST(CrashFieldRulesTest, ImageNamesFollowThePatternOrBecomeUnknown) {
  EXPECT_EQ(validatedCrashImage("libQt6Core.so.6"), "libQt6Core.so.6");
  EXPECT_EQ(validatedCrashImage("ld-linux-x86-64.so.2"), "ld-linux-x86-64.so.2");
  EXPECT_EQ(validatedCrashImage(std::string(100, 'a')), std::string(100, 'a'));
  EXPECT_EQ(validatedCrashImage(std::string(101, 'a')), "unknown");
  EXPECT_EQ(validatedCrashImage("my app"), "unknown");
  EXPECT_EQ(validatedCrashImage("[vdso]"), "unknown");
  EXPECT_EQ(validatedCrashImage(".hidden"), "unknown");
  EXPECT_EQ(validatedCrashImage(std::nullopt), "unknown");
}

}  // namespace
}  // namespace orlune
