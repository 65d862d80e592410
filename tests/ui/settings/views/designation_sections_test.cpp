// The Personal and work, Goals and Categories pages over real stores on a
// migrated database: lists, search, designation and category choices,
// folders, goals and the filing of uncategorized items; pictures of each
// in light and dark into ORLUNE_GRAB_DIR when set, to look at.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSlider>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "designation_pages_rig.h"
#include "settings/appearance.h"
#include "ui/settings/category_choices.h"
#include "ui/settings/views/categories_section_view.h"
#include "ui/settings/views/designation_controls.h"
#include "ui/settings/views/goals_section_view.h"
#include "ui/settings/views/personal_work_section_view.h"
#include "ui/settings/views/settings_slider_row.h"
#include "ui/settings/views/settings_switch.h"
#include "ui/shell/history_window_rules.h"
#include "ui/shell/navigation_rail_model.h"
#include "ui/theme/views/live_theme.h"
#include "ui/theme/views/qt_theme.h"

namespace orlune {
namespace {

using testing_settings::DesignationRig;

const QSize kDesignationPageSize{kHistoryWindowContentSize.width - NavigationRailMetrics::width,
                                 kHistoryWindowContentSize.height};

void keepDesignationPage(QWidget& widget, const std::string& name) {
  const char* folder = std::getenv("ORLUNE_GRAB_DIR");
  if (folder == nullptr) return;
  std::filesystem::create_directories(folder);
  widget.grab().save(QString::fromStdString(std::string(folder) + "/" + name + ".png"));
}

std::unique_ptr<PersonalWorkSectionView> personalWorkPage(DesignationRig& rig) {
  PersonalWorkSectionView::Inputs in{rig.theme, rig.localizer, rig.designations,
                                     rig.queue, rig.write,     &rig.filing};
  in.chooseFolders = [&rig](QWidget*, const QString&, const QString& accept,
                            std::function<void(QStringList)> done) {
    EXPECT_EQ(accept, QStringLiteral("Add"));
    done(rig.chosenFolders);
  };
  auto page = std::make_unique<PersonalWorkSectionView>(std::move(in));
  page->resize(kDesignationPageSize);
  return page;
}

std::vector<QString> rowNames(const PersonalWorkSectionView& page) {
  std::vector<QString> names;
  for (auto* row : page.rows()) names.push_back(row->accessibleName());
  return names;
}

// The rows of one kind (the browser of the sites is listed as an app too).
std::vector<DesignationCandidateRow*> rowsOf(const PersonalWorkSectionView& page,
                                             DesignationOverrides::Kind kind) {
  std::vector<DesignationCandidateRow*> out;
  for (auto* row : page.rows()) {
    if (row->candidate().kind == kind) out.push_back(row);
  }
  return out;
}

TEST(DesignationSectionsTest, PersonalWorkListsSearchAndExpand) {
  DesignationRig rig;
  for (int i = 0; i < 10; ++i) {
    rig.block(20 - i, "Firefox", "org.mozilla.firefox", "site" + std::to_string(i) + ".example", "News");
  }
  rig.block(3, "Files", "org.gnome.Nautilus", std::nullopt, "System");
  auto page = personalWorkPage(rig);
  page->show();
  rig.pump();
  using Kind = DesignationOverrides::Kind;
  ASSERT_EQ(rowsOf(*page, Kind::site).size(), 8U);
  EXPECT_EQ(page->rows().front()->accessibleName(), QStringLiteral("site0.example, 20m"));
  ASSERT_EQ(page->showAllButtons().size(), 1U);
  EXPECT_EQ(page->showAllButtons()[0]->text(), QStringLiteral("Show all 10"));

  page->searchField()->setText(QStringLiteral("SITE"));
  EXPECT_EQ(rowsOf(*page, Kind::site).size(), 10U);
  EXPECT_TRUE(page->showAllButtons().empty());
  page->searchField()->setText(QStringLiteral("nautilus"));
  EXPECT_EQ(rowNames(*page), (std::vector<QString>{QStringLiteral("Files, 3m")}));
  page->searchField()->setText(QStringLiteral("nothing like it"));
  EXPECT_TRUE(page->rows().empty());
  page->searchField()->clear();
  EXPECT_EQ(rowsOf(*page, Kind::site).size(), 8U);
  page->showAllButtons()[0]->click();
  EXPECT_EQ(rowsOf(*page, Kind::site).size(), 10U);
  EXPECT_TRUE(page->showAllButtons().empty());
}

TEST(DesignationSectionsTest, ADesignationIsStoredThenShownAndAutomaticDeletesIt) {
  DesignationRig rig;
  rig.block(30, "Firefox", "org.mozilla.firefox", "shop.example", "Shopping");
  auto page = personalWorkPage(rig);
  page->show();
  rig.pump();
  const auto site = [&] { return rowsOf(*page, DesignationOverrides::Kind::site); };
  ASSERT_EQ(site().size(), 1U);
  DesignationMenu* menu = site()[0]->designationMenu();
  EXPECT_EQ(menu->currentLabel(), QStringLiteral("Automatic"));
  menu->menu()->actions().at(1)->trigger();  // Work
  rig.pump();
  EXPECT_EQ(
      rig.count("SELECT COUNT(*) FROM designation_overrides WHERE kind = 'site' AND key = 'shop.example' "
                "AND designation = 'work'"),
      1);
  ASSERT_EQ(site().size(), 1U);
  EXPECT_EQ(site()[0]->designationMenu()->currentLabel(), QStringLiteral("Work"));
  site()[0]->designationMenu()->menu()->actions().at(0)->trigger();  // Automatic
  rig.pump();
  EXPECT_EQ(rig.count("SELECT COUNT(*) FROM designation_overrides"), 0);
  EXPECT_EQ(site()[0]->designationMenu()->currentLabel(), QStringLiteral("Automatic"));
}

TEST(DesignationSectionsTest, ACategoryChoiceFilesTheSiteAndShowsOnItsRow) {
  DesignationRig rig;
  rig.block(30, "Firefox", "org.mozilla.firefox", "shop.example", "Shopping");
  rig.block(5, "Firefox", "org.mozilla.firefox", "shop.example", "Shopping", "Meeting");
  auto page = personalWorkPage(rig);
  page->show();
  rig.pump();
  CategoryMenu* category = rowsOf(*page, DesignationOverrides::Kind::site)[0]->categoryMenu();
  ASSERT_NE(category, nullptr);
  EXPECT_EQ(category->currentLabel(), QStringLiteral("Shopping"));
  EXPECT_EQ(category->menu()->actions().size(), 29);
  category->menu()->actions().at(static_cast<int>(*categoryChoiceIndex("Travel")))->trigger();
  rig.pump();
  EXPECT_EQ(rig.count("SELECT COUNT(*) FROM blocks WHERE category = 'Travel'"), 1);
  EXPECT_EQ(rig.count("SELECT COUNT(*) FROM blocks WHERE category = 'Shopping'"), 1);  // the meeting block
  EXPECT_EQ(rowsOf(*page, DesignationOverrides::Kind::site)[0]->categoryMenu()->currentLabel(),
            QStringLiteral("Travel"));
}

TEST(DesignationSectionsTest, FoldersAreAddedOneByOneAndRemoved) {
  DesignationRig rig;
  auto page = personalWorkPage(rig);
  page->show();
  rig.pump();
  EXPECT_TRUE(page->folders()->removeButtons().empty());
  rig.chosenFolders = {QStringLiteral("/srv/orlune-test/Taxes"),
                       QStringLiteral("/srv/orlune-test/Taxes/2024"),
                       QStringLiteral("/srv/orlune-test/School")};
  page->folders()->addButton()->click();
  rig.pump();
  EXPECT_EQ(rig.designations.state().overrides.personalFolders,
            (std::vector<std::string>{"/srv/orlune-test/School", "/srv/orlune-test/Taxes"}));
  ASSERT_EQ(page->folders()->removeButtons().size(), 2U);
  page->folders()->removeButtons()[0]->click();
  rig.pump();
  EXPECT_EQ(rig.designations.state().overrides.personalFolders,
            (std::vector<std::string>{"/srv/orlune-test/Taxes"}));
  page->hide();
  EXPECT_FALSE(rig.designations.isStarted());
}

TEST(DesignationSectionsTest, RowsHaveTheirPillsInTabOrderAndACalendarHasNoCategory) {
  DesignationRig rig;
  DesignationCandidateRow site(
      rig.theme, rig.localizer,
      {{DesignationOverrides::Kind::site, "a.example", "", 45'000, "News"}, {}, {}, {}});
  EXPECT_EQ(site.accessibleName(), QStringLiteral("a.example, 45s"));
  ASSERT_NE(site.categoryMenu(), nullptr);
  EXPECT_EQ(site.categoryMenu()->focusPolicy(), Qt::StrongFocus);
  EXPECT_EQ(site.designationMenu()->focusPolicy(), Qt::StrongFocus);
  DesignationCandidateRow calendar(
      rig.theme, rig.localizer,
      {{DesignationOverrides::Kind::calendar, "cal", {}, 0, "News"}, Designation::work, {}, {}});
  EXPECT_EQ(calendar.categoryMenu(), nullptr);
  EXPECT_EQ(calendar.accessibleName(), QStringLiteral("Untitled calendar, Not seen in the last 30 days"));
  EXPECT_EQ(calendar.designationMenu()->currentLabel(), QStringLiteral("Work"));
  DesignationCandidateRow noCategory(rig.theme, rig.localizer,
                                     {{DesignationOverrides::Kind::app, "org.x", "X", 1000, {}}, {}, {}, {}});
  EXPECT_EQ(noCategory.categoryMenu(), nullptr);
  // A category outside the list shows by its name with nothing checked.
  CategoryMenu other(rig.theme, rig.localizer, "Other");
  EXPECT_EQ(other.currentLabel(), QStringLiteral("Other"));
  EXPECT_EQ(other.selected(), -1);
  for (QAction* action : other.menu()->actions()) EXPECT_FALSE(action->isChecked());
}

TEST(DesignationSectionsTest, GoalsTurnOnAndOffAndThePinsFollow) {
  DesignationRig rig;
  ASSERT_TRUE(rig.goals.setMeetingCapGoal(12));
  GoalsSectionView page({rig.theme, rig.localizer, rig.goals, rig.queue, rig.main, rig.write});
  page.resize(kDesignationPageSize);
  page.show();
  EXPECT_FALSE(page.goalSwitch(GoalKind::deepWork)->isEnabled());
  rig.pump();
  ASSERT_TRUE(page.isLoaded());
  EXPECT_FALSE(page.goalSwitch(GoalKind::deepWork)->isChecked());
  EXPECT_FALSE(page.goalSlider(GoalKind::deepWork)->isVisible());
  EXPECT_TRUE(page.goalSwitch(GoalKind::meetingCap)->isChecked());
  EXPECT_EQ(page.goalSlider(GoalKind::meetingCap)->value(), 12);
  keepDesignationPage(page, "goals-mixed");

  page.goalSwitch(GoalKind::deepWork)->click();
  rig.pump();
  EXPECT_EQ(rig.goals.deepWorkGoal(), 4);
  EXPECT_TRUE(page.goalSwitch(GoalKind::deepWork)->isChecked());
  EXPECT_TRUE(page.goalSlider(GoalKind::deepWork)->isVisible());
  page.goalSlider(GoalKind::deepWork)->slider()->setValue(5);  // one step, as a click or key makes it
  const double chosen = page.goalSlider(GoalKind::deepWork)->value();
  ASSERT_NE(chosen, 4);
  rig.pump();
  EXPECT_EQ(rig.goals.deepWorkGoal(), chosen);
  EXPECT_EQ(rig.count("SELECT COUNT(*) FROM pins WHERE kind = 'deepWorkGoal'"), 1);
  page.goalSwitch(GoalKind::deepWork)->click();  // off: every deep-work pin goes, the cap stays
  rig.pump();
  EXPECT_EQ(rig.count("SELECT COUNT(*) FROM pins WHERE kind = 'deepWorkGoal'"), 0);
  EXPECT_EQ(rig.goals.meetingCapGoal(), 12);
  page.goalSwitch(GoalKind::deepWork)->click();  // on again: the slider's last value
  rig.pump();
  EXPECT_EQ(rig.goals.deepWorkGoal(), chosen);
}

TEST(DesignationSectionsTest, FilingAnUncategorizedSiteRefilesItsPastAndTheRowLeaves) {
  DesignationRig rig;
  rig.block(30, "Firefox", "org.mozilla.firefox", "recipes.example", "Other");
  rig.block(10, "Firefox", "org.mozilla.firefox", "recipes.example", "Communication", "Meeting");
  rig.block(5, "Tool", "org.example.tool", std::nullopt, "Other");
  rig.uncategorized.startObserving();
  rig.pump();
  CategoriesSectionView page({rig.theme, rig.localizer, rig.uncategorized, rig.filing, rig.write});
  page.resize(kDesignationPageSize);
  page.show();
  rig.pump();
  ASSERT_EQ(page.rows().size(), 2U);
  ControlPill* pill = page.rows()[0]->menu();
  EXPECT_EQ(pill->currentLabel(), QStringLiteral("Choose category"));
  pill->menu()->actions().at(static_cast<int>(*categoryChoiceIndex("Personal")))->trigger();
  rig.pump();
  EXPECT_EQ(rig.count("SELECT COUNT(*) FROM blocks WHERE site_domain = 'recipes.example' AND category = "
                      "'Personal'"),
            1);
  EXPECT_EQ(
      rig.count("SELECT COUNT(*) FROM blocks WHERE work_type = 'Meeting' AND category = 'Communication'"), 1);
  EXPECT_TRUE(rig.db.text("SELECT value FROM meta WHERE key = 'categoryOverrides'")
                  .value_or("")
                  .find("recipes.example") != std::string::npos);
  rig.pumpUntil([&] { return page.rows().size() == 1; });
  ASSERT_EQ(page.rows().size(), 1U);
  EXPECT_EQ(page.rows()[0]->accessibleName(), QStringLiteral("Tool, 5m"));
}

TEST(DesignationSectionsTest, PagesPaintInLightAndDark) {
  for (const auto look : {AppearanceTheme::light, AppearanceTheme::dark}) {
    DesignationRig rig;
    rig.theme.setStoredTheme(look);
    const std::string suffix = look == AppearanceTheme::light ? "light" : "dark";
    {
      auto page = personalWorkPage(rig);
      page->show();
      rig.pump();
      keepDesignationPage(*page, "personal-work-empty-" + suffix);
    }
    const char* sites[] = {"github.com",     "docs.qt.io",     "news.ycombinator.com", "shop.example",
                           "bank.example",   "wikipedia.org",  "youtube.com",          "mail.example",
                           "travel.example", "recipes.example"};
    int minutes = 240;
    for (const char* site : sites) rig.block(minutes -= 20, "Firefox", "org.mozilla.firefox", site, "News");
    rig.block(50, "Files", "org.gnome.Nautilus", std::nullopt, "System");
    rig.block(25, "Tool", "org.example.tool", std::nullopt, "Other");
    rig.block(12, "Firefox", "org.mozilla.firefox", "odd.example", "Other");
    rig.designations.setDesignation(Designation::personal, DesignationOverrides::Kind::calendar,
                                    "family-cal");
    rig.designations.setDesignation(Designation::work, DesignationOverrides::Kind::site, "github.com");
    const std::string home = QDir::homePath().toStdString();
    rig.db.queue().write([&](Connection& c) {
      DesignationStore::addPersonalFolder(home + "/Documents/Taxes", c);
      DesignationStore::addPersonalFolder("/srv/archive/very/long/path/to/the/school/records/of/every/year",
                                          c);
    });
    {
      auto page = personalWorkPage(rig);
      page->show();
      rig.pump();
      keepDesignationPage(*page, "personal-work-collapsed-" + suffix);
      page->showAllButtons()[0]->click();
      QCoreApplication::processEvents();
      keepDesignationPage(*page, "personal-work-expanded-" + suffix);
      page->searchField()->setText(QStringLiteral("EXAMPLE"));
      QCoreApplication::processEvents();
      keepDesignationPage(*page, "personal-work-search-" + suffix);
    }
    for (const bool on : {false, true}) {
      if (on) {
        rig.goals.setDeepWorkGoal(5);
        rig.goals.setMeetingCapGoal(15);
      }
      GoalsSectionView page({rig.theme, rig.localizer, rig.goals, rig.queue, rig.main, rig.write});
      page.resize(kDesignationPageSize);
      page.show();
      rig.pump();
      keepDesignationPage(page, std::string("goals-") + (on ? "on-" : "off-") + suffix);
    }
    {
      rig.uncategorized.startObserving();
      rig.pump();
      CategoriesSectionView page({rig.theme, rig.localizer, rig.uncategorized, rig.filing, rig.write});
      page.resize(kDesignationPageSize);
      page.show();
      rig.pump();
      EXPECT_EQ(page.rows().size(), 2U);
      keepDesignationPage(page, "categories-items-" + suffix);
    }
    {
      DesignationRig empty;
      empty.theme.setStoredTheme(look);
      empty.uncategorized.startObserving();
      empty.pump();
      CategoriesSectionView page(
          {empty.theme, empty.localizer, empty.uncategorized, empty.filing, empty.write});
      page.resize(kDesignationPageSize);
      page.show();
      empty.pump();
      EXPECT_TRUE(page.showsEmptyState());
      keepDesignationPage(page, "categories-empty-" + suffix);
    }
  }
}

}  // namespace
}  // namespace orlune
