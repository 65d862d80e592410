// The stream page: its load states, the item log as one painted list with
// its keyboard paths, removals and merge undos through the editing value,
// the title editor's suggestions and merge confirmation; grabbed light and
// dark at the main window's default and minimum page sizes (into
// ORLUNE_GRAB_DIR when set).

#include "ui/work/views/work_stream_detail_page.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

#include "testing/qt_test_application.h"
#include "ui/components/views/control_pill.h"
#include "ui/components/views/item_icon_source.h"
#include "ui/settings/views/designation_menu.h"
#include "ui/shell/history_window_rules.h"
#include "ui/shell/home_view_rules.h"
#include "ui/theme/views/live_theme.h"
#include "ui/theme/views/qt_theme.h"
#include "ui/work/stream_editing_fake.h"
#include "ui/work/views/stream_inline_text.h"
#include "ui/work/views/stream_item_log_view.h"
#include "ui/work/views/stream_merge_history_view.h"
#include "ui/work/views/stream_summary_field.h"
#include "ui/work/views/stream_title_field.h"
#include "ui/work/work_period_control_model.h"

namespace orlune {
namespace {

using testing::FakeStreamEditing;

void keepStreamGrab(const QImage& image, const QString& name) {
  const char* folder = std::getenv("ORLUNE_GRAB_DIR");
  if (folder == nullptr || *folder == '\0') return;
  QDir().mkpath(QString::fromLocal8Bit(folder));
  image.save(QDir(QString::fromLocal8Bit(folder)).filePath(name + QStringLiteral(".png")));
}

struct StreamPageSize {
  const char* name;
  int width;
  int height;
};
constexpr StreamPageSize kStreamPageSizes[] = {
    {"default", kHistoryWindowContentSize.width - HomeViewMetrics::railWidth,
     kHistoryWindowContentSize.height},
    {"minimum", kHistoryWindowMinimumSize.width - HomeViewMetrics::railWidth,
     kHistoryWindowMinimumSize.height},
};

constexpr std::int64_t kStream = 7;

// A stream with `count` items, the first two with page titles inside them,
// one merge that can be undone and one undone.
WorkStreamDetailPage::Data streamData(int count) {
  WorkStreamDetailPage::Data data;
  StreamSummary stream;
  stream.id = kStream;
  stream.anchorKey = "repo:ledger";
  stream.name = "Ledger <b>rewrite</b>";
  stream.summaryOverride = "Moving the ledger onto the new storage";
  data.stream = stream;
  for (int i = 1; i <= count; ++i) {
    data.facts.itemMs[i] = 1000LL * 60 * (count - i + 1) + (i == count ? -59'500 : 0);
    data.facts.totalMs += data.facts.itemMs[i];
  }
  data.facts.itemTitleMs[1] = {{"Storage plan", 600'000}, {"Ledger schema", 300'000}};
  data.facts.itemTitleMs[2] = {{"Migration notes", 60'000}, {"Item 2", 30'000}};
  data.mergeHistory = {{31, "repo:ledger", "repo:ledger-old", 1709596800000, true, true},
                       {30, "repo:ledger", "repo:scratch", 1709250000000, false, true}};
  data.everyStream["repo:ledger-old"].name = "Old ledger";
  data.period = StreamRosterPeriod::twoWeeks;
  data.hasLoaded = true;
  return data;
}

std::vector<StreamMember> members(int count) {
  std::vector<StreamMember> out;
  for (int i = 1; i <= count; ++i) out.push_back({i, "Item " + std::to_string(i), "doc"});
  return out;
}

struct StreamPageRig {
  QApplication& app = testing::qtTestApplication();
  QtTheme qtTheme;
  LiveTheme theme{qtTheme};
  Localizer english;
  ItemIconSource icons{[](const std::string&) { return QPixmap(); }, {}};
  FakeStreamEditing fake;
  std::vector<StreamMember> memberList = members(40);
  bool membersFail = false;
  int memberReads = 0;
  std::vector<std::int64_t> opened;
  std::vector<StreamRosterPeriod> periods;
  std::unique_ptr<WorkStreamDetailPage> page;

  explicit StreamPageRig(bool enabled = true) {
    fake.candidateList = {{8, "Ledger cleanup"}, {9, "Ledger audit"}, {10, "Design review"}};
    WorkStreamDetailPage::Actions actions;
    actions.openThing = [this](std::int64_t thing) { opened.push_back(thing); };
    actions.selectPeriod = [this](StreamRosterPeriod p) { periods.push_back(p); };
    page = std::make_unique<WorkStreamDetailPage>(
        theme, english, fake.value(enabled),
        [this](std::int64_t, std::function<void(const std::vector<StreamMember>&, bool)> done) {
          ++memberReads;
          done(membersFail ? std::vector<StreamMember>{} : memberList, membersFail);
        },
        &icons, actions);
    page->resize(900, 800);
  }
  std::vector<std::string> rowTexts() {
    std::vector<std::string> out;
    for (const auto& row : page->itemLog()->rows()) {
      std::string text = row.entry.member.label;
      if (row.removal) text += " (removed)";
      out.push_back(text);
    }
    return out;
  }
  void selectRow(int row) {
    QListView* list = page->itemLog()->list();
    list->setCurrentIndex(list->model()->index(row, 0));
    list->setFocus();
  }
};

TEST(WorkStreamDetailPageTest, LoadStatesAndAFailedMemberRead) {
  StreamPageRig rig;
  WorkStreamDetailPage::Data loading;
  loading.stream = streamData(1).stream;
  rig.page->setData(loading);
  EXPECT_EQ(rig.page->bodyText()->text(), "Loading activity…");
  EXPECT_FALSE(rig.page->periodPill()->isHidden());
  loading.loadFailed = true;
  rig.page->setData(loading);
  EXPECT_EQ(rig.page->bodyText()->text(), "Activity could not be loaded.");

  rig.membersFail = true;
  rig.page->setData(streamData(3));
  EXPECT_TRUE(rig.page->membersFailed());
  EXPECT_EQ(rig.page->itemLog()->emptyText()->text(), "Activity could not be loaded.");
  EXPECT_TRUE(rig.page->itemLog()->list()->isHidden());
}

TEST(WorkStreamDetailPageTest, PeriodPillAsksOnceAndFollowsTheStore) {
  StreamPageRig rig;
  rig.page->setData(streamData(2));
  const int month = workPeriodIndex(StreamRosterPeriod::month);
  Q_EMIT rig.page->periodPill()->chosen(
      workPeriodIndex(StreamRosterPeriod::twoWeeks));  // the period in force
  EXPECT_TRUE(rig.periods.empty());
  Q_EMIT rig.page->periodPill()->chosen(month);
  EXPECT_EQ(rig.periods, std::vector<StreamRosterPeriod>{StreamRosterPeriod::month});
  auto data = streamData(2);
  data.period = StreamRosterPeriod::month;
  rig.page->setData(data);
  EXPECT_EQ(rig.page->periodPill()->selected(), month);
  EXPECT_EQ(rig.periods.size(), 1u);
}

TEST(WorkStreamDetailPageTest, ItemLogSortsExpandsAndOpensFromTheKeyboard) {
  StreamPageRig rig;
  rig.memberList = members(4);
  rig.page->setData(streamData(4));
  rig.page->show();
  EXPECT_EQ(rig.rowTexts(), (std::vector<std::string>{"Item 1", "Item 2", "Item 3", "Item 4"}));
  EXPECT_EQ(rig.page->itemLog()->heading(WorkItemLogColumn::time)->accessibleName(), "Sort by Time");
  EXPECT_TRUE(rig.page->itemLog()->heading(WorkItemLogColumn::time)->isChecked());
  rig.page->itemLog()->heading(WorkItemLogColumn::time)->click();
  EXPECT_EQ(rig.rowTexts().front(), "Item 4");
  rig.page->itemLog()->heading(WorkItemLogColumn::name)->click();
  EXPECT_EQ(rig.rowTexts().front(), "Item 1");
  EXPECT_TRUE(rig.page->itemLog()->rows().front().showsDisclosure);

  rig.selectRow(0);
  QTest::keyClick(rig.page->itemLog()->list(), Qt::Key_Right);
  EXPECT_TRUE(rig.page->expandedItems().contains(1));
  EXPECT_EQ(rig.page->itemLog()->rows().front().pages.size(), 2u);
  QTest::keyClick(rig.page->itemLog()->list(), Qt::Key_Return);
  EXPECT_EQ(rig.opened, std::vector<std::int64_t>{1});
  // Another period forgets unfolded rows and removals; the sort stays.
  auto data = streamData(4);
  data.period = StreamRosterPeriod::month;
  rig.page->setData(data);
  EXPECT_TRUE(rig.page->expandedItems().empty());
  EXPECT_EQ(rig.page->sort().column, WorkItemLogColumn::name);
}

// The page scrolls, not the list: the row the keyboard moves to comes into
// the page's view, and a click on a row half in view leaves the page still.
TEST(WorkStreamDetailPageTest, TheKeyboardsRowScrollsIntoViewAndAClickLeavesThePageStill) {
  StreamPageRig rig;
  rig.memberList = members(120);
  rig.page->setData(streamData(120));
  rig.page->resize(900, 500);
  rig.page->show();
  QListView* list = rig.page->itemLog()->list();
  QScrollArea* scroll = rig.page->scrollArea();
  const auto inPage = [&](int row) {
    const QRect rect = list->visualRect(list->model()->index(row, 0));
    return QRect(list->viewport()->mapTo(scroll->viewport(), rect.topLeft()), rect.size());
  };
  const auto currentInView = [&] {
    return scroll->viewport()->rect().contains(inPage(list->currentIndex().row()));
  };
  rig.selectRow(0);
  struct Step {
    Qt::Key key;
    int presses;
  };
  for (const Step step : {Step{Qt::Key_Down, 60}, Step{Qt::Key_Up, 25}, Step{Qt::Key_End, 1},
                          Step{Qt::Key_Home, 1}, Step{Qt::Key_PageDown, 1}}) {
    for (int i = 0; i < step.presses; ++i) {
      QTest::keyClick(list, step.key);
      ASSERT_TRUE(currentInView()) << "key " << step.key << ", press " << i + 1 << ": row "
                                   << list->currentIndex().row() << " out of view";
    }
  }
  EXPECT_GT(list->currentIndex().row(), 0);

  QTest::keyClick(list, Qt::Key_Home);
  int cut = -1;  // the row the page's bottom edge cuts through
  for (int row = 0; row < list->model()->rowCount() && cut < 0; ++row) {
    const QRect rect = inPage(row);
    if (rect.top() < scroll->viewport()->height() && rect.bottom() >= scroll->viewport()->height()) cut = row;
  }
  ASSERT_GE(cut, 0);
  const int before = scroll->verticalScrollBar()->value();
  const QRect rect = list->visualRect(list->model()->index(cut, 0));
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(rect.left() + 2, rect.top() + 1));
  EXPECT_EQ(list->currentIndex().row(), cut);
  EXPECT_EQ(scroll->verticalScrollBar()->value(), before) << "a click does not scroll the page";
}

TEST(WorkStreamDetailPageTest, RemovesOnceUndoesOnceAndKeepsTheRemovedRowListed) {
  StreamPageRig rig;
  rig.memberList = members(3);
  rig.page->setData(streamData(3));
  rig.page->show();
  rig.selectRow(1);
  QTest::keyClick(rig.page->itemLog()->list(), Qt::Key_Delete);
  QTest::keyClick(rig.page->itemLog()->list(), Qt::Key_Delete);
  EXPECT_EQ(rig.fake.calls, std::vector<std::string>{"remove thing 2 from 7"});
  EXPECT_TRUE(rig.page->progressText()->isVisibleTo(rig.page.get()));
  FakeStreamEditing::answer(rig.fake.removeAnswers, std::optional<std::int64_t>(55));
  // The stream is read again without the item: it stays listed, removed.
  rig.memberList = {{1, "Item 1", "doc"}, {3, "Item 3", "doc"}};
  auto data = streamData(3);
  data.facts.itemMs.erase(2);
  rig.page->setData(data);
  EXPECT_EQ(rig.rowTexts(), (std::vector<std::string>{"Item 1", "Item 2 (removed)", "Item 3"}));
  EXPECT_FALSE(rig.page->progressText()->isVisibleTo(rig.page.get()));

  // While the merge undo runs, no Undo can be used.
  rig.page->mergeHistory()->undoButtons().front()->click();
  EXPECT_FALSE(rig.page->mergeHistory()->undoButtons().front()->isEnabled());
  rig.selectRow(1);
  QTest::keyClick(rig.page->itemLog()->list(), Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(rig.fake.restoreAnswers.size(), 0u);
  FakeStreamEditing::answer(rig.fake.unmergeAnswers, StreamUndoOutcome::failed);
  EXPECT_TRUE(rig.page->mergeHistory()->undoButtons().front()->isEnabled());

  rig.selectRow(1);
  QTest::keyClick(rig.page->itemLog()->list(), Qt::Key_Z, Qt::ControlModifier);
  QTest::keyClick(rig.page->itemLog()->list(), Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(rig.fake.calls.back(), "restore 55");
  EXPECT_EQ(rig.fake.restoreAnswers.size(), 1u);
  FakeStreamEditing::answer(rig.fake.restoreAnswers, StreamUndoOutcome::stale);
  EXPECT_EQ(rig.page->removals().items.at(2).state, RemovedWorkItem::State::nothingToUndo);
}

TEST(WorkStreamDetailPageTest, ScreenReadersReachEachRowAndItsRemoveAndUndoActions) {
  StreamPageRig rig;
  rig.memberList = members(3);
  rig.page->setData(streamData(3));
  rig.page->show();
  QAccessibleInterface* list = QAccessible::queryAccessibleInterface(rig.page->itemLog()->list());
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->role(), QAccessible::List);
  ASSERT_EQ(list->childCount(), 3);
  QAccessibleInterface* row = list->child(1);
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(list->indexOfChild(row), 1);
  EXPECT_EQ(row->role(), QAccessible::ListItem);
  EXPECT_TRUE(row->text(QAccessible::Name).startsWith(QStringLiteral("Item 2, ")))
      << row->text(QAccessible::Name).toStdString();
  EXPECT_EQ(row->parent(), list);
  const QRect listRect = list->rect();
  EXPECT_TRUE(listRect.contains(row->rect())) << "the row lies within its list";
  QAccessibleActionInterface* actions = row->actionInterface();
  ASSERT_NE(actions, nullptr);
  const QString remove = QStringLiteral("Remove from this stream");
  EXPECT_TRUE(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
  EXPECT_TRUE(actions->actionNames().contains(remove));
  EXPECT_EQ(actions->keyBindingsForAction(remove), QStringList{QStringLiteral("Delete")});
  EXPECT_FALSE(actions->actionNames().contains(QStringLiteral("Undo removing Item 2")));

  // The action removes once, as Delete does.
  actions->doAction(remove);
  actions->doAction(remove);
  EXPECT_EQ(rig.fake.calls, std::vector<std::string>{"remove thing 2 from 7"});
  FakeStreamEditing::answer(rig.fake.removeAnswers, std::optional<std::int64_t>(55));
  rig.memberList = {{1, "Item 1", "doc"}, {3, "Item 3", "doc"}};
  auto data = streamData(3);
  data.facts.itemMs.erase(2);
  rig.page->setData(data);
  ASSERT_EQ(list->childCount(), 3);
  row = list->child(1);
  EXPECT_TRUE(row->text(QAccessible::Name).startsWith(QStringLiteral("Item 2, Removed")));
  EXPECT_FALSE(row->actionInterface()->actionNames().contains(remove)) << "a removed row has no Remove";
  ASSERT_TRUE(row->actionInterface()->actionNames().contains(QStringLiteral("Undo removing Item 2")));
  row->actionInterface()->doAction(QStringLiteral("Undo removing Item 2"));
  EXPECT_EQ(rig.fake.calls.back(), "restore 55");

  // Press opens the row's item; an action the row does not offer does nothing.
  list->child(0)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  EXPECT_EQ(rig.opened, std::vector<std::int64_t>{1});
  list->child(0)->actionInterface()->doAction(QStringLiteral("Undo removing Item 1"));
  EXPECT_EQ(rig.fake.calls.back(), "restore 55");
}

TEST(WorkStreamDetailPageTest, MergeHistoryNamesStreamsAndNotesAFailedUndo) {
  StreamPageRig rig;
  rig.page->setData(streamData(2));
  EXPECT_EQ(rig.page->mergeHistory()->lineTexts(),
            (QStringList{"Merged with Old ledger", "Merged with repo:scratch"}));
  ASSERT_EQ(rig.page->mergeHistory()->undoButtons().size(), 1u);
  EXPECT_EQ(rig.page->mergeHistory()->undoButtons().front()->accessibleName(), "Undo merge with Old ledger");
  rig.page->mergeHistory()->undoButtons().front()->click();
  EXPECT_EQ(rig.fake.calls.back(), "unmerge 31 repo:ledger-old");
  FakeStreamEditing::answer(rig.fake.unmergeAnswers, StreamUndoOutcome::failed);
  const auto labels = rig.page->mergeHistory()->findChildren<QLabel*>();
  EXPECT_TRUE(std::any_of(labels.begin(), labels.end(),
                          [](QLabel* l) { return l->text() == "Couldn't undo merge. Try again."; }));

  StreamPageRig off(false);
  off.page->setData(streamData(2));
  EXPECT_TRUE(off.page->mergeHistory()->undoButtons().empty());
}

TEST(WorkStreamDetailPageTest, TitleRenamesAndMergesOnlyAfterTheConfirmation) {
  StreamPageRig rig;
  rig.page->setData(streamData(2));
  rig.page->show();
  QApplication::setActiveWindow(rig.page.get());
  StreamTitleField* title = rig.page->titleField();
  EXPECT_EQ(title->closedTitle()->text(), "Ledger <b>rewrite</b>");
  title->closedTitle()->setFocus();
  QTest::keyClick(title->closedTitle(), Qt::Key_Return);
  ASSERT_TRUE(title->editor().isOpen());
  title->field()->setFocus();
  title->field()->selectAll();
  QTest::keyClicks(title->field(), "ledger");
  EXPECT_EQ(title->suggestionList()->count(), 2);
  QTest::keyClick(title->field(), Qt::Key_Down);
  EXPECT_EQ(title->suggestionList()->currentRow(), 0);
  QTest::keyClick(title->field(), Qt::Key_Return);
  QMessageBox* box = title->mergeConfirmation();
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->text(), "Merge this work with “Ledger audit”?");
  EXPECT_EQ(box->textFormat(), Qt::PlainText);
  box->reject();  // Escape, or the dialog dismissed
  QApplication::processEvents();
  EXPECT_EQ(title->mergeConfirmation(), nullptr);
  EXPECT_TRUE(title->editor().isOpen());
  EXPECT_EQ(rig.fake.calls, std::vector<std::string>{"candidates 7"});

  title->editor().chooseSuggestion(1);
  ASSERT_NE(title->mergeConfirmation(), nullptr);
  title->mergeConfirmation()->button(QMessageBox::StandardButton::NoButton);
  for (QAbstractButton* button : title->mergeConfirmation()->buttons()) {
    if (button->text() == "Merge") button->click();
  }
  QApplication::processEvents();
  EXPECT_EQ(rig.fake.calls.back(), "merge 7 into 8");
  EXPECT_TRUE(rig.page->progressText()->isVisibleTo(rig.page.get()));
  FakeStreamEditing::answer(rig.fake.mergeAnswers, false);
  EXPECT_TRUE(title->editor().isOpen()) << "a failed merge keeps the editor";
  EXPECT_FALSE(title->feedbackIcon()->isHidden());
  EXPECT_EQ(title->feedbackIcon()->accessibleName(), "Title not saved");
}

TEST(WorkStreamDetailPageTest, CountsAsShowsTheStoredDesignationAndSendsEachChoice) {
  struct Case {
    std::optional<std::string> stored;
    std::optional<Designation> shown;
  };
  const Case cases[] = {{"work", Designation::work},
                        {"personal", Designation::personal},
                        {"Work", std::nullopt},
                        {"", std::nullopt},
                        {std::nullopt, std::nullopt}};
  for (const Case& c : cases) {
    StreamPageRig rig;
    auto data = streamData(2);
    data.stream->designation = c.stored;
    rig.page->setData(data);
    EXPECT_EQ(rig.page->countsAs()->selection(), c.shown) << c.stored.value_or("none");
  }
  StreamPageRig rig;
  auto data = streamData(2);
  data.stream->designation = "work";
  rig.page->setData(data);
  Q_EMIT rig.page->countsAs()->chosen(0);  // Automatic
  Q_EMIT rig.page->countsAs()->chosen(2);  // Personal
  EXPECT_EQ(rig.fake.calls, (std::vector<std::string>{"designation 7 none", "designation 7 personal"}));
  EXPECT_EQ(rig.page->countsAs()->selection(), Designation::work) << "until the stream is read again";

  StreamPageRig off(false);
  off.page->setData(streamData(2));
  EXPECT_FALSE(off.page->countsAs()->isEnabled());
}

TEST(WorkStreamDetailPageTest, SummarySavesOnReturnAndEscapeDiscards) {
  StreamPageRig rig;
  rig.page->setData(streamData(2));
  rig.page->show();
  StreamSummaryField* summary = rig.page->summaryField();
  summary->shownText()->click();
  ASSERT_TRUE(summary->editor().isOpen());
  summary->field()->selectAll();
  QTest::keyClicks(summary->field(), "Storage move");
  QTest::keyClick(summary->field(), Qt::Key_Escape);
  EXPECT_FALSE(summary->editor().isOpen());
  summary->shownText()->click();
  summary->field()->selectAll();
  QTest::keyClicks(summary->field(), "Storage move");
  QTest::keyClick(summary->field(), Qt::Key_Return);
  EXPECT_EQ(rig.fake.calls, std::vector<std::string>{"summary 7 [Storage move]"});
  EXPECT_FALSE(summary->editor().isOpen());
}

TEST(WorkStreamDetailPageTest, GrabsInBothAppearancesAtTheWindowSizes) {
  for (const bool dark : {false, true}) {
    for (const StreamPageSize& size : kStreamPageSizes) {
      for (const char* scene : {"log", "title-suggestions"}) {
        StreamPageRig rig;
        rig.theme.setStoredTheme(dark ? AppearanceTheme::dark : AppearanceTheme::light);
        rig.page->setAutoFillBackground(true);
        rig.page->setPalette(rig.theme.palette());
        rig.page->setData(streamData(40));
        rig.page->resize(size.width, size.height);
        rig.page->show();
        if (std::string(scene) == "log") {
          // An expanded row, a removed row and a failed merge undo.
          rig.selectRow(0);
          QTest::keyClick(rig.page->itemLog()->list(), Qt::Key_Right);
          rig.selectRow(3);
          QTest::keyClick(rig.page->itemLog()->list(), Qt::Key_Delete);
          FakeStreamEditing::answer(rig.fake.removeAnswers, std::optional<std::int64_t>(90));
          rig.page->mergeHistory()->undoButtons().front()->click();
          FakeStreamEditing::answer(rig.fake.unmergeAnswers, StreamUndoOutcome::failed);
          rig.page->itemLog()->setHoveredRow(5);
        } else {
          rig.page->titleField()->closedTitle()->click();
          rig.page->titleField()->editor().setDraft("led");
          rig.page->titleField()->editor().moveHighlight(SuggestionKey::down);
        }
        QCoreApplication::processEvents();
        const QImage image = rig.page->grab().toImage();
        EXPECT_EQ(image.width(), size.width);
        keepStreamGrab(image, QStringLiteral("stream-%1-%2-%3")
                                  .arg(QString::fromLatin1(scene), QString::fromLatin1(size.name),
                                       dark ? QStringLiteral("dark") : QStringLiteral("light")));
        if (std::string(scene) == "log") {
          // The whole item log, scrolled to its end.
          rig.page->scrollArea()->ensureWidgetVisible(rig.page->mergeHistory());
          QCoreApplication::processEvents();
          keepStreamGrab(rig.page->grab().toImage(),
                         QStringLiteral("stream-log-end-%1-%2")
                             .arg(QString::fromLatin1(size.name),
                                  dark ? QStringLiteral("dark") : QStringLiteral("light")));
        }
        rig.page->hide();
      }
    }
  }
}

}  // namespace
}  // namespace orlune
