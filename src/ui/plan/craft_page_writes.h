#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "model/planning/craft_canvas_filter.h"
#include "stores/craft_store.h"

namespace orlune {

class DatabaseQueue;
class Logger;
class MainExecutor;
class SerialExecutor;

// The plan page's writes and small reads. Each runs on the background
// executor (on the caller's thread when there is none), never waiting on
// the UI thread; answers come back on the main executor and are dropped
// once the writes object is gone. A failure is logged under "craft" with
// the error's type name only, and the page keeps going.
class CraftPageWrites {
 public:
  CraftPageWrites(DatabaseQueue& database, SerialExecutor* background, MainExecutor& main,
                  const Logger* logger, std::function<std::int64_t()> nowMs);
  ~CraftPageWrites();
  CraftPageWrites(const CraftPageWrites&) = delete;
  CraftPageWrites& operator=(const CraftPageWrites&) = delete;

  // The review position of a draft.
  struct CursorWrite {
    std::int64_t generationID = 0;
    std::int64_t cursor = 0;
    bool operator==(const CursorWrite&) const = default;
  };

  // One suggestion's choices in one transaction (all or none: a proposal
  // that moved on refuses the whole write); when they are stored, the
  // cursor write after them. `done` learns whether the choices were stored.
  void choose(CraftStore::ChoiceWrite choices, std::optional<CursorWrite> cursor,
              std::function<void(bool stored)> done = {});
  void moveCursor(CursorWrite cursor);
  // The one stored calendar filter of every week.
  void setFilter(CraftCanvasFilter filter);
  // The plan-label chart's remembered state: "1" collapsed, "0" expanded;
  // absent or unreadable reads expanded.
  void loadChartCollapsed(std::function<void(bool collapsed)> done);
  void saveChartCollapsed(bool collapsed);

 private:
  struct Alive {};
  void run(std::function<void()> task);

  DatabaseQueue& database_;
  SerialExecutor* background_;
  MainExecutor& main_;
  const Logger* logger_;
  std::function<std::int64_t()> nowMs_;
  std::shared_ptr<Alive> alive_;
};

}  // namespace orlune
