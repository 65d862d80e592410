#include "ui/plan/views/plan_labelling_host.h"

#include <QMenu>

#include "base/logger.h"
#include "base/main_executor.h"
#include "base/serial_executor.h"
#include "database/sql/database_queue.h"
#include "model/planning/plan_label_editor.h"
#include "model/planning/plan_label_store.h"
#include "ui/plan/views/plan_label_sheet.h"

namespace orlune {

PlanLabellingHost::PlanLabellingHost(LiveTheme& theme, const Localizer& localizer, Dependencies dependencies,
                                     QWidget* sheetParent)
    : theme_(theme), localizer_(localizer), deps_(std::move(dependencies)), sheetParent_(sheetParent) {
  PlanLabelEditor editor{deps_.database, deps_.calendar(), deps_.nowMs, deps_.derivedDays};
  runner_ = std::make_shared<PlanLabelEditRunner>(std::move(editor), deps_.worker, deps_.main);
}

PlanLabellingHost::~PlanLabellingHost() {
  if (sheet_) sheet_->deleteLater();
}

void PlanLabellingHost::setContent(std::vector<PlanLabel> labels,
                                   std::vector<CraftCalendarOption> calendars) {
  labels_ = std::move(labels);
  calendars_ = std::move(calendars);
}

void PlanLabellingHost::log(const std::string& what, const std::string& error) const {
  if (deps_.logger != nullptr) deps_.logger->error(LogCategory::Craft, what + " (" + error + ")");
}

void PlanLabellingHost::fillBlockMenu(QMenu& menu, const std::string& blockKey,
                                      const CraftCanvasBlockModel& block) {
  const PlanLabelMenuModel model = PlanLabelMenuModel::forBlock(labels_, block.planLabelID, localizer_);
  QMenu* submenu = menu.addMenu(planLabelMenuText(model.submenuTitle));
  submenu->setObjectName(QStringLiteral("planLabelSubmenu"));
  for (const PlanLabelMenuEntry& entry : model.submenu) {
    if (entry.kind == PlanLabelMenuEntry::Kind::divider) {
      submenu->addSeparator();
      continue;
    }
    QAction* action = submenu->addAction(planLabelMenuText(entry.title));
    action->setEnabled(entry.isEnabled);
    if (entry.kind == PlanLabelMenuEntry::Kind::label) {
      action->setCheckable(true);
      action->setChecked(entry.isChecked);
    }
    switch (entry.kind) {
      case PlanLabelMenuEntry::Kind::label:
      case PlanLabelMenuEntry::Kind::noLabel:
        connect(action, &QAction::triggered, this,
                [this, blockKey, id = entry.labelID] { assign(blockKey, id); });
        break;
      case PlanLabelMenuEntry::Kind::newLabel:
        connect(action, &QAction::triggered, this,
                [this, blockKey] { present(PlanLabelSheetRequest::makeNew(blockKey)); });
        break;
      default:
        break;
    }
  }
  if (model.edit) {
    QAction* edit = menu.addAction(planLabelMenuText(model.edit->title));
    const PlanLabel* current = findPlanLabel(model.edit->labelID, labels_);
    if (current != nullptr) {
      connect(edit, &QAction::triggered, this,
              [this, label = *current] { present(PlanLabelSheetRequest::makeEdit(label)); });
    }
  }
}

QStringList PlanLabellingHost::dayActionNames(const CraftCanvasDayModel& day) const {
  QStringList names;
  for (const auto& action : planLabelAccessibilityActions(day.blocks, localizer_))
    names << QString::fromStdString(action.name);
  return names;
}

void PlanLabellingHost::runDayAction(const CraftCanvasDayModel& day, const QString& name) {
  for (const auto& action : planLabelAccessibilityActions(day.blocks, localizer_)) {
    if (QString::fromStdString(action.name) == name) {
      present(action.request);
      return;
    }
  }
}

void PlanLabellingHost::assign(const std::string& blockKey, std::optional<std::int64_t> labelID) {
  std::weak_ptr<int> alive = alive_;
  auto runner = runner_;
  runner->run(
      [blockKey, labelID](const PlanLabelEditor& editor, Connection& db,
                          const PlanLabelEditor::Progress& progress) {
        editor.assign(db, blockKey, labelID, progress);
      },
      [this, alive, runner](PlanLabelEditOutcome outcome) {
        if (outcome.succeeded() || alive.expired()) return;
        log("plan label assignment", outcome.error.value_or("refused"));
      });
}

void PlanLabellingHost::present(PlanLabelSheetRequest request) {
  const std::uint64_t ticket = ++presentations_;
  std::weak_ptr<int> alive = alive_;
  DatabaseQueue& database = deps_.database;
  MainExecutor& main = deps_.main;
  deps_.worker.post([this, alive, ticket, request = std::move(request), &database, &main]() mutable {
    std::vector<PlanLabelStreamOption> streams;
    try {
      streams = database.read([](Connection& db) { return PlanLabelStore::streamOptions(db); });
    } catch (const std::exception&) {
      // The sheet opens without streams; a chosen one shows as gone.
    }
    main.post([this, alive, ticket, request = std::move(request), streams = std::move(streams)]() mutable {
      if (alive.expired() || ticket != presentations_) return;
      open(std::move(request), std::move(streams));
    });
  });
}

void PlanLabellingHost::open(PlanLabelSheetRequest request, std::vector<PlanLabelStreamOption> streams) {
  if (sheet_) {
    sheet_->close();
    sheet_->deleteLater();
  }
  PlanLabelSheet::Actions actions;
  std::weak_ptr<int> alive = alive_;
  actions.assign = [this](std::string blockKey, std::optional<std::int64_t> id) { assign(blockKey, id); };
  actions.remove = [this, alive](std::int64_t id) {
    auto runner = runner_;
    runner->run([id](const PlanLabelEditor& editor, Connection& db,
                     const PlanLabelEditor::Progress& progress) { editor.remove(db, id, progress); },
                [this, alive, runner](PlanLabelEditOutcome outcome) {
                  if (outcome.succeeded() || alive.expired()) return;
                  log("plan label deletion", outcome.error.value_or("refused"));
                });
  };
  actions.save = [this, alive](PlanLabelSheetRequest saving, std::string name, PlanLabelMatch match,
                               std::optional<std::string> calendarID,
                               std::function<void(std::optional<PlanLabelFailureCase>)> done) {
    auto runner = runner_;
    const bool queued = runner->run(
        [saving, name, match, calendarID](const PlanLabelEditor& editor, Connection& db,
                                          const PlanLabelEditor::Progress& progress) {
          if (saving.kind == PlanLabelSheetRequest::Kind::edit) {
            editor.update(db, saving.label.id, name, match, calendarID, progress);
          } else {
            editor.create(db, name, match, calendarID, saving.blockKey, progress);
          }
        },
        [this, alive, runner, done](PlanLabelEditOutcome outcome) {
          if (alive.expired()) return;
          // Any other error reads as the label being gone, and is logged.
          if (outcome.error) log("plan label save", *outcome.error);
          if (outcome.succeeded()) {
            done(std::nullopt);
          } else {
            done(outcome.refusal.value_or(PlanLabelFailureCase::unknownLabel));
          }
        });
    if (!queued) done(PlanLabelFailureCase::unknownLabel);
  };
  sheet_ = new PlanLabelSheet(theme_, localizer_, std::move(request), labels_, calendars_, std::move(streams),
                              std::move(actions), sheetParent_);
  sheet_->setAttribute(Qt::WA_DeleteOnClose);
  sheet_->open();
  // Opened from a menu, the sheet must still take the keyboard at once.
  sheet_->raise();
  sheet_->activateWindow();
}

}  // namespace orlune
