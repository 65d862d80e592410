#pragma once

#include <QScrollArea>
#include <cstdint>
#include <functional>
#include <vector>

#include "base/calendar.h"
#include "base/localization.h"
#include "stores/week_store.h"
#include "ui/components/views/surface_shadow_cache.h"
#include "ui/week/week_content_model.h"

namespace orlune {

class ControlPill;
class ItemIconSource;
class LiveTheme;
class PlainLinkButton;
class WeekWorkItemRow;

// The week page: "Work" over the week's dates, then the work items the
// user came back to on more than one day, in a table that the Group and
// Sort pills regroup and reorder; an ungrouped list longer than 8 rows
// shows 8 until the user asks for all. It reads the week store only, at
// every change of it, and writes nothing; a click on a row asks its owner
// to open that item.
class WeekContentView : public QScrollArea {
  Q_OBJECT

 public:
  struct Inputs {
    LiveTheme& theme;
    const Localizer& localizer;
    WeekStore& store;
    ItemIconSource* icons = nullptr;
    std::function<std::int64_t()> nowMs;
    std::function<Calendar()> calendar;
    std::function<void(std::int64_t thingID)> onOpenThing;
  };

  explicit WeekContentView(Inputs inputs, QWidget* parent = nullptr);
  ~WeekContentView() override;

  const WeekContentState& state() const { return state_; }
  const WeekContentPresentation& presentation() const { return shown_; }
  ControlPill* groupPill() const { return groupPill_; }
  ControlPill* sortPill() const { return sortPill_; }
  PlainLinkButton* expandControl() const { return expand_; }
  const std::vector<WeekWorkItemRow*>& rows() const { return rows_; }

  void setGrouping(WeekThingGrouping grouping);
  void setSort(WeekThingSort sort);
  void toggleExpanded();

 private:
  void rebuild();

  Inputs inputs_;
  WeekContentState state_;
  WeekContentPresentation shown_;
  WeekThingCatalogCache catalogs_;
  WeekStore::ObserverId observer_ = 0;
  SurfaceShadowCache shadows_;
  ControlPill* groupPill_ = nullptr;
  ControlPill* sortPill_ = nullptr;
  PlainLinkButton* expand_ = nullptr;
  std::vector<WeekWorkItemRow*> rows_;
};

}  // namespace orlune
