#pragma once

#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

#include "base/localization.h"
#include "model/work/work_item_icon.h"
#include "ui/theme/views/live_theme.h"
#include "ui/work/stream_item_log.h"
#include "ui/work/stream_item_removals.h"

class QLabel;
class QListView;
class QToolButton;

namespace orlune {

class ItemIconSource;
class StreamItemLogModel;
class SectionHeader;

// Everything one row of the item log shows.
struct StreamItemRowData {
  WorkItemLogEntry entry;
  std::optional<WorkItemIcon> icon;
  std::vector<WorkItemPage> pages;
  bool showsDisclosure = false;
  bool isExpanded = false;
  std::optional<RemovedWorkItem> removal;
  bool canRemove = false;
  bool removeFailed = false;
  bool canUndo = false;  // the Undo of a removal can be used now
};

// The "Stream Items" section of a stream's page: the Name and Time
// headings that sort, then every item as a row of one painted list (not a
// widget per row): disclosure of its page titles, icon, title and time,
// and at its end the remove control (shown while hovered, keeping its place)
// or the removal's "Removed" and "Undo". From the keyboard: Return opens
// the item, Right and Left unfold and fold its pages, Delete removes it
// from the stream and Ctrl+Z undoes its removal; the context menu offers
// the same, and screen readers find "Remove from this stream" among the
// row's actions.
class StreamItemLogView : public QWidget {
  Q_OBJECT

 public:
  struct Actions {
    std::function<void(WorkItemLogColumn)> selectColumn;
    std::function<void(std::int64_t)> open;
    std::function<void(std::int64_t)> toggleExpanded;
    std::function<void(const WorkItemLogEntry&)> remove;
    std::function<void(const WorkItemLogEntry&)> undo;
  };

  StreamItemLogView(LiveTheme& theme, const Localizer& localizer, ItemIconSource* icons, Actions actions,
                    QWidget* parent = nullptr);

  // `content` decides between the list and its two empty texts.
  void setRows(std::vector<StreamItemRowData> rows, StreamItemLogContent content, WorkItemLogColumn column,
               bool ascending, bool editingEnabled);

  QListView* list() const { return list_; }
  QToolButton* heading(WorkItemLogColumn column) const;
  QLabel* emptyText() const { return empty_; }
  const std::vector<StreamItemRowData>& rows() const;
  // The row under the pointer at first (for pictures of the page).
  void setHoveredRow(std::optional<std::int64_t> thingID);
  // Makes an item's row the current one and gives the list keyboard focus;
  // false when no row shows that item.
  bool focusRow(std::int64_t thingID);

 private:
  void fitHeight();

  LiveTheme& theme_;
  const Localizer& localizer_;
  Actions actions_;
  SectionHeader* header_;
  QWidget* headings_;
  QWidget* disclosureSpacer_;
  QWidget* removeSpacer_;
  QToolButton* name_;
  QToolButton* time_;
  QLabel* empty_;
  QListView* list_;
  StreamItemLogModel* model_;
};

}  // namespace orlune
