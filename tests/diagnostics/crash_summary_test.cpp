#include "diagnostics/crash_summary.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orlune {
namespace {

CrashSummary fullCrash() {
  CrashSummary s;
  s.appVersion = "1.4.2";
  s.appBuild = "87";
  s.macOSVersion = "12.11.0";
  s.architecture = ReportArchitecture::x86;
  s.exceptionType = 1;
  s.exceptionCode = "0x1f";
  s.signal = 11;
  s.crashedAt = "2024-05-31T16:08:37Z";
  s.exceptionMessage = "boom";
  s.terminationReason = "Namespace SIGNAL";
  s.threadName = "main";
  s.queueName = "db";
  s.frames = {{"orlune", 0x1a2b}, {"libc.so.6", 0}};
  return s;
}

TEST(CrashSummaryTest, SanitizedRepairsEveryFieldAndTakesItsInstant) {
  CrashSummary raw;
  raw.appVersion = "1.4-beta";
  raw.appBuild = "87";
  raw.macOSVersion = "macOS 14.5 (23F79)";
  raw.exceptionType = 300;
  raw.exceptionCode = "0x00A";
  raw.signal = 0;
  raw.crashedAt = "2000-01-01T00:00:00Z";
  raw.exceptionMessage = " \t ";
  raw.threadName = "worker\nfor /home/jane";
  raw.frames.assign(70, CrashSummary::Frame{"x", 1});

  const CrashSummary s = raw.sanitized(86'400'000);
  EXPECT_EQ(s.appVersion, "unknown");
  EXPECT_EQ(s.appBuild, "87");
  EXPECT_EQ(s.macOSVersion, "14.5.0");
  EXPECT_EQ(s.exceptionType, std::nullopt);
  EXPECT_EQ(s.exceptionCode, std::nullopt);
  EXPECT_EQ(s.signal, std::nullopt);
  EXPECT_EQ(s.crashedAt, "1970-01-02T00:00:00Z");
  EXPECT_EQ(s.exceptionMessage, std::nullopt);
  EXPECT_EQ(s.threadName, "worker for [redacted]");
  EXPECT_EQ(s.frames.size(), 64u);
  EXPECT_EQ(s.sanitized(86'400'000), s);
}

TEST(CrashSummaryTest, SameCrashIgnoresTextsButNotIdentity) {
  const CrashSummary a = fullCrash();
  CrashSummary texts = a;
  texts.exceptionMessage = "other";
  texts.threadName.reset();
  texts.crashedAt = "1999-01-01T00:00:00Z";
  EXPECT_TRUE(isSameCrash(5, a, 5, texts));
  EXPECT_FALSE(isSameCrash(5, a, 6, a));
  CrashSummary frame = a;
  frame.frames[1].offset = 1;
  EXPECT_FALSE(isSameCrash(5, a, 5, frame));
  CrashSummary signal = a;
  signal.signal = 6;
  EXPECT_FALSE(isSameCrash(5, a, 5, signal));
}

TEST(CrashSummaryTest, ReviewLinesOfAFullCrash) {
  const std::vector<std::string> expected = {
      "- Crashed in: 1.4.2 (build 87), Linux distribution 12.11.0, x86_64",
      "- Crashed at: 2024-05-31 16:08:37 UTC",
      "- Exception: EXC_BAD_ACCESS, code 0x1f, signal SIGSEGV",
      "- Message: boom",
      "- Termination reason: Namespace SIGNAL",
      "- Thread: main",
      "- Queue: db",
      "",
      "```text",
      "0 orlune +0x1a2b",
      "1 libc.so.6 +0x0",
      "```",
  };
  EXPECT_EQ(fullCrash().reviewLines(), expected);
}

TEST(CrashSummaryTest, ReviewLinesOfABareCrashKeepTheFence) {
  const std::vector<std::string> expected = {
      "- Crashed in: unknown (build unknown), Linux distribution unknown, unknown",
      "- Exception: unknown exception",
      "",
      "```text",
      "```",
  };
  EXPECT_EQ(CrashSummary{}.reviewLines(), expected);
}

TEST(CrashSummaryTest, ExceptionAndSignalNames) {
  EXPECT_EQ(exceptionTypeName(1), "EXC_BAD_ACCESS");
  EXPECT_EQ(exceptionTypeName(13), "EXC_CORPSE_NOTIFY");
  EXPECT_EQ(exceptionTypeName(0), "exception type 0");
  EXPECT_EQ(exceptionTypeName(14), "exception type 14");
  EXPECT_EQ(signalName(10), "signal SIGBUS");
  EXPECT_EQ(signalName(12), "signal SIGSYS");
  EXPECT_EQ(signalName(6), "signal SIGABRT");
  EXPECT_EQ(signalName(16), "signal 16");
  CrashSummary s;
  s.signal = 6;
  EXPECT_EQ(s.exceptionDescription(), "unknown exception, signal SIGABRT");
}

}  // namespace
}  // namespace orlune
