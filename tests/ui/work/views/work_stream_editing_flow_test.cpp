// The Streams page on a real database with the live stream edits: from the
// keyboard, a stream is renamed, described, marked as work, an item is
// removed and put back, the stream is merged into a suggestion after the
// confirmation and the merge is undone. Each step is checked in the
// database (streams, pins) and on the page after the store's next snapshot.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <deque>

#include "base/serial_executor.h"
#include "database/sql/connection.h"
#include "model/streams/stream_editor.h"
#include "stores/store_test_support.h"
#include "stream_editing_sample.h"
#include "testing/qt_test_application.h"
#include "testing/streams/stream_model_wiring.h"
#include "ui/settings/views/designation_menu.h"
#include "ui/theme/views/live_theme.h"
#include "ui/theme/views/qt_theme.h"
#include "ui/work/views/stream_inline_text.h"
#include "ui/work/views/stream_item_log_view.h"
#include "ui/work/views/stream_merge_history_view.h"
#include "ui/work/views/stream_summary_field.h"
#include "ui/work/views/stream_title_field.h"
#include "ui/work/views/work_stream_detail_page.h"
#include "ui/work/views/work_streams_page.h"

namespace orlune {
namespace {

struct StreamEditingFlow : ::testing::Test {
  StreamEditingFlow() {
    testing::qtTestApplication();
    rig.write(testing::addStreamEditingSample);
    rig.database.queue().write([&](Connection& c) { editor.relinkAfterEdit(c, now); });
    WorkRosterStore::Dependencies dependencies{
        rig.context(),
        [] { return Calendar::utc(); },
        [this] { return now; },
        StoreObservationHooks{},
        {},
        [this](std::function<void()> task) { background.push_back(std::move(task)); }};
    store = std::make_unique<WorkRosterStore>(std::move(dependencies));
  }
  ~StreamEditingFlow() override { writes.shutdown(); }

  // Every queued edit commits, then every read and answer lands.
  void settle() {
    for (int round = 0; round < 6; ++round) {
      QApplication::processEvents();
      writes.submit([] {}).wait();
      rig.deliver();
      while (!background.empty()) {
        auto task = std::move(background.front());
        background.pop_front();
        task();
        rig.deliver();
      }
    }
    QApplication::processEvents();
  }
  std::string text(const std::string& sql) {
    return rig.database.queue().read([&](Connection& c) { return c.queryText(sql, {}).value_or("-"); });
  }
  std::int64_t count(const std::string& sql) {
    return rig.database.queue().read([&](Connection& c) { return c.queryInt64(sql, {}).value_or(-1); });
  }
  int rowOf(const std::string& label) {
    const auto& rows = page->detailPage()->itemLog()->rows();
    for (std::size_t i = 0; i < rows.size(); ++i)
      if (rows[i].entry.member.label == label) return static_cast<int>(i);
    return -1;
  }
  void keyOnRow(const std::string& label, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QListView* list = page->detailPage()->itemLog()->list();
    const int row = rowOf(label);
    ASSERT_GE(row, 0) << label;
    list->setCurrentIndex(list->model()->index(row, 0));
    list->setFocus();
    QTest::keyClick(list, key, modifiers);
  }

  testing::StoreTestRig rig;
  std::int64_t now = testing::kStreamSampleMarch4 + 2 * testing::kStreamSampleDay - 3'600'000;
  testing::StreamModelWiring wiring{rig.database.queue(), Calendar::utc(), [this] { return now; }};
  StreamEditor editor{rig.database.queue(), wiring.linker, Calendar::utc(), [this] { return now += 1000; }};
  SerialExecutor writes{"stream edits"};
  std::deque<std::function<void()>> background;
  std::unique_ptr<WorkRosterStore> store;
  QtTheme qt;
  LiveTheme theme{qt};
  Localizer localizer;
  std::unique_ptr<WorkStreamsPage> page;
};

TEST_F(StreamEditingFlow, EveryEditFromTheKeyboardLandsInTheDatabaseAndOnThePage) {
  const std::string ledgerID = std::to_string(count("SELECT id FROM streams WHERE anchor_key = 'ledger'"));
  ASSERT_NE(ledgerID, "-1");
  std::optional<std::string> openKey = "ledger";
  WorkStreamsPage::Actions actions;
  actions.openStream = [&](const StreamSummary& s) { page->setOpenAnchorKey(s.anchorKey); };
  page = std::make_unique<WorkStreamsPage>(theme, localizer, *store, "2024-03-05", openKey, actions);
  page->setStreamEditing(
      StreamEditing::live({editor, rig.database.queue(), writes, rig.mainExecutor, &rig.logger}));
  page->resize(1000, 800);
  page->show();
  QApplication::setActiveWindow(page.get());
  settle();
  WorkStreamDetailPage* detail = page->detailPage();
  ASSERT_TRUE(detail->titleField());

  // Rename.
  StreamTitleField* title = detail->titleField();
  title->closedTitle()->setFocus();
  QTest::keyClick(title->closedTitle(), Qt::Key_Return);
  title->field()->setFocus();
  title->field()->selectAll();
  QTest::keyClicks(title->field(), "Ledger move");
  QTest::keyClick(title->field(), Qt::Key_Return);
  settle();
  EXPECT_EQ(text("SELECT name FROM streams WHERE id = " + ledgerID), "Ledger move");
  EXPECT_EQ(count("SELECT COUNT(*) FROM pins WHERE kind = 'rename'"), 1);
  EXPECT_EQ(detail->titleField()->closedTitle()->text(), "Ledger move");

  // Renamed again with the text set through accessibility, as an on-screen
  // keyboard or dictation does.
  title = detail->titleField();
  title->closedTitle()->setFocus();
  QTest::keyClick(title->closedTitle(), Qt::Key_Return);
  QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(title->field());
  ASSERT_TRUE(accessible && accessible->editableTextInterface());
  accessible->editableTextInterface()->replaceText(0, accessible->textInterface()->characterCount(),
                                                   QStringLiteral("Ledger moved"));
  QTest::keyClick(title->field(), Qt::Key_Return);
  settle();
  EXPECT_EQ(text("SELECT name FROM streams WHERE id = " + ledgerID), "Ledger moved");
  EXPECT_EQ(detail->titleField()->closedTitle()->text(), "Ledger moved");

  // Summary.
  StreamSummaryField* summary = detail->summaryField();
  summary->shownText()->setFocus();
  QTest::keyClick(summary->shownText(), Qt::Key_Return);
  QTest::keyClicks(summary->field(), "Moving the ledger");
  QTest::keyClick(summary->field(), Qt::Key_Return);
  settle();
  EXPECT_EQ(text("SELECT summary_override FROM streams WHERE id = " + ledgerID), "Moving the ledger");
  EXPECT_EQ(summary->shownText()->text(), "Moving the ledger");

  // Counts as work.
  Q_EMIT detail->countsAs()->chosen(1);
  settle();
  EXPECT_EQ(text("SELECT designation FROM streams WHERE id = " + ledgerID), "work");
  EXPECT_EQ(detail->countsAs()->selection(), Designation::work);

  // Remove an item, then undo it.
  keyOnRow("Ledger notes", Qt::Key_Delete);
  settle();
  EXPECT_EQ(count("SELECT COUNT(*) FROM pins WHERE kind = 'unlink'"), 1);
  EXPECT_EQ(count("SELECT COUNT(*) FROM stream_membership m JOIN things t ON t.id = m.thing_id "
                  "WHERE t.label = 'Ledger notes' AND m.stream_id = " +
                  ledgerID),
            0);
  ASSERT_GE(rowOf("Ledger notes"), 0) << "a removed item stays listed";
  EXPECT_TRUE(detail->itemLog()->rows()[static_cast<std::size_t>(rowOf("Ledger notes"))].removal.has_value());
  keyOnRow("Ledger notes", Qt::Key_Z, Qt::ControlModifier);
  settle();
  EXPECT_EQ(count("SELECT COUNT(*) FROM pins WHERE kind = 'unlink'"), 0);
  EXPECT_EQ(count("SELECT COUNT(*) FROM stream_membership m JOIN things t ON t.id = m.thing_id "
                  "WHERE t.label = 'Ledger notes' AND m.stream_id = " +
                  ledgerID),
            1);
  EXPECT_FALSE(
      detail->itemLog()->rows()[static_cast<std::size_t>(rowOf("Ledger notes"))].removal.has_value());

  // Merge into a suggestion, after the confirmation.
  const std::string auditName = text("SELECT name FROM streams WHERE anchor_key = 'audit'");
  title = detail->titleField();
  title->closedTitle()->setFocus();
  QTest::keyClick(title->closedTitle(), Qt::Key_Return);
  settle();  // the candidates are read on the edit queue
  title->field()->setFocus();
  title->field()->selectAll();
  QTest::keyClicks(title->field(), QString::fromStdString(auditName.substr(0, 3)));
  QTest::keyClick(title->field(), Qt::Key_Down);
  QTest::keyClick(title->field(), Qt::Key_Return);
  ASSERT_NE(title->mergeConfirmation(), nullptr);
  EXPECT_EQ(title->mergeConfirmation()->text().toStdString(), "Merge this work with “" + auditName + "”?");
  EXPECT_EQ(count("SELECT COUNT(*) FROM streams WHERE status = 'active'"), 2) << "nothing merged yet";
  for (QAbstractButton* button : title->mergeConfirmation()->buttons())
    if (button->text() == "Merge") button->click();
  settle();
  EXPECT_EQ(count("SELECT COUNT(*) FROM pins WHERE kind = 'merge'"), 1);
  EXPECT_EQ(
      count("SELECT COUNT(*) FROM streams WHERE anchor_key IN ('ledger', 'audit') AND status = 'active'"), 1);

  // The page of the surviving stream offers the undo of the merge.
  detail = page->detailPage();
  ASSERT_FALSE(detail->mergeHistory()->undoButtons().empty());
  detail->mergeHistory()->undoButtons().front()->click();
  settle();
  EXPECT_EQ(
      count("SELECT COUNT(*) FROM streams WHERE anchor_key IN ('ledger', 'audit') AND status = 'active'"), 2);
}

}  // namespace
}  // namespace orlune
