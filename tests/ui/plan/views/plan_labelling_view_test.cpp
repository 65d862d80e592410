// Plan labelling on the page's widgets over a real database: the block menu
// with its "Label" submenu, the day's screen-reader actions, the label sheet
// in both faces (made, refused, renamed, deleted) with every write checked
// in `plan_labels` and `plan_label_assignments`, and grabs of the sheet
// light and dark (into ORLUNE_GRAB_DIR when set).

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

#include "base/serial_executor.h"
#include "database/derived_day_writers.h"
#include "model/planning/plan_label_store.h"
#include "plan_views_test_app.h"
#include "stores/store_test_support.h"
#include "ui/plan/views/plan_label_sheet.h"
#include "ui/plan/views/plan_labelling_host.h"
#include "ui/theme/views/live_theme.h"
#include "ui/theme/views/qt_theme.h"

namespace orlune {
namespace {

using namespace plan_views_test;

CraftCanvasBlockModel labellingBlock(std::string id, std::string title, std::optional<std::string> key,
                                     std::optional<std::int64_t> label = std::nullopt) {
  CraftCanvasBlockModel block;
  block.id = std::move(id);
  block.title = std::move(title);
  block.blockKey = std::move(key);
  block.planLabelID = label;
  return block;
}

struct PlanLabellingViewTest : ::testing::Test {
  PlanLabellingViewTest() {
    planViewsApp();
    PlanLabellingHost::Dependencies d{rig.database.queue(), worker, rig.mainExecutor, derived};
    d.calendar = [] { return Calendar::utc(); };
    d.nowMs = [] { return std::int64_t{1'736'121'600'000}; };
    d.logger = &rig.logger;
    page.resize(800, 600);
    page.show();
    host = std::make_unique<PlanLabellingHost>(theme, localizer, std::move(d), &page);
    rig.write([](Connection& c) {
      c.run(
          "INSERT INTO streams (id, anchor_key, name, created_ts, last_evidence_ts) VALUES (1, 'anchor-a', "
          "'Atlas', 0, 0)");
    });
    reload();
  }

  // Runs what waits on the worker and the main thread.
  void settle() {
    for (int i = 0; i < 3; ++i) {
      worker.submit([] {}).wait();
      rig.deliver();
      QApplication::processEvents();
    }
  }

  // The host's labels as the page would hand them after a change.
  void reload() {
    auto labels = rig.database.queue().read([](Connection& c) { return PlanLabelStore::allLabels(c); });
    host->setContent(std::move(labels),
                     {{"work", "Work", "#3366CC"}, {"home", "Home & <i>garden</i>", std::nullopt}});
  }

  std::vector<std::string> names() {
    return rig.database.queue().read([](Connection& c) {
      std::vector<std::string> out;
      c.forEach("SELECT name FROM plan_labels ORDER BY id", {},
                [&](const Row& row) { out.push_back(row.text("name")); });
      return out;
    });
  }

  std::optional<std::optional<std::int64_t>> assignment(const std::string& key) {
    return rig.database.queue().read([&](Connection& c) -> std::optional<std::optional<std::int64_t>> {
      std::optional<std::optional<std::int64_t>> out;
      c.forEach("SELECT label_id FROM plan_label_assignments WHERE block_key = ?", sqlArguments(key),
                [&](const Row& row) { out = row.optionalInt64("label_id"); });
      return out;
    });
  }

  std::int64_t labelID(const std::string& name) {
    return rig.database.queue().read([&](Connection& c) {
      return c.queryInt64("SELECT id FROM plan_labels WHERE name = ?", sqlArguments(name)).value_or(-1);
    });
  }

  void grabBoth(QWidget& widget, const QString& name) {
    for (const auto appearance : {AppearanceTheme::light, AppearanceTheme::dark}) {
      theme.setStoredTheme(appearance);
      widget.setPalette(theme.palette());
      QApplication::processEvents();
      keepPlanGrab(widget, name + (appearance == AppearanceTheme::light ? QStringLiteral("-light")
                                                                        : QStringLiteral("-dark")));
    }
    theme.setStoredTheme(AppearanceTheme::light);
  }

  QApplication& app = planViewsApp();  // before any widget
  testing::StoreTestRig rig;
  SerialExecutor worker{"plan-label-writes"};
  NoDerivedDayWriters derived;
  QtTheme qt;
  LiveTheme theme{qt};
  Localizer localizer;
  QWidget page;
  std::unique_ptr<PlanLabellingHost> host;
};

TEST_F(PlanLabellingViewTest, TheBlockMenuLabelsABlockAndEscapesNames) {
  rig.write([](Connection& c) {
    c.run("INSERT INTO plan_labels (id, name, created_ts) VALUES (1, 'R&D', 0), (2, 'Writing', 0)");
  });
  reload();
  QMenu menu;
  host->fillBlockMenu(menu, "key:a", labellingBlock("event-1", "Standup", "key:a", 1));
  ASSERT_EQ(menu.actions().size(), 2);
  QMenu* submenu = menu.actions()[0]->menu();
  ASSERT_NE(submenu, nullptr);
  EXPECT_EQ(menu.actions()[0]->text(), QStringLiteral("Label"));
  EXPECT_EQ(menu.actions()[1]->text(), QStringLiteral("Edit “R&&D”…"));  // an "&" is never an accelerator
  QStringList texts;
  for (QAction* action : submenu->actions())
    texts << (action->isSeparator() ? QStringLiteral("—") : action->text());
  EXPECT_EQ(texts, (QStringList{QStringLiteral("R&&D"), QStringLiteral("Writing"), QStringLiteral("—"),
                                QStringLiteral("No Label"), QStringLiteral("New Label…")}));
  EXPECT_TRUE(submenu->actions()[0]->isChecked());
  submenu->actions()[1]->trigger();
  settle();
  EXPECT_EQ(assignment("key:a"), std::optional<std::optional<std::int64_t>>(2));
  submenu->actions()[3]->trigger();  // No Label
  settle();
  EXPECT_EQ(assignment("key:a"),
            std::optional<std::optional<std::int64_t>>(std::optional<std::int64_t>{}));  // explicitly none
}

TEST_F(PlanLabellingViewTest, TheChooserMakesALabelForTheBlockAndARefusalKeepsTheForm) {
  rig.write(
      [](Connection& c) { c.run("INSERT INTO plan_labels (id, name, created_ts) VALUES (1, 'Été', 0)"); });
  reload();
  CraftCanvasDayModel day;
  day.blocks = {labellingBlock("event-1", "Standup & sync", "key:a"),
                labellingBlock("hold-2", "Focus", std::nullopt)};
  ASSERT_EQ(host->dayActionNames(day), QStringList{QStringLiteral("Label Standup & sync…")});
  host->runDayAction(day, QStringLiteral("Label Standup & sync…"));
  EXPECT_EQ(host->sheet(), nullptr);  // the streams are read first, off this thread
  settle();
  PlanLabelSheet* sheet = host->sheet();
  ASSERT_NE(sheet, nullptr);
  EXPECT_TRUE(sheet->isModal() || sheet->windowModality() == Qt::WindowModal);
  ASSERT_TRUE(sheet->showsChooser());
  ASSERT_EQ(sheet->chooserButtons().size(), 2u);
  EXPECT_FALSE(sheet->chooserButtons()[1]->isEnabled());  // "No Label" without a label
  grabBoth(*sheet, QStringLiteral("plan-label-chooser"));

  sheet->newLabelButton()->click();
  EXPECT_FALSE(sheet->showsChooser());
  EXPECT_EQ(sheet->heading()->text(), QStringLiteral("New Label"));
  EXPECT_FALSE(sheet->saveButton()->isEnabled());
  // A calendar names the unnamed label after it.
  sheet->calendarPicker()->setCurrentIndex(2);
  sheet->calendarPicker()->activated(2);
  EXPECT_EQ(sheet->nameField()->text(), QStringLiteral("Home & <i>garden</i>"));
  // A name that differs from another only by letter case is refused.
  sheet->nameField()->setText(QStringLiteral("ÉTÉ"));
  sheet->nameField()->textEdited(sheet->nameField()->text());
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QApplication::sendEvent(sheet->nameField(), &enter);
  settle();
  ASSERT_EQ(host->sheet(), sheet);
  EXPECT_TRUE(sheet->failureLabel()->isVisibleTo(sheet));
  EXPECT_EQ(sheet->failureLabel()->text(), QStringLiteral("There's already a label with this name."));
  EXPECT_EQ(sheet->nameField()->text(), QStringLiteral("ÉTÉ"));
  EXPECT_EQ(sheet->calendarPicker()->currentIndex(), 2);
  grabBoth(*sheet, QStringLiteral("plan-label-form-failed"));

  // Set through accessibility, as an on-screen keyboard or dictation does:
  // the name is kept as if typed.
  QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(sheet->nameField());
  ASSERT_TRUE(accessible && accessible->editableTextInterface());
  accessible->editableTextInterface()->replaceText(0, accessible->textInterface()->characterCount(),
                                                   QStringLiteral("Garden"));
  sheet->saveNow();
  settle();
  EXPECT_EQ(names(), (std::vector<std::string>{"Été", "Garden"}));
  EXPECT_EQ(assignment("key:a"), std::optional<std::optional<std::int64_t>>(labelID("Garden")));
  EXPECT_TRUE(host->sheet() == nullptr || !host->sheet()->isVisible());
}

TEST_F(PlanLabellingViewTest, EditingRenamesKeepsAGoneStreamAndDeletes) {
  rig.write([](Connection& c) {
    c.run(
        "INSERT INTO plan_labels (id, name, stream_anchor, calendar_id, created_ts) "
        "VALUES (1, 'Docs', 'gone-anchor', 'elsewhere', 0)");
    c.run("INSERT INTO plan_label_assignments (block_key, label_id, assigned_ts) VALUES ('key:b', 1, 0)");
  });
  reload();
  host->present(PlanLabelSheetRequest::makeEdit(host->labels().front()));
  settle();
  PlanLabelSheet* sheet = host->sheet();
  ASSERT_NE(sheet, nullptr);
  EXPECT_EQ(sheet->heading()->text(), QStringLiteral("Edit Label"));
  EXPECT_EQ(sheet->streamPicker()->currentText(), QStringLiteral("A stream that no longer exists"));
  EXPECT_EQ(sheet->streamPicker()->itemText(1), QStringLiteral("Atlas"));
  EXPECT_EQ(sheet->calendarPicker()->currentText(), QStringLiteral("A calendar not on this week"));
  sheet->nameField()->setText(QStringLiteral("Documents"));
  sheet->nameField()->textEdited(sheet->nameField()->text());
  sheet->saveNow();
  settle();
  EXPECT_EQ(names(), std::vector<std::string>{"Documents"});
  const auto kept = rig.database.queue().read([](Connection& c) { return PlanLabelStore::label(1, c); });
  ASSERT_TRUE(kept);
  EXPECT_EQ(kept->match.streamAnchor, "gone-anchor");  // untouched pickers keep their values
  EXPECT_EQ(kept->calendarID, "elsewhere");

  reload();
  host->present(PlanLabelSheetRequest::makeEdit(host->labels().front()));
  settle();
  ASSERT_NE(host->sheet(), nullptr);
  ASSERT_NE(host->sheet()->deleteButton(), nullptr);
  host->sheet()->deleteButton()->click();
  settle();
  EXPECT_TRUE(names().empty());
  EXPECT_FALSE(assignment("key:b"));
}

}  // namespace
}  // namespace orlune
