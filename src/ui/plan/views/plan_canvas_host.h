#pragma once

#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "base/calendar.h"
#include "base/localization.h"
#include "stores/craft_store.h"
#include "stores/value_observation.h"

class QScrollArea;

namespace orlune {

class CalendarNameDirectory;
class CraftWeekCanvas;
class LiveTheme;

// Shows next week's draft on the week canvas: while shown it follows the
// planning store's snapshot of the week after today's and asks the schedule
// service to refresh; each new snapshot or finish state builds the page's
// content once, and the canvas scrolls vertically inside the host. Main
// thread only.
class PlanCanvasHost : public QWidget {
  Q_OBJECT

 public:
  struct Dependencies {
    std::function<Calendar()> calendar = [] { return Calendar::current(); };
    std::function<std::int64_t()> nowMs;
    const CalendarNameDirectory* calendarNames = nullptr;  // required
    // Asks the schedule service for a refresh; it must not run the service
    // on the calling (main) thread.
    std::function<void()> refreshSchedule;
  };

  PlanCanvasHost(LiveTheme& theme, const Localizer& localizer, ValueObservationContext context,
                 Dependencies dependencies, QWidget* parent = nullptr);
  ~PlanCanvasHost() override;

  CraftWeekCanvas& canvas() { return *canvas_; }
  CraftStore& store() { return *store_; }
  // How many times the page's content has been built.
  std::int64_t builds() const { return builds_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void rebuild();

  LiveTheme& theme_;
  const Localizer& localizer_;
  Dependencies dependencies_;
  std::unique_ptr<CraftStore> store_;
  std::optional<CraftStore::ObserverId> observer_;
  QScrollArea* scroll_ = nullptr;
  CraftWeekCanvas* canvas_ = nullptr;
  std::int64_t builds_ = 0;
};

}  // namespace orlune
