#pragma once

#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/calendar.h"
#include "base/localization.h"
#include "ui/plan/plan_labelling.h"
#include "ui/plan/views/craft_block_labelling.h"
#include "ui/plan/views/plan_label_sheet.h"

class QWidget;

namespace orlune {

class DatabaseQueue;
class DerivedDayWriters;
class LiveTheme;
class Logger;
class MainExecutor;
class PlanLabelEditRunner;
class SerialExecutor;

// The plan page's labelling: the block menus, the days' screen-reader
// actions and the label sheet, over the labels and calendars of the week on
// screen. Every read and write runs on the worker; answers come back on the
// main executor and are dropped once the host is gone. Writes the user
// cannot see fail (an assignment, a deletion) are logged under "craft".
// Main thread only.
class PlanLabellingHost final : public QObject, public CraftBlockLabelling {
  Q_OBJECT

 public:
  struct Dependencies {
    DatabaseQueue& database;
    SerialExecutor& worker;
    MainExecutor& main;
    DerivedDayWriters& derivedDays;
    std::function<Calendar()> calendar = [] { return Calendar::current(); };
    std::function<std::int64_t()> nowMs;
    const Logger* logger = nullptr;
  };

  PlanLabellingHost(LiveTheme& theme, const Localizer& localizer, Dependencies dependencies,
                    QWidget* sheetParent);
  ~PlanLabellingHost() override;

  // The labels of the program and the calendars of the week on screen.
  void setContent(std::vector<PlanLabel> labels, std::vector<CraftCalendarOption> calendars);
  const std::vector<PlanLabel>& labels() const { return labels_; }

  void fillBlockMenu(QMenu& menu, const std::string& blockKey, const CraftCanvasBlockModel& block) override;
  QStringList dayActionNames(const CraftCanvasDayModel& day) const override;
  void runDayAction(const CraftCanvasDayModel& day, const QString& name) override;

  void assign(const std::string& blockKey, std::optional<std::int64_t> labelID);
  // Reads the stream options on the worker, then opens the sheet; a new
  // request replaces an open sheet.
  void present(PlanLabelSheetRequest request);
  PlanLabelSheet* sheet() const { return sheet_; }

 private:
  void open(PlanLabelSheetRequest request, std::vector<PlanLabelStreamOption> streams);
  void log(const std::string& what, const std::string& error) const;

  LiveTheme& theme_;
  const Localizer& localizer_;
  Dependencies deps_;
  QWidget* sheetParent_;
  std::shared_ptr<PlanLabelEditRunner> runner_;
  std::vector<PlanLabel> labels_;
  std::vector<CraftCalendarOption> calendars_;
  QPointer<PlanLabelSheet> sheet_;
  std::uint64_t presentations_ = 0;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace orlune
