// The Settings page over real stores on a migrated database: sections,
// slider commits, the login switch, the schedule editor, appearance and
// notification switches; pictures of each section in light and dark (into
// ORLUNE_GRAB_DIR when set, to look at).
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QTest>
#include <QVBoxLayout>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "base/calendar.h"
#include "base/main_executor.h"
#include "base/manual_clock.h"
#include "base/serial_executor.h"
#include "database/sql/connection.h"
#include "services/login_item/login_item_service.h"
#include "settings/appearance_store.h"
#include "settings/settings_store.h"
#include "settings_stores_rig.h"
#include "testing/database/migrated_test_database.h"
#include "testing/qt_test_application.h"
#include "ui/settings/views/appearance_section_view.h"
#include "ui/settings/views/notifications_section_view.h"
#include "ui/settings/views/recording_section_view.h"
#include "ui/settings/views/settings_page_builder.h"
#include "ui/settings/views/settings_slider_row.h"
#include "ui/settings/views/settings_switch.h"
#include "ui/settings/views/working_schedule_editor_view.h"
#include "ui/shell/history_selection_store.h"
#include "ui/shell/history_window_rules.h"
#include "ui/shell/navigation_rail_model.h"
#include "ui/theme/views/live_theme.h"
#include "ui/theme/views/qt_theme.h"

namespace orlune {
namespace {

class FakeLoginItem final : public LoginItemControlling {
 public:
  LoginItemStatus status() const override { return status_; }
  void registerLoginItem() override {
    ++calls;
    if (refuses) throw LoginItemError("refused");
    status_ = LoginItemStatus::enabled;
  }
  void unregisterLoginItem() override {
    ++calls;
    if (refuses) throw LoginItemError("refused");
    status_ = LoginItemStatus::notRegistered;
  }
  LoginItemStatus status_ = LoginItemStatus::notRegistered;
  bool refuses = false;
  int calls = 0;
};

struct SettingsRig : testing_settings::SettingsStoresRig<FakeLoginItem> {
  SettingsRig() : SettingsStoresRig("settings-test") {
    testing::qtTestApplication();
    settings.startObserving();
    pump();
  }

  SettingsPageServices services() {
    return SettingsPageServices{theme_, localizer,  selection, settings, appearance,
                                logins, db.queue(), queue,     main};
  }
};

// A key pressed and released on a widget, as the keyboard sends it.
void keyClick(QWidget* widget, Qt::Key key) {
  const QString text = key == Qt::Key_Space ? QStringLiteral(" ") : QString();
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
  QApplication::sendEvent(widget, &press);
  QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
  QApplication::sendEvent(widget, &release);
}

void chooseSection(HistorySelectionStore& selection, SettingsSection::Body body) {
  selection.setSettingsSection(SettingsSection::of(body));
}

TEST(SettingsPageTest, ShowsTheChosenSectionFromItsTopAndEmptyPagesForLaterSections) {
  SettingsRig rig;
  chooseSection(rig.selection, SettingsSection::Body::recording);
  std::unique_ptr<SettingsPage> page(makeSettingsPage(rig.services()));
  page->resize(900, 300);
  page->show();
  EXPECT_EQ(page->shownSection(), SettingsSection::Body::recording);
  ASSERT_NE(page->findChild<RecordingSectionView*>(), nullptr);
  QCoreApplication::processEvents();
  page->scrollArea()->verticalScrollBar()->setValue(page->scrollArea()->verticalScrollBar()->maximum());
  ASSERT_GT(page->scrollArea()->verticalScrollBar()->value(), 0);

  chooseSection(rig.selection, SettingsSection::Body::appearance);
  EXPECT_NE(page->findChild<AppearanceSectionView*>(), nullptr);
  EXPECT_EQ(page->findChild<RecordingSectionView*>(), nullptr);
  EXPECT_EQ(page->scrollArea()->verticalScrollBar()->value(), 0);
  chooseSection(rig.selection, SettingsSection::Body::recording);
  QCoreApplication::processEvents();
  EXPECT_EQ(page->scrollArea()->verticalScrollBar()->value(), 0);

  chooseSection(rig.selection, SettingsSection::Body::goals);
  EXPECT_EQ(page->shownSection(), SettingsSection::Body::goals);
  EXPECT_EQ(page->sectionPage(), nullptr);
}

TEST(SettingsPageTest, AReleasedSliderWritesOnceAndShowsTheStoredValue) {
  SettingsRig rig;
  WorkingScheduleTexts texts(rig.localizer);
  int writes = 0;
  std::vector<SettingsPatch> patches;
  auto applyPatch = [&](const SettingsPatch& patch) {
    ++writes;
    patches.push_back(patch);
    rig.db.queue().write([&](Connection& db) { (void)patch.apply(db, Calendar::utc(), {}); });
  };
  RecordingSectionView view{{rig.theme_, rig.localizer, texts, rig.settings, applyPatch, {}}};
  QSlider* slider = view.awayAfter()->slider();
  EXPECT_EQ(view.awayAfter()->valueText(), "5m");
  // A drag: the text follows, nothing is written until the release.
  slider->setSliderDown(true);
  for (int i = 5; i < 20; ++i) slider->setValue(i);
  EXPECT_EQ(view.awayAfter()->valueText(), "20m");
  EXPECT_EQ(writes, 0);
  slider->setSliderDown(false);  // the release
  EXPECT_EQ(writes, 1);
  ASSERT_TRUE(rig.pumpUntil([&] { return rig.settings.settings().idleMinutes == 20; }));
  EXPECT_EQ(rig.meta("idleMinutes"), "20");
  EXPECT_EQ(patches.back().mergeSeconds, std::nullopt);
  // A keyboard step commits once.
  view.ignoreSwitches()->slider()->setFocus();
  keyClick(view.ignoreSwitches()->slider(), Qt::Key_Right);
  EXPECT_EQ(writes, 2);
  ASSERT_TRUE(rig.pumpUntil([&] { return rig.settings.settings().mergeSeconds == 25; }));
  // Holding the mouse on the groove steps until the release: one write.
  QSlider* merge = view.ignoreSwitches()->slider();
  merge->resize(140, 20);
  const QPointF end(135, 10);
  QMouseEvent press(QEvent::MouseButtonPress, end, merge->mapToGlobal(end), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QApplication::sendEvent(merge, &press);
  for (int i = 0; i < 3; ++i) {
    merge->triggerAction(QAbstractSlider::SliderPageStepAdd);  // the held press repeating
  }
  EXPECT_EQ(writes, 2);
  QMouseEvent release(QEvent::MouseButtonRelease, end, merge->mapToGlobal(end), Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  QApplication::sendEvent(merge, &release);
  QCoreApplication::processEvents();
  EXPECT_EQ(writes, 3);
  ASSERT_TRUE(rig.pumpUntil([&] { return rig.settings.settings().mergeSeconds > 25; }));
  // A value stored elsewhere moves the slider.
  rig.db.execute("INSERT OR REPLACE INTO meta (key, value) VALUES ('idleMinutes', '99')");
  ASSERT_TRUE(rig.pumpUntil([&] { return view.awayAfter()->valueText() == "30m"; }));
  EXPECT_EQ(writes, 3);
}

TEST(SettingsPageTest, TheLoginSwitchFollowsTheLoginItemAndReturnsWhenRefused) {
  SettingsRig rig;
  WorkingScheduleTexts texts(rig.localizer);
  RecordingSectionView::Inputs in{rig.theme_, rig.localizer, texts, rig.settings, {}, {}};
  in.setLoginItemEnabled = [&](bool on) { return rig.logins.setEnabled(on); };
  in.loginStatus = LoginItemStatus::requiresApproval;
  RecordingSectionView view(std::move(in));
  EXPECT_TRUE(view.loginSwitch()->isChecked());
  EXPECT_EQ(view.recordingOffRow()->isVisibleTo(&view), false) << "no controller, no row";
  EXPECT_EQ(view.updatesSwitch(), nullptr) << "no updater, no updates row";
  keyClick(view.loginSwitch(), Qt::Key_Space);
  EXPECT_FALSE(view.loginSwitch()->isChecked());
  EXPECT_EQ(view.loginStatus(), LoginItemStatus::notRegistered);
  rig.loginItem.refuses = true;
  view.loginSwitch()->click();
  EXPECT_FALSE(view.loginSwitch()->isChecked());
  EXPECT_EQ(rig.loginItem.calls, 2);
  EXPECT_EQ(view.loginSwitch()->accessibleName(), "Start at login");
  EXPECT_EQ(view.loginSwitch()->accessibleDescription(), "Keep tracking automatically after you log in.");
  QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(view.loginSwitch());
  ASSERT_NE(accessible, nullptr);
  EXPECT_TRUE(accessible->state().checkable);
}

TEST(SettingsPageTest, TheScheduleEditorValidatesAndSavesATickedDay) {
  SettingsRig rig;
  WorkingScheduleTexts texts(rig.localizer);
  RecordingSectionView::Inputs in{rig.theme_, rig.localizer, texts, rig.settings, {}, {}};
  SettingsStore* store = &rig.settings;
  SerialExecutor* queue = &rig.queue;
  in.saveSchedule = [store, queue](const WorkingSchedule& schedule, std::optional<std::int64_t> expected,
                                   std::function<void(bool)> done) {
    store->updateScheduleOffMain(
        schedule, expected, [queue](std::function<void()> work) { queue->post(std::move(work)); },
        std::move(done));
  };
  RecordingSectionView view(std::move(in));
  view.show();
  WorkingScheduleEditorView& editor = *view.scheduleEditor();
  EXPECT_TRUE(editor.editButton()->isVisible());
  editor.editButton()->click();
  EXPECT_FALSE(editor.editButton()->isVisible());
  for (const auto day : kAllISOWeekdays) {
    if (editor.dayBox(day)->isChecked()) editor.dayBox(day)->click();
  }
  EXPECT_TRUE(editor.validationLabel()->isVisible());
  EXPECT_EQ(editor.validationLabel()->text(), "Choose at least one working day.");
  EXPECT_FALSE(editor.saveButton()->isEnabled());
  keyClick(editor.dayBox(ISOWeekday::saturday), Qt::Key_Space);
  EXPECT_FALSE(editor.validationLabel()->isVisible());
  EXPECT_EQ(editor.startPicker(ISOWeekday::saturday)->currentText(), "9:00 AM");
  EXPECT_EQ(editor.endPicker(ISOWeekday::saturday)->currentText(), "5:00 PM");
  editor.saveButton()->click();
  ASSERT_TRUE(rig.pumpUntil([&] { return !editor.model().isEditing(); }));
  EXPECT_EQ(rig.settings.settings().workingSchedule.source, WorkingScheduleState::Source::userDefined);
  EXPECT_EQ(rig.settings.settings().workingSchedule.schedule.ranges.size(), 1u);
  EXPECT_NE(rig.meta("workingSchedule").find("\"weekday\":6"), std::string::npos)
      << rig.meta("workingSchedule");
  EXPECT_TRUE(editor.editButton()->isVisible());
}

// The rows appear when editing starts; Tab still reaches them right after
// the schedule's place in the page, before what the page made after it.
TEST(SettingsPageTest, TheScheduleRowsComeInTabOrderWhereTheEditorStands) {
  SettingsRig rig;
  WorkingScheduleTexts texts(rig.localizer);
  QWidget window;
  auto* column = new QVBoxLayout(&window);
  auto* before = new QPushButton(QStringLiteral("Before"), &window);
  column->addWidget(before);
  auto* editor = new WorkingScheduleEditorView(rig.theme_, rig.localizer, texts, rig.settings, {}, &window);
  column->addWidget(editor);
  auto* after = new QPushButton(QStringLiteral("After"), &window);
  column->addWidget(after);
  window.show();
  QApplication::setActiveWindow(&window);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  editor->editButton()->click();
  ASSERT_TRUE(editor->model().isEditing());
  before->setFocus(Qt::TabFocusReason);
  std::vector<QWidget*> reached;
  for (int step = 0; step < 60 && QApplication::focusWidget() != after; ++step) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    reached.push_back(QApplication::focusWidget());
  }
  ASSERT_FALSE(reached.empty());
  EXPECT_EQ(reached.back(), after);
  ASSERT_GE(reached.size(), 2u);
  EXPECT_EQ(reached.front(), editor->dayBox(ISOWeekday::monday));
  EXPECT_EQ(reached[reached.size() - 2], editor->cancelButton());
  EXPECT_NE(std::find(reached.begin(), reached.end(), editor->saveButton()), reached.end());
}

TEST(SettingsPageTest, AppearanceIsStoredThenShownAndTheSwatchesAreOneRadioGroup) {
  SettingsRig rig;
  AppearanceSectionView view(rig.theme_, rig.localizer, rig.appearance, MetaStore(rig.db.queue()),
                             queuedSettingsWrite(rig.queue, rig.main));
  view.themeButton(AppearanceTheme::dark)->click();
  EXPECT_FALSE(view.themeButton(AppearanceTheme::dark)->isChecked()) << "moves once stored";
  ASSERT_TRUE(rig.pumpUntil([&] { return view.themeButton(AppearanceTheme::dark)->isChecked(); }));
  EXPECT_EQ(rig.meta("appearanceTheme"), "dark");
  EXPECT_EQ(rig.theme_.storedTheme(), AppearanceTheme::dark);
  view.swatch(HighlightColor::berry)->click();
  ASSERT_TRUE(rig.pumpUntil([&] { return rig.appearance.highlightColor() == HighlightColor::berry; }));
  EXPECT_EQ(rig.meta("highlightColor"), "berry");
  EXPECT_TRUE(view.swatch(HighlightColor::berry)->isChecked());
  EXPECT_FALSE(view.swatch(HighlightColor::coraBlue)->isChecked());
  QAccessibleInterface* swatch = QAccessible::queryAccessibleInterface(view.swatch(HighlightColor::berry));
  ASSERT_NE(swatch, nullptr);
  EXPECT_EQ(swatch->role(), QAccessible::RadioButton);
  EXPECT_EQ(swatch->text(QAccessible::Name), "Berry");
}

TEST(SettingsPageTest, NotificationSwitchesWaitForAKnownPermission) {
  SettingsRig rig;
  NotificationsSectionView view({rig.theme_, rig.localizer, rig.settings, {}});
  EXPECT_FALSE(view.recapSwitch()->isEnabled());
  EXPECT_FALSE(view.recapSwitch()->isChecked());
  EXPECT_FALSE(view.deniedCallout()->isVisibleTo(&view));
  EXPECT_EQ(view.nudgesSwitch()->accessibleName(), "Focus nudges");
}

// Keeps a picture where ORLUNE_GRAB_DIR points, for looking at.
void keep(QWidget& widget, const std::string& name) {
  const char* folder = std::getenv("ORLUNE_GRAB_DIR");
  if (folder == nullptr) return;
  std::filesystem::create_directories(folder);
  widget.grab().save(QString::fromStdString(std::string(folder) + "/" + name + ".png"));
}

TEST(SettingsPageTest, EverySectionPaintsInLightAndDarkAtTheWindowsSizes) {
  SettingsRig rig;
  const QSize sizes[] = {
      {kHistoryWindowContentSize.width - NavigationRailMetrics::width, kHistoryWindowContentSize.height},
      {kHistoryWindowMinimumSize.width - NavigationRailMetrics::width, kHistoryWindowMinimumSize.height}};
  for (const auto theme : {AppearanceTheme::light, AppearanceTheme::dark}) {
    rig.theme_.setStoredTheme(theme);
    for (const QSize& size : sizes) {
      const std::string suffix = std::string(appearanceThemeText(theme)) + "-" + std::to_string(size.width());
      for (const auto body : {SettingsSection::Body::recording, SettingsSection::Body::notifications,
                              SettingsSection::Body::appearance}) {
        chooseSection(rig.selection, body);
        std::unique_ptr<SettingsPage> page(makeSettingsPage(rig.services()));
        page->resize(size);
        page->show();
        QCoreApplication::processEvents();
        const QImage image = page->grab().toImage();
        EXPECT_EQ(image.size(), size);
        keep(*page, std::string(rawValue(body)) + "-" + suffix);
        if (body == SettingsSection::Body::recording) {
          auto* editor = page->findChild<WorkingScheduleEditorView*>();
          editor->editButton()->click();
          editor->endPicker(ISOWeekday::monday)->setCurrentIndex(0);
          Q_EMIT editor->endPicker(ISOWeekday::monday)->activated(0);
          QCoreApplication::processEvents();
          keep(*page, "recording-editing-" + suffix);
        }
        if (body == SettingsSection::Body::notifications) {
          auto* view = page->findChild<NotificationsSectionView*>();
          view->deniedCallout()->show();
          view->focusCallout()->show();
          QCoreApplication::processEvents();
          keep(*page, "notifications-callouts-" + suffix);
        }
      }
    }
  }
}

}  // namespace
}  // namespace orlune
