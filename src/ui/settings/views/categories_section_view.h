#pragma once

#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "base/localization.h"
#include "settings/store_observation_hooks.h"
#include "stores/uncategorized_store.h"
#include "ui/settings/settings_write.h"
#include "ui/theme/views/live_theme.h"

class QVBoxLayout;

namespace orlune {

class CandidateCategoryFiling;
class ControlPill;
class ItemIconSource;
class Logger;

// One application or site whose time is filed under "Other": its icon,
// name and time, and the pill "Choose category" with every choosable name.
class UncategorizedItemRow : public QWidget {
  Q_OBJECT

 public:
  UncategorizedItemRow(LiveTheme& theme, const Localizer& localizer, const UncategorizedItem& item,
                       const QPixmap& favicon, const QPixmap& appIcon, QWidget* parent = nullptr);
  ControlPill* menu() const { return menu_; }

 Q_SIGNALS:
  void categoryChosen(const QString& category);

 private:
  ControlPill* menu_;
};

// The Categories page: the store's uncategorized items, or "Nothing to
// Review". A choice files the item for past and future time in one write
// on the queue; the row leaves when the store's next value comes.
class CategoriesSectionView : public QWidget {
  Q_OBJECT

 public:
  struct Inputs {
    LiveTheme& theme;
    const Localizer& localizer;
    UncategorizedStore& store;
    CandidateCategoryFiling& filing;
    SettingsWrite write;
    ItemIconSource* icons = nullptr;
    const Logger* logger = nullptr;
    // An application's icon by its file, when the icon cache has none.
    std::function<QPixmap(const std::string& appPath)> appPathIcon;
  };

  CategoriesSectionView(Inputs inputs, QWidget* parent = nullptr);
  ~CategoriesSectionView() override;

  const std::vector<UncategorizedItemRow*>& rows() const { return rows_; }
  bool showsEmptyState() const;

 private:
  void follow();

  Inputs in_;
  QWidget* content_ = nullptr;
  QVBoxLayout* contentLayout_ = nullptr;
  std::vector<UncategorizedItem> shown_;
  std::vector<UncategorizedItemRow*> rows_;
  bool built_ = false;
  UncategorizedStore::ObserverId observer_ = 0;
};

}  // namespace orlune
