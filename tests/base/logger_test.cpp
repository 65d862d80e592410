#include "base/logger.h"

#include <gtest/gtest.h>

#include "base/application_id.h"
#include "base/journald_log_backend.h"
#include "base/memory_log_backend.h"

namespace orlune {
namespace {

TEST(LoggerTest, CategoryNames) {
  EXPECT_EQ(logCategoryName(LogCategory::Capture), "capture");
  EXPECT_EQ(logCategoryName(LogCategory::Model), "model");
  EXPECT_EQ(logCategoryName(LogCategory::Summary), "summary");
  EXPECT_EQ(logCategoryName(LogCategory::History), "history");
  EXPECT_EQ(logCategoryName(LogCategory::Craft), "craft");
  EXPECT_EQ(logCategoryName(LogCategory::You), "you");
  EXPECT_EQ(logCategoryName(LogCategory::Calendar), "calendar");
  EXPECT_EQ(kApplicationId, "app.orlune.Orlune");
}

TEST(LoggerTest, WritesRecordsAtOrAboveTheMinimumLevel) {
  auto memory = std::make_shared<MemoryLogBackend>();
  const Logger logger(memory, LogLevel::Info);
  logger.debug(LogCategory::Capture, "hidden");
  logger.info(LogCategory::Capture, "poll took 12 ms");
  logger.error(LogCategory::Craft, "hold write failed: 3 %@ %s");
  logger.log(LogCategory::You, LogLevel::Warning, "bad \xff byte");
  const std::vector<LogRecord> expected = {
      {LogCategory::Capture, LogLevel::Info, "poll took 12 ms"},
      {LogCategory::Craft, LogLevel::Error, "hold write failed: 3 %@ %s"},
      {LogCategory::You, LogLevel::Warning, "bad \uFFFD byte"},
  };
  EXPECT_EQ(memory->records(), expected);
}

TEST(LoggerTest, LongMessagesAreCutOnACharacterBoundary) {
  auto memory = std::make_shared<MemoryLogBackend>();
  const Logger logger(memory);
  std::string message = "x";
  while (message.size() < 2 * Logger::kMaxMessageBytes) message += "\u00e9";
  logger.info(LogCategory::Model, message);
  const auto records = memory->records();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_LE(records[0].message.size(), Logger::kMaxMessageBytes + 3);
  EXPECT_EQ(records[0].message.find("\uFFFD"), std::string::npos);
}

TEST(LoggerTest, JournaldBackendAcceptsMessagesWithoutAJournal) {
  // Whether or not a journal is reachable here, writing must be harmless.
  const Logger logger(std::make_shared<JournaldLogBackend>("orlune-base-tests", false), LogLevel::Debug);
  logger.debug(LogCategory::Model, "multi\nline");
  logger.info(LogCategory::Model, "base tests: journald backend smoke test %s %n");
}

}  // namespace
}  // namespace orlune
