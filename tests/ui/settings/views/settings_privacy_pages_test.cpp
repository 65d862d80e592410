// The Permissions, Privacy and Data pages over a migrated database: switches
// under failing writes, the erase and clear confirmations, exclusions, the
// request ledger, retention titles; pictures of each page with its callouts,
// the ledger open and each confirmation, in light and dark (into
// ORLUNE_GRAB_DIR when set, to look at).
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QVBoxLayout>

#include "base/clock_text.h"
#include "privacy_pages_rig.h"
#include "testing/contrast_check.h"
#include "ui/components/views/callout_view.h"
#include "ui/components/views/clamped_text.h"
#include "ui/components/views/theme_button.h"
#include "ui/settings/views/calendar_source_chooser_view.h"
#include "ui/settings/views/settings_form.h"
#include "ui/settings/views/settings_switch.h"

namespace orlune {
namespace {

using namespace testing_settings;

TEST(SettingsPrivacyPagesTest, PermissionStatusWordsAndCalloutsFollowTheMonitor) {
  PrivacyPagesRig rig;
  rig.blocked = true;
  rig.calendarPermission = CalendarPermissionState::denied;
  rig.readPermissions();
  auto page = rig.page(SettingsSection::Body::permissions);
  auto* view = page->findChild<PermissionsSectionView*>();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->accessibilityStatus()->text(), "Not enabled");
  EXPECT_EQ(view->accessibilityStatus()->accessibleName(), "Accessibility: Not enabled");
  EXPECT_TRUE(view->accessibilityCallout()->isVisibleTo(view));
  EXPECT_FALSE(view->calendarStatus()->isVisibleTo(view)) << "the calendar switch is off";
  EXPECT_EQ(view->visibleDividers(), 3);
  view->accessibilityCallout()->findChild<QPushButton*>()->click();
  EXPECT_EQ(rig.accessibilityOpened, 1);

  // Calendar on (stored), folder unreadable: "Can't be read" and its callout.
  rig.db.execute("INSERT OR REPLACE INTO meta (key, value) VALUES ('calendarEnabled', '1')");
  auto again = rig.page(SettingsSection::Body::data);
  again = rig.page(SettingsSection::Body::permissions);
  view = again->findChild<PermissionsSectionView*>();
  ASSERT_TRUE(rig.pumpUntil([&] { return view->calendarSwitch()->isChecked(); }));
  EXPECT_EQ(view->calendarStatus()->text(), "Can't be read");
  EXPECT_TRUE(view->calendarUnreadableCallout()->isVisibleTo(view));
  view->calendarUnreadableCallout()->findChild<QPushButton*>()->click();
  EXPECT_EQ(rig.calendarChooser, 1);

  rig.blocked = false;
  rig.calendarPermission = CalendarPermissionState::granted;
  rig.readPermissions();
  EXPECT_EQ(view->accessibilityStatus()->text(), "Working");
  EXPECT_EQ(view->calendarStatus()->text(), "Working");
  EXPECT_FALSE(view->accessibilityCallout()->isVisibleTo(view));
  EXPECT_FALSE(view->calendarUnreadableCallout()->isVisibleTo(view));
  EXPECT_EQ(view->visibleDividers(), 2);
}

TEST(SettingsPrivacyPagesTest, SwitchesMoveAtOnceGoBackWhenNotStoredAndFallBackWithoutServices) {
  PrivacyPagesRig rig;
  rig.calendarPermission = CalendarPermissionState::notDetermined;
  rig.readPermissions();
  rig.db.execute(
      "INSERT INTO people (id, kind, canonical, display_name, updated_at) VALUES (1, 'person', 'ann', 'Ann', "
      "0)");
  auto page = rig.page(SettingsSection::Body::permissions);
  auto* view = page->findChild<PermissionsSectionView*>();
  ASSERT_TRUE(rig.pumpUntil([&] { return view->calendarSwitch()->isEnabled(); }));

  struct Step {
    bool calendar;
    bool on;
    bool failWrite;
    bool shownAfter;
  };
  const Step steps[] = {
      {true, true, true, false},     // the write fails: back off, and says so
      {true, true, false, true},     // stored: on, and the callout asks for a folder
      {false, true, true, false},    // people: fails
      {false, true, false, true},    // stored
      {false, false, false, false},  // off without a service: flag stored, people emptied
  };
  for (const Step& step : steps) {
    SettingsSwitch* control = step.calendar ? view->calendarSwitch() : view->peopleSwitch();
    if (step.failWrite) rig.refuseMetaWrites(true);
    control->click();
    EXPECT_EQ(control->isChecked(), step.on) << "moves at once";
    EXPECT_FALSE(control->isEnabled()) << "while its write runs";
    rig.pump();
    if (step.failWrite) rig.refuseMetaWrites(false);
    EXPECT_EQ(control->isChecked(), step.shownAfter) << step.calendar << step.on << step.failWrite;
    EXPECT_TRUE(control->isEnabled());
    EXPECT_EQ(view->notSavedNotice()->isVisibleTo(view), step.failWrite);
  }
  EXPECT_EQ(rig.meta("calendarEnabled"), "1");
  EXPECT_EQ(rig.meta("peopleEnabled"), "0");
  EXPECT_EQ(rig.db.count("SELECT COUNT(*) FROM people"), 0);
  EXPECT_EQ(view->calendarStatus()->text(), "Not granted");
  EXPECT_TRUE(view->calendarGrantCallout()->isVisibleTo(view));
  EXPECT_EQ(rig.logged.size(), 2u);

  // People on again: the erase row; without a service its confirmation
  // erases nothing, and Cancel never does.
  view->peopleSwitch()->click();
  rig.pump();
  ASSERT_TRUE(view->eraseRow()->isVisibleTo(view));
  rig.confirmations.answer = false;
  view->eraseButton()->click();
  EXPECT_EQ(rig.confirmations.titles, std::vector<std::string>{"Erase all people data?"});
  EXPECT_TRUE(view->peopleSwitch()->isChecked());
}

TEST(SettingsPrivacyPagesTest, UsageDataIsOptInAndResetDeletesTheID) {
  PrivacyPagesRig rig;
  rig.db.execute("INSERT OR REPLACE INTO meta (key, value) VALUES ('usageInstallID', 'ABC')");
  auto page = rig.page(SettingsSection::Body::privacy);
  auto* view = page->findChild<PrivacySectionView*>();
  ASSERT_TRUE(rig.pumpUntil([&] { return view->usageSwitch()->isEnabled(); }));
  EXPECT_FALSE(view->usageSwitch()->isChecked()) << "absent is off";

  rig.refuseMetaWrites(true);
  view->usageSwitch()->click();
  rig.pump();
  rig.refuseMetaWrites(false);
  EXPECT_FALSE(view->usageSwitch()->isChecked());
  EXPECT_EQ(rig.meta("analyticsEnabled"), "-");
  view->usageSwitch()->click();
  rig.pump();
  EXPECT_TRUE(view->usageSwitch()->isChecked());
  EXPECT_EQ(rig.meta("analyticsEnabled"), "1");
  view->usageSwitch()->click();
  rig.pump();
  EXPECT_EQ(rig.meta("analyticsEnabled"), "0");

  view->resetButton()->click();
  rig.pump();
  EXPECT_EQ(rig.meta("usageInstallID"), "-");
  view->resetButton()->click();  // nothing to delete: still fine
  rig.pump();
  EXPECT_TRUE(rig.logged.empty());
}

// A build without an analytics key counts and sends nothing: the page says
// so and the switch stays off and disabled, whatever was stored.
TEST(SettingsPrivacyPagesTest, WithoutUsageCountsTheSwitchIsOffDisabledAndSaysWhy) {
  PrivacyPagesRig rig;
  rig.db.execute("INSERT OR REPLACE INTO meta (key, value) VALUES ('analyticsEnabled', '1')");
  rig.sections->usageCountsAvailable = false;
  auto page = rig.page(SettingsSection::Body::privacy);
  auto* view = page->findChild<PrivacySectionView*>();
  rig.pump();
  EXPECT_FALSE(view->usageSwitch()->isEnabled());
  EXPECT_FALSE(view->usageSwitch()->isChecked());
  view->usageSwitch()->click();
  rig.pump();
  EXPECT_EQ(rig.meta("analyticsEnabled"), "1") << "nothing written";
  QStringList texts;
  for (const SettingsField* field : page->findChildren<SettingsField*>()) {
    if (field->descriptionText() != nullptr) texts << field->descriptionText()->text();
  }
  EXPECT_TRUE(
      texts.contains(QStringLiteral("This build of Orlune has no analytics service, so it counts and "
                                    "sends no usage data and this switch stays off.")))
      << texts.join(QStringLiteral(" | ")).toStdString();
  EXPECT_TRUE(texts.contains(QStringLiteral(
      "Nowhere: this build sends no usage data. Every request Orlune does make is in the list below.")));
  EXPECT_FALSE(texts.join(QStringLiteral(" ")).contains(QStringLiteral("Once a day")));
}

TEST(SettingsPrivacyPagesTest, TheLedgerShowsHostsAsPlainTextGroupedByHostAndMinute) {
  PrivacyPagesRig rig;
  auto page = rig.page(SettingsSection::Body::privacy);
  auto* view = page->findChild<PrivacySectionView*>();
  view->toggleRequestLedger();
  rig.pump();
  EXPECT_EQ(view->ledgerButton()->text(), "Hide");
  EXPECT_TRUE(view->ledgerTexts().isEmpty());
  EXPECT_NE(page->findChild<QWidget*>(QStringLiteral("requestLedger")), nullptr);
  view->toggleRequestLedger();
  EXPECT_EQ(view->ledgerButton()->text(), "Show");

  const std::int64_t minute = 1741077000000;  // 08:30 UTC
  for (const auto& [offset, purpose, host] :
       std::vector<std::tuple<int, std::string, std::string>>{{1000, "site-icon", "a.example"},
                                                              {2000, "page-metadata", "a.example"},
                                                              {3000, "page-metadata", "a.example"},
                                                              {61000, "site-icon", "<b>a.example</b>"}}) {
    rig.db.execute("INSERT INTO egress_log (ts, purpose, host, bytes_received) VALUES (" +
                   std::to_string(minute + offset) + ", '" + purpose + "', '" + host + "', 1)");
  }
  view->toggleRequestLedger();
  rig.pump();
  const Calendar zone = Calendar::current();
  auto clock = [&](std::int64_t ms) { return clockTimeText(ms, zone); };
  EXPECT_EQ(view->ledgerTexts(),
            (QStringList{QString::fromStdString("<b>a.example</b>, site-icon, " + clock(minute + 61000)),
                         QString::fromStdString("a.example, site-icon, page-metadata, " + clock(minute))}));
  for (QLabel* label : page->findChildren<QLabel*>()) EXPECT_EQ(label->textFormat(), Qt::PlainText);
}

TEST(SettingsPrivacyPagesTest, ExcludingFromTheSearchStoresItOrShowsThatItWasNot) {
  PrivacyPagesRig rig;
  auto page = rig.page(SettingsSection::Body::privacy);
  auto* view = page->findChild<PrivacySectionView*>();
  rig.pump();
  EXPECT_TRUE(view->resultNames().isEmpty());
  EXPECT_EQ(view->exclusionTexts(), QStringList{});
  view->searchField()->setText(QStringLiteral("  \n"));
  EXPECT_TRUE(view->resultNames().isEmpty());
  view->searchField()->setText(QStringLiteral("TERM"));
  EXPECT_EQ(view->resultNames(), QStringList{QStringLiteral("XTerm")});

  // A failing write adds nothing: not listed, not told to capture.
  rig.refuseMetaWrites(true);
  view->addExcludedApp({"xterm.desktop", "XTerm", "/usr/share/applications/xterm.desktop"});
  rig.refuseMetaWrites(false);
  EXPECT_TRUE(rig.captured.empty());
  EXPECT_TRUE(view->exclusionTexts().isEmpty());
  EXPECT_EQ(view->searchField()->text(), QStringLiteral("TERM"));
  EXPECT_EQ(rig.logged.size(), 1u);

  view->addExcludedApp({"xterm.desktop", "XTerm", "/usr/share/applications/xterm.desktop"});
  view->addExcludedApp({"firefox.desktop", "Firefox", "/usr/share/applications/firefox.desktop"});
  rig.pump();
  EXPECT_EQ(view->searchField()->text(), QString());
  ASSERT_EQ(rig.captured.back(), (std::set<std::string>{"firefox.desktop", "xterm.desktop"}));
  const QStringList rows = view->exclusionTexts();
  ASSERT_EQ(rows.size(), 2);
  EXPECT_TRUE(rows[0].startsWith(QStringLiteral("Firefox · Added Today "))) << rows[0].toStdString();
  EXPECT_TRUE(rows[0].endsWith(QStringLiteral(" · note"))) << "a browser";
  EXPECT_FALSE(rows[1].endsWith(QStringLiteral(" · note"))) << "not a browser";
  view->searchField()->setText(QStringLiteral("e"));
  EXPECT_EQ(view->resultNames(), QStringList{QStringLiteral("Text Editor")})
      << "excluded apps are never offered";
  view->removeExcludedApp("xterm.desktop");
  EXPECT_EQ(view->resultNames(), (QStringList{QStringLiteral("Text Editor"), QStringLiteral("XTerm")}));
  EXPECT_EQ(rig.meta("excludedBundleIDs"), R"(["firefox.desktop"])");
}

// A recorded day `daysAgo` days before today, in the host's zone (the day
// the page counts from).
void recordDayAgo(PrivacyPagesRig& rig, int daysAgo) {
  const std::int64_t now = std::chrono::duration_cast<std::chrono::milliseconds>(
                               std::chrono::system_clock::now().time_since_epoch())
                               .count();
  rig.db.execute(
      "INSERT INTO blocks (start_ts, end_ts, app_name, bundle_id, category, activity_type, day) VALUES (0, "
      "1, "
      "'A', 'a', 'Other', 'app', '" +
      dayKey(now - std::int64_t{daysAgo} * 86'400'000, Calendar::current()) + "')");
}

TEST(SettingsPrivacyPagesTest, RetentionAsksWithTheCountOrTheGenericTitle) {
  PrivacyPagesRig rig;
  for (int daysAgo : {2, 40, 100}) recordDayAgo(rig, daysAgo);
  auto page = rig.page(SettingsSection::Body::data);
  auto* view = page->findChild<DataSectionView*>();
  ASSERT_NE(view, nullptr);
  struct Case {
    RetentionPolicy policy;
    bool failCount;
    bool answer;
    std::vector<std::string> titles;
    std::string stored;
    std::string shown;
  };
  const Case cases[] = {
      {RetentionPolicy::forever, false, false, {}, "0", "Forever"},
      {RetentionPolicy::oneYear, false, false, {}, "365", "1 year"},  // deletes nothing: no question
      {RetentionPolicy::ninetyDays, false, false, {"Delete 1 recorded day?"}, "365", "1 year"},
      {RetentionPolicy::thirtyDays, false, true, {"Delete 2 recorded days?"}, "30", "30 days"},
      // The count cannot be read: it asks all the same, with the generic title.
      {RetentionPolicy::oneYear, true, false, {"Delete older days?"}, "30", "30 days"},
  };
  for (const Case& c : cases) {
    rig.confirmations = {};
    rig.confirmations.answer = c.answer;
    if (c.failCount) rig.db.queue().failStatementAfter(1, SQLITE_IOERR);
    view->requestRetention(c.policy);
    rig.pump();
    rig.db.queue().clearInjectedFailure();
    EXPECT_EQ(rig.confirmations.titles, c.titles) << static_cast<int>(c.policy);
    EXPECT_EQ(rig.meta("retentionDays"), c.stored);
    EXPECT_EQ(view->retentionPicker()->currentText().toStdString(), c.shown);
  }
  EXPECT_EQ(rig.purges.size(), 2u) << "the two stored policies with a cutoff purged";
}

// One retention choice at a time: one made while another is still counted
// is not taken, and the picker keeps showing the one under way.
TEST(SettingsPrivacyPagesTest, ARetentionChoiceWhileAnotherIsUnderWayIsNotTaken) {
  PrivacyPagesRig rig;
  auto page = rig.page(SettingsSection::Body::data);
  auto* view = page->findChild<DataSectionView*>();
  ASSERT_NE(view, nullptr);
  view->requestRetention(RetentionPolicy::thirtyDays);
  view->retentionPicker()->setCurrentIndex(3);  // a second choice, as the list would make it
  view->requestRetention(RetentionPolicy::oneYear);
  EXPECT_EQ(view->retentionPicker()->currentText(), QStringLiteral("30 days"));
  EXPECT_TRUE(view->retentionPicker()->isEnabled());
  rig.pump();
  EXPECT_EQ(rig.meta("retentionDays"), "30");
  EXPECT_EQ(view->retentionPicker()->currentText(), QStringLiteral("30 days"));
  view->requestRetention(RetentionPolicy::oneYear);  // taken once the first is stored
  rig.pump();
  EXPECT_EQ(rig.meta("retentionDays"), "365");
}

// "Keep history for" is a combo box to the keyboard too: under a menu bar,
// as in the History window, Alt+Down opens its list on the stored choice
// with the keyboard in it (never the bar's menu), Return chooses as a click
// does, Escape closes it unchanged, and the keyboard is back on the control.
TEST(SettingsPrivacyPagesTest, AltDownOpensTheKeepHistoryListAsAComboBoxDoes) {
  PrivacyPagesRig rig;
  QWidget window;
  auto* column = new QVBoxLayout(&window);
  column->setContentsMargins(0, 0, 0, 0);
  auto* bar = new QMenuBar(&window);
  bar->setNativeMenuBar(false);
  QMenu* menu = bar->addMenu(QStringLiteral("Orlune"));
  menu->addAction(QStringLiteral("Settings…"));
  column->setMenuBar(bar);
  column->addWidget(rig.page(SettingsSection::Body::data).release());
  window.resize(kHistoryWindowContentSize.width, kHistoryWindowContentSize.height);
  window.show();
  QApplication::setActiveWindow(&window);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  auto* view = window.findChild<DataSectionView*>();
  ASSERT_NE(view, nullptr);
  QComboBox* picker = view->retentionPicker();
  QAbstractItemView* list = picker->view();
  picker->setFocus(Qt::TabFocusReason);
  ASSERT_TRUE(picker->hasFocus());
  QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(picker);
  ASSERT_NE(reader, nullptr);
  EXPECT_EQ(reader->role(), QAccessible::ComboBox);
  EXPECT_EQ(reader->text(QAccessible::Value), QStringLiteral("Forever"));
  ASSERT_EQ(reader->childCount(), 1);
  EXPECT_TRUE(reader->child(0)->state().invisible) << "the list is closed";
  EXPECT_FALSE(reader->state().expanded);

  const auto opened = [&] {
    QTest::keyClick(picker, Qt::Key_Down, Qt::AltModifier);
    return QTest::qWaitFor([&] { return list->isVisible(); }, 2000);
  };
  for (const bool choose : {true, false}) {
    SCOPED_TRACE(choose ? "Return" : "Escape");
    ASSERT_TRUE(opened());
    EXPECT_EQ(QApplication::activePopupWidget(), list->window());
    EXPECT_TRUE(list->hasFocus());
    EXPECT_EQ(list->currentIndex().row(), picker->currentIndex());
    EXPECT_FALSE(reader->child(0)->state().invisible);
    EXPECT_TRUE(reader->state().expandable);
    EXPECT_TRUE(reader->state().expanded);
    EXPECT_EQ(bar->activeAction(), nullptr);
    EXPECT_FALSE(menu->isVisible());
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, choose ? Qt::Key_Return : Qt::Key_Escape);
    rig.pump();
    EXPECT_FALSE(list->isVisible());
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    // The offscreen platform leaves the closed list's window active, where a
    // desktop gives the page's window back: the keyboard goes to the window's
    // focus, which is still the picker (a picker disabled while the choice
    // was written had handed it on to "Clear all data…").
    QApplication::setActiveWindow(&window);
    EXPECT_EQ(window.focusWidget(), picker);
    EXPECT_TRUE(picker->hasFocus());
    EXPECT_EQ(bar->activeAction(), nullptr);
    EXPECT_FALSE(bar->hasFocus());
    // Down from Forever is 30 days; Escape keeps it.
    EXPECT_EQ(rig.meta("retentionDays"), "30");
    EXPECT_EQ(picker->currentText(), QStringLiteral("30 days"));
    EXPECT_EQ(reader->text(QAccessible::Value), QStringLiteral("30 days"));
    EXPECT_FALSE(reader->state().expanded);
  }
  EXPECT_TRUE(rig.confirmations.titles.empty()) << "30 days deletes no recorded day here";
}

TEST(SettingsPrivacyPagesTest, ClearAllShowsThatItRunsAndNeverShowsAFailureAsSuccess) {
  PrivacyPagesRig rig;
  std::function<void(ClearAllStatus)> finish;
  rig.sections->clearAllData = [&](std::function<void(ClearAllStatus)> done) { finish = std::move(done); };
  auto page = rig.page(SettingsSection::Body::data);
  auto* view = page->findChild<DataSectionView*>();
  EXPECT_FALSE(view->zoneText().isEmpty());

  rig.confirmations.answer = false;
  view->clearButton()->click();
  EXPECT_EQ(rig.confirmations.titles, std::vector<std::string>{"Clear all journal data?"});
  EXPECT_FALSE(finish) << "Cancel clears nothing";

  rig.confirmations.answer = true;
  struct Case {
    ClearAllStatus outcome;
    QString shown;
  };
  const Case cases[] = {
      {ClearAllStatus::refused, "Another cleanup is running, so nothing was cleared. Try again in a moment."},
      {ClearAllStatus::failed, "Clearing failed, so your data was kept. Try again."},
      {ClearAllStatus::cleared, "All data was cleared."},
  };
  for (const Case& c : cases) {
    view->clearButton()->click();
    ASSERT_TRUE(finish);
    EXPECT_EQ(view->clearStatusText(), "Clearing all data…");
    EXPECT_FALSE(view->clearButton()->isEnabled());
    std::exchange(finish, nullptr)(c.outcome);
    EXPECT_EQ(view->clearStatusText(), c.shown);
    EXPECT_TRUE(view->clearButton()->isEnabled());
  }

  rig.sections->clearAllData = nullptr;
  auto without = rig.page(SettingsSection::Body::data);
  view = without->findChild<DataSectionView*>();
  view->clearButton()->click();
  EXPECT_EQ(view->clearStatusText(), "Clearing is not available right now, so nothing was cleared.");
}

TEST(SettingsPrivacyPagesTest, ConfirmationsPutTheDestructiveButtonFirstAndEscapeCancels) {
  PrivacyPagesRig rig;
  SettingsConfirmationDialog dialog(rig.theme_, "Clear all journal data?", "This cannot be undone.",
                                    "Clear data", "Cancel");
  dialog.show();
  QCoreApplication::processEvents();
  EXPECT_LT(dialog.destructiveButton()->x(), dialog.cancelButton()->x());
  EXPECT_TRUE(dialog.cancelButton()->isDefault());
  EXPECT_FALSE(dialog.destructiveButton()->isDefault());
  QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(&dialog, &escape);
  EXPECT_EQ(dialog.result(), QDialog::Rejected);
  EXPECT_FALSE(dialog.isVisible());
}

// Keeps a picture where ORLUNE_GRAB_DIR points, for looking at.
void keepPicture(QWidget& widget, const std::string& name) {
  const char* folder = std::getenv("ORLUNE_GRAB_DIR");
  if (folder == nullptr) return;
  std::filesystem::create_directories(folder);
  widget.grab().save(QString::fromStdString(std::string(folder) + "/" + name + ".png"));
}

TEST(SettingsPrivacyPagesTest, EveryPagePaintsInLightAndDarkWithItsCalloutsLedgerAndDialogs) {
  PrivacyPagesRig rig;
  rig.blocked = true;
  rig.calendarPermission = CalendarPermissionState::notDetermined;
  rig.readPermissions();
  rig.db.execute(
      "INSERT OR REPLACE INTO meta (key, value) VALUES ('calendarEnabled', '1'), ('peopleEnabled', '1'), "
      "('excludedBundleIDs', '[\"firefox.desktop\",\"xterm.desktop\"]')");
  rig.db.execute(
      "INSERT INTO egress_log (ts, purpose, host, bytes_received) VALUES (1741077001000, 'site-icon', "
      "'icons.example.org', 1), (1741077002000, 'page-metadata', 'icons.example.org', 1), (1741077100000, "
      "'usage-counts', 'analytics.example.com', 1)");
  rig.db.execute("INSERT INTO civil_time_eras (zone_id, from_ts, assumed) VALUES ('Asia/Tokyo', 0, 1), ('" +
                 Calendar::current().zoneIdentifier() + "', 1709595000000, 0)");
  rig.recording->reload();
  for (int daysAgo : {2, 40, 100}) recordDayAgo(rig, daysAgo);
  rig.sections->clearAllData = [](std::function<void(ClearAllStatus)> done) {
    done(ClearAllStatus::refused);
  };
  rig.confirmations.answer = false;
  for (const auto theme : {AppearanceTheme::light, AppearanceTheme::dark}) {
    rig.theme_.setStoredTheme(theme);
    const std::string suffix(appearanceThemeText(theme));
    rig.confirmations.look = [&](SettingsConfirmationDialog& dialog) {
      dialog.show();
      QCoreApplication::processEvents();
      std::string name = dialog.title().toStdString();
      for (char& c : name) c = std::isalnum(static_cast<unsigned char>(c)) ? c : '-';
      keepPicture(dialog, "dialog-" + name + "-" + suffix);
      dialog.hide();
    };

    auto permissions = rig.page(SettingsSection::Body::permissions);
    auto* view = permissions->findChild<PermissionsSectionView*>();
    ASSERT_TRUE(rig.pumpUntil([&] { return view->peopleSwitch()->isChecked(); }));
    keepPicture(*permissions, "permissions-notgranted-" + suffix);
    view->eraseButton()->click();
    rig.calendarPermission = CalendarPermissionState::denied;
    rig.readPermissions();
    keepPicture(*permissions, "permissions-denied-" + suffix);
    rig.blocked = false;
    rig.calendarPermission = CalendarPermissionState::granted;
    rig.readPermissions();
    keepPicture(*permissions, "permissions-working-" + suffix);
    rig.blocked = true;
    rig.calendarPermission = CalendarPermissionState::notDetermined;
    rig.readPermissions();

    auto privacy = rig.page(SettingsSection::Body::privacy);
    auto* privacyView = privacy->findChild<PrivacySectionView*>();
    privacyView->searchField()->setText(QStringLiteral("t"));
    rig.pump();
    keepPicture(*privacy, "privacy-search-" + suffix);
    privacyView->searchField()->clear();
    privacyView->toggleRequestLedger();
    rig.pump();
    keepPicture(*privacy, "privacy-ledger-" + suffix);
    privacy->scrollArea()->ensureWidgetVisible(privacyView->ledgerButton());
    keepPicture(*privacy, "privacy-ledger-scrolled-" + suffix);

    auto data = rig.page(SettingsSection::Body::data);
    auto* dataView = data->findChild<DataSectionView*>();
    keepPicture(*data, "data-" + suffix);
    dataView->requestRetention(RetentionPolicy::thirtyDays);
    rig.pump();
    rig.db.queue().failStatementAfter(1, SQLITE_IOERR);
    dataView->requestRetention(RetentionPolicy::ninetyDays);
    rig.pump();
    rig.db.queue().clearInjectedFailure();
    rig.confirmations.answer = true;
    dataView->clearButton()->click();
    rig.confirmations.answer = false;
    keepPicture(*data, "data-refused-" + suffix);
    const QImage image = data->grab().toImage();
    EXPECT_EQ(image.size(), data->size());
  }
  EXPECT_GE(rig.confirmations.titles.size(), 8u);
}

}  // namespace
}  // namespace orlune

namespace orlune {
namespace {

// Every label and button of the Permissions, Privacy and Data pages reads
// at 4.5:1 in both appearances, with and without increased contrast,
// measured on the grabbed pages.
TEST(SettingsPrivacyPagesTest, TextsMeetTheirContrastInEveryAppearance) {
  for (const bool dark : {false, true}) {
    for (const bool increased : {false, true}) {
      PrivacyPagesRig rig;
      rig.theme_.setStoredTheme(dark ? AppearanceTheme::dark : AppearanceTheme::light);
      DesktopAppearance desktop;
      desktop.increasedContrast = increased;
      rig.theme_.setDesktopAppearance(desktop);
      for (const auto body : {SettingsSection::Body::permissions, SettingsSection::Body::privacy,
                              SettingsSection::Body::data}) {
        SCOPED_TRACE(::testing::Message()
                     << "dark " << dark << " increased " << increased << " page " << static_cast<int>(body));
        auto page = rig.page(body);
        const QImage image = page->grab().toImage();
        for (const auto& shortfall : testing::contrastShortfalls(*page, image)) {
          ADD_FAILURE() << shortfall.what.toStdString() << ": "
                        << testing::describeContrast(shortfall.measured).toStdString();
        }
      }
    }
  }
}

// A switch that is off is still seen as a control: its track differs from
// the card around it at 3:1 or more (WCAG's ratio for a control's
// boundary), in both appearances, with and without increased contrast,
// measured on the grabbed page: the track beside the knob against the card
// just left of the switch.
TEST(SettingsPrivacyPagesTest, ASwitchThatIsOffStandsOutFromItsCard) {
  for (const bool dark : {false, true}) {
    for (const bool increased : {false, true}) {
      SCOPED_TRACE(::testing::Message() << "dark " << dark << " increased " << increased);
      PrivacyPagesRig rig;
      rig.theme_.setStoredTheme(dark ? AppearanceTheme::dark : AppearanceTheme::light);
      DesktopAppearance desktop;
      desktop.increasedContrast = increased;
      rig.theme_.setDesktopAppearance(desktop);
      auto page = rig.page(SettingsSection::Body::permissions);
      const QImage image = page->grab().toImage();
      const double ratio = image.devicePixelRatio();
      int measured = 0;
      for (const SettingsSwitch* toggle : page->findChildren<SettingsSwitch*>()) {
        if (!toggle->isVisible() || !toggle->isEnabled() || toggle->isChecked()) continue;
        const QRect box = testing::grabRectOf(*page, *toggle, ratio);
        const QPoint middle = box.center();
        // The knob sits at the left when off: the track is seen right of it.
        const QColor track = image.pixelColor(middle.x() + static_cast<int>(8 * ratio), middle.y());
        const QColor card = image.pixelColor(box.left() - static_cast<int>(3 * ratio), middle.y());
        EXPECT_GE(testing::contrastRatio(track, card), 3.0)
            << track.name().toStdString() << " on " << card.name().toStdString();
        ++measured;
      }
      EXPECT_GT(measured, 0);
    }
  }
}

}  // namespace
}  // namespace orlune

namespace orlune {
namespace {

// No page of Settings holds a push button in the desktop style's native
// look beside the app's own: each is a theme button, with a title. The
// segments of a picker (Appearance's Auto, Light, Dark) are checkable and
// drawn as one control in the theme's colours, not push buttons.
TEST(SettingsPrivacyPagesTest, EveryPushButtonIsAThemeButton) {
  PrivacyPagesRig rig;
  int themed = 0;
  for (const auto body :
       {SettingsSection::Body::appearance, SettingsSection::Body::recording, SettingsSection::Body::goals,
        SettingsSection::Body::notifications, SettingsSection::Body::permissions,
        SettingsSection::Body::privacy, SettingsSection::Body::data}) {
    SCOPED_TRACE(::testing::Message() << "page " << static_cast<int>(body));
    auto page = rig.page(body);
    for (const QPushButton* button : page->findChildren<QPushButton*>()) {
      // A button the page keeps hidden until it has an action gets its
      // title when shown.
      if (button->isCheckable() || !button->isVisibleTo(page.get())) continue;
      const auto* theme = qobject_cast<const ThemeButton*>(button);
      EXPECT_NE(theme, nullptr) << "a native button: \"" << button->text().toStdString() << "\"";
      if (theme != nullptr) {
        EXPECT_FALSE(theme->title().isEmpty());
        ++themed;
      }
    }
  }
  EXPECT_GE(themed, 5);  // the pages' buttons were found at all
}

}  // namespace
}  // namespace orlune

namespace orlune {
namespace {

// Reading the desktop's calendars: the calendar row offers them beside a
// calendar folder, lists them to leave some out, and names the service when
// it does not answer, with "Check Again" reading it again.
TEST(SettingsPrivacyPagesTest, TheCalendarRowChoosesTheDesktopsCalendarsOrAFolder) {
  PrivacyPagesRig rig;
  rig.calendarPermission = CalendarPermissionState::denied;
  rig.readPermissions();
  CalendarSourceChooserState state;
  state.desktopInstalled = true;
  state.source = CalendarSourceChoice::desktop;
  state.desktopCalendars = std::vector<DesktopCalendarChoice>{
      {"work", "Work", "Me & Co", "#3465A4", true}, {"birthdays", "Birthdays", "", std::nullopt, false}};
  std::vector<std::string> calls;
  rig.sections->calendarSource = [&] {
    return state.source == CalendarSourceChoice::desktop ? CalendarSourceName::desktop()
                                                         : CalendarSourceName::ofFolder("~/calendars");
  };
  rig.sections->checkCalendarAgain = [&] { calls.push_back("check again"); };
  rig.sections->loadCalendarSources = [&](std::function<void(CalendarSourceChooserState)> done) {
    done(state);
  };
  rig.sections->chooseCalendarSource = [&](CalendarSourceChoice source, std::function<void()> done) {
    calls.push_back(source == CalendarSourceChoice::desktop ? "desktop" : "folder");
    state.source = source;
    done();
  };
  rig.sections->setCalendarCounted = [&](const std::string& calendar, bool counts,
                                         std::function<void()> done) {
    calls.push_back(calendar + (counts ? " counts" : " left out"));
    done();
  };
  rig.db.execute("INSERT OR REPLACE INTO meta (key, value) VALUES ('calendarEnabled', '1')");
  auto page = rig.page(SettingsSection::Body::permissions);
  auto* view = page->findChild<PermissionsSectionView*>();
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(rig.pumpUntil([&] { return view->calendarSwitch()->isChecked(); }));
  CalendarSourceChooserView* chooser = view->calendarSources();
  ASSERT_NE(chooser, nullptr);
  ASSERT_TRUE(chooser->isVisibleTo(view));
  EXPECT_TRUE(chooser->desktopOption()->isChecked());
  ASSERT_EQ(chooser->calendarBoxes().size(), 2u);
  EXPECT_EQ(chooser->calendarBoxes()[0]->text(), QStringLiteral("Work · Me && Co"));
  EXPECT_TRUE(chooser->calendarBoxes()[0]->isChecked());
  EXPECT_FALSE(chooser->calendarBoxes()[1]->isChecked());
  // Unticking stores the choice; the page reads it back, keeping the box.
  auto* work = chooser->calendarBoxes()[0];
  state.desktopCalendars->front().counts = false;
  work->click();
  EXPECT_EQ(calls.back(), "work left out");
  rig.pump();
  ASSERT_EQ(chooser->calendarBoxes().size(), 2u);
  EXPECT_EQ(chooser->calendarBoxes()[0], work);
  EXPECT_FALSE(work->isChecked());

  // The service does not answer: named, and read again on request.
  auto* callout = view->calendarUnreadableCallout()->findChild<CalloutView*>();
  ASSERT_NE(callout, nullptr);
  EXPECT_TRUE(view->calendarUnreadableCallout()->isVisibleTo(view));
  EXPECT_EQ(
      callout->message()->text().toStdString(),
      "Calendar is on, but Orlune can't read your desktop's calendars (Evolution Data Server). No meetings "
      "are being matched until it can. Check that Evolution Data Server is installed and running, or read a "
      "calendar folder instead.");
  auto* button = view->calendarUnreadableCallout()->findChild<QPushButton*>();
  EXPECT_EQ(button->text(), QStringLiteral("Check Again"));
  button->click();
  EXPECT_EQ(calls.back(), "check again");
  for (const auto theme : {AppearanceTheme::light, AppearanceTheme::dark}) {
    rig.theme_.setStoredTheme(theme);
    keepPicture(*page, "permissions-desktop-calendars-" + std::string(appearanceThemeText(theme)));
  }

  // A folder instead: its path, no calendars to tick, and the folder's own remedy.
  chooser->folderOption()->click();
  rig.pump();
  EXPECT_EQ(calls.back(), "folder");
  EXPECT_TRUE(chooser->folderOption()->isChecked());
  EXPECT_TRUE(chooser->calendarBoxes().empty());
  EXPECT_NE(callout->message()->text().toStdString().find("the calendar folder ~/calendars"),
            std::string::npos);
  EXPECT_EQ(button->text(), QStringLiteral("Grant access"));
  button->click();
  EXPECT_EQ(rig.calendarChooser, 1);
  // Its folder button is drawn as the page's other buttons are.
  const auto* chooseFolder = qobject_cast<const ThemeButton*>(chooser->chooseFolderButton());
  ASSERT_NE(chooseFolder, nullptr) << "a native button";
  EXPECT_TRUE(chooseFolder->isVisibleTo(view));
  EXPECT_FALSE(chooseFolder->title().isEmpty());
  EXPECT_EQ(chooseFolder->accessibleName(), chooseFolder->title());
  for (const auto theme : {AppearanceTheme::light, AppearanceTheme::dark}) {
    rig.theme_.setStoredTheme(theme);
    keepPicture(*page, "permissions-calendar-folder-" + std::string(appearanceThemeText(theme)));
  }
}

}  // namespace
}  // namespace orlune
