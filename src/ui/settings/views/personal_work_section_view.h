#pragma once

#include <QWidget>
#include <memory>
#include <set>

#include "base/localization.h"
#include "model/streams/designation_store.h"
#include "ui/settings/personal_work_lists.h"
#include "ui/settings/settings_write.h"
#include "ui/settings/views/folder_chooser.h"
#include "ui/theme/views/live_theme.h"

class QLineEdit;
class QVBoxLayout;

namespace orlune {

class CandidateCategoryFiling;
class DesignationCandidateRow;
class ItemIconSource;
class Logger;
class PersonalFoldersField;
class SerialExecutor;

// The Personal and work page: a search over the sites, applications and
// calendars of the last 30 days (and everything already designated), their
// designation and category pills, and the personal folders. Showing the
// page starts the store with its reads on the database queue; hiding it
// stops the store. Every choice is written on the queue; the page shows
// what the store holds, so a failed write changes nothing on screen.
class PersonalWorkSectionView : public QWidget {
  Q_OBJECT

 public:
  struct Inputs {
    LiveTheme& theme;
    const Localizer& localizer;
    DesignationStore& store;
    SerialExecutor& queue;
    SettingsWrite write;
    CandidateCategoryFiling* filing = nullptr;  // none: rows offer no category pill
    ItemIconSource* icons = nullptr;
    FolderChooser chooseFolders;
    const Logger* logger = nullptr;
  };

  PersonalWorkSectionView(Inputs inputs, QWidget* parent = nullptr);
  ~PersonalWorkSectionView() override;

  QLineEdit* searchField() const { return search_; }
  PersonalFoldersField* folders() const { return folders_; }
  // The rows shown, in order.
  const std::vector<DesignationCandidateRow*>& rows() const { return rows_; }
  // The "Show all" buttons shown, in the lists' order.
  const std::vector<QAbstractButton*>& showAllButtons() const { return showAll_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void follow();
  void rebuildLists();
  void chooseDesignation(const DesignationCandidate& candidate, std::optional<Designation> designation);
  void chooseCategory(const DesignationCandidate& candidate, const std::string& category);
  void addFolders();

  Inputs in_;
  std::shared_ptr<PersonalWorkSectionView*> self_;
  QLineEdit* search_ = nullptr;
  QWidget* lists_ = nullptr;
  QVBoxLayout* listsLayout_ = nullptr;
  PersonalFoldersField* folders_ = nullptr;
  std::vector<DesignationCandidateRow*> rows_;
  std::vector<QAbstractButton*> showAll_;
  std::set<DesignationOverrides::Kind> expanded_;
  std::vector<DesignationCandidate> indexed_;
  CandidateSearchIndex index_;
  DesignationOverrides shownOverrides_;
  DesignationStore::ObserverId observer_ = 0;
};

}  // namespace orlune
