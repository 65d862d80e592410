#include "ui/settings/views/settings_page_builder.h"

#include <memory>

#include "base/serial_executor.h"
#include "services/login_item/login_item_service.h"
#include "settings/appearance_store.h"
#include "settings/settings_store.h"
#include "settings/working_schedule_texts.h"
#include "ui/settings/settings_write.h"
#include "ui/settings/views/appearance_section_view.h"
#include "ui/settings/views/categories_section_view.h"
#include "ui/settings/views/goals_section_view.h"
#include "ui/settings/views/notifications_section_view.h"
#include "ui/settings/views/personal_work_section_view.h"
#include "ui/settings/views/recording_section_view.h"
#include "ui/settings/views/settings_data_sections.h"

namespace orlune {

SettingsPage* makeSettingsPage(const SettingsPageServices& s,
                               std::map<SettingsSection::Body, SettingsPage::SectionBuilder> sections,
                               QWidget* parent) {
  using Body = SettingsSection::Body;
  const SettingsWrite write = queuedSettingsWrite(s.queue, s.main);
  DatabaseQueue* database = &s.database;
  auto applyPatch = [write, database](const SettingsPatch& patch) {
    // The store's observation brings the stored value back; a failure
    // leaves the control where the user put it.
    write([database, patch] { applySettingsPatch(*database, patch); }, {});
  };
  auto scheduleTexts = std::make_shared<WorkingScheduleTexts>(s.localizer);
  sections[Body::recording] = [s, applyPatch, scheduleTexts](QWidget* parent) -> QWidget* {
    RecordingSectionView::Inputs in{s.theme, s.localizer, *scheduleTexts, s.settings, applyPatch, {}};
    LoginItemService* logins = &s.loginItems;
    in.setLoginItemEnabled = [logins](bool on) { return logins->setEnabled(on); };
    in.loginStatus = s.loginItems.status();
    in.recording = s.recording;
    in.updater = s.updater;
    SettingsStore* store = &s.settings;
    SerialExecutor* queue = &s.queue;
    in.saveSchedule = [store, queue](const WorkingSchedule& schedule, std::optional<std::int64_t> expected,
                                     std::function<void(bool)> done) {
      store->updateScheduleOffMain(
          schedule, expected, [queue](std::function<void()> work) { queue->post(std::move(work)); },
          std::move(done));
    };
    return new RecordingSectionView(std::move(in), parent);
  };
  sections[Body::notifications] = [s, applyPatch](QWidget* parent) -> QWidget* {
    NotificationsSectionView::Inputs in{s.theme, s.localizer, s.settings, applyPatch};
    in.permissions = s.permissions;
    in.notifications = s.notifications;
    return new NotificationsSectionView(std::move(in), parent);
  };
  sections[Body::appearance] = [s, write](QWidget* parent) -> QWidget* {
    return new AppearanceSectionView(s.theme, s.localizer, s.appearance, MetaStore(s.database), write,
                                     parent);
  };
  addSettingsDataSections(s, s.dataSections, sections);
  if (s.designations != nullptr) {
    sections[Body::personalAndWork] = [s, write](QWidget* parent) -> QWidget* {
      return new PersonalWorkSectionView({s.theme, s.localizer, *s.designations, s.queue, write,
                                          s.categoryFiling, s.icons, desktopFolderChooser(), s.logger},
                                         parent);
    };
  }
  if (s.goals != nullptr) {
    sections[Body::goals] = [s, write](QWidget* parent) -> QWidget* {
      return new GoalsSectionView({s.theme, s.localizer, *s.goals, s.queue, s.main, write, s.logger}, parent);
    };
  }
  if (s.uncategorized != nullptr && s.categoryFiling != nullptr) {
    sections[Body::categories] = [s, write](QWidget* parent) -> QWidget* {
      return new CategoriesSectionView({s.theme, s.localizer, *s.uncategorized, *s.categoryFiling, write,
                                        s.icons, s.logger, s.appPathIcon},
                                       parent);
    };
  }
  return new SettingsPage(s.theme, s.selection, std::move(sections), parent);
}

}  // namespace orlune
