#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "calendar/calendar_event_data.h"
#include "database/sql/database_queue.h"
#include "testing/temp_dir.h"

namespace orlune::testing {

// A migrated database of its own, copied from one migrated once per binary.
class CalendarTestDatabase {
 public:
  CalendarTestDatabase();
  DatabaseQueue& queue() { return *queue_; }
  const std::filesystem::path& path() const { return file_; }
  void execute(std::string_view sql);
  std::int64_t count(std::string_view sql);
  std::optional<std::string> text(std::string_view sql);
  std::int64_t authorityEpoch();

 private:
  TempDir dir_;
  std::filesystem::path file_;
  std::unique_ptr<DatabaseQueue> queue_;
};

// A plain one-off event of calendar "cal" for the tests.
CalendarEventData sampleEvent(std::string uid, std::int64_t start, std::int64_t end);

}  // namespace orlune::testing
