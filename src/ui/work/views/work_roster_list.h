#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "base/localization.h"
#include "ui/work/work_period_control_model.h"
#include "ui/work/work_roster_focus.h"
#include "ui/work/work_roster_list_model.h"
#include "ui/worksummary/work_roster_snapshot.h"

class QLabel;
class QScrollArea;
class QToolButton;
class QVBoxLayout;

namespace orlune {

class ControlPill;
class LiveTheme;
class WorkRosterCard;
class WorkRosterSearchField;

// The Streams page while no stream is open: a pinned header row (the first
// section's title or the stopped disclosure, the search box, the sort and
// period pills) over the cards of the chosen period, the active ones first
// and the stopped ones behind their disclosure, or while searching the
// matching streams in two sections. The search runs over the snapshot at
// every keystroke. Cards are kept per stream and reused, so a new snapshot
// or a keystroke only reorders them. The list keeps its query, sort and
// disclosure for as long as it lives. Main thread only.
class WorkRosterList : public QWidget {
  Q_OBJECT

 public:
  WorkRosterList(LiveTheme& theme, const Localizer& localizer, StreamRosterPeriod period,
                 QWidget* parent = nullptr);
  ~WorkRosterList() override;

  // The store's state; unchanged data renders nothing again.
  void setData(const WorkRosterSnapshot& snapshot, StreamRosterPeriod period, bool hasLoaded,
               bool loadFailed);

  const WorkRosterListModel& model() const { return model_; }
  WorkRosterSearchField* searchField() const { return search_; }
  QToolButton* stoppedDisclosure() const { return disclosure_; }
  ControlPill* sortPill() const { return sortPill_; }
  ControlPill* periodPill() const { return periodPill_; }
  QScrollArea* scrollArea() const { return scroll_; }
  // The shown card of a stream, if any.
  WorkRosterCard* card(const std::string& anchorKey) const;
  std::vector<WorkRosterCard*> shownCards() const;
  // The card that has keyboard focus, as a focus target.
  std::optional<WorkRosterFocus> focus() const;
  // Moves keyboard focus to a stream's card (nothing when it is not shown).
  bool focusCard(const std::string& anchorKey);

  void setQuery(const QString& query);
  void setSort(WorkRosterSort sort);
  void setShowsStopped(bool shows);
  bool showsStopped() const { return showsStopped_; }

 Q_SIGNALS:
  void streamOpened(const orlune::StreamSummary& stream);
  void periodChosen(orlune::StreamRosterPeriod period);

 private:
  void render();
  void renderHeader();
  void renderContent();
  WorkRosterCard* cardFor(const StreamSummary& stream);
  QWidget* sectionTitle(const QString& text);
  void followFocus(QWidget* old, QWidget* now);

  LiveTheme& theme_;
  const Localizer& localizer_;
  WorkRosterSnapshot snapshot_;
  StreamCardFacts noFacts_;
  std::vector<WorkRosterActivity> noActivity_;
  bool hasLoaded_ = false;
  bool loadFailed_ = false;
  WorkPeriodControlModel period_;
  QString query_;
  WorkRosterSort sort_ = WorkRosterSort::time;
  bool showsStopped_ = false;
  WorkRosterListModel model_;

  QWidget* titleHolder_;
  QVBoxLayout* titleLayout_;
  QWidget* headerTitle_ = nullptr;
  QToolButton* disclosure_;
  WorkRosterSearchField* search_;
  ControlPill* sortPill_;
  ControlPill* periodPill_;
  QScrollArea* scroll_;
  QWidget* content_;
  QVBoxLayout* contentLayout_;
  std::vector<QWidget*> transient_;
  std::map<std::int64_t, QPointer<WorkRosterCard>> cards_;
  QMetaObject::Connection focusConnection_;
};

}  // namespace orlune
