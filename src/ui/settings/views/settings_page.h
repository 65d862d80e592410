#pragma once

#include <QWidget>
#include <functional>
#include <map>

#include "ui/shell/history_selection_store.h"
#include "ui/shell/settings_section.h"
#include "ui/theme/views/live_theme.h"

class QScrollArea;

namespace orlune {

class SurfaceShadowCache;

// The Settings page of the main window: the page of the section the
// selection store holds, in a vertical scroll area, inset 20 across, 123 at
// the top (level with the rail) and 32 at the bottom. Each section's page is
// built by its builder when the section is chosen and dropped when another
// is, so every page starts at its top. A section without a builder shows an
// empty page. Main thread only.
class SettingsPage : public QWidget {
  Q_OBJECT

 public:
  using SectionBuilder = std::function<QWidget*(QWidget* parent)>;
  static constexpr int kInsetX = 20;
  static constexpr int kInsetTop = 123;
  static constexpr int kInsetBottom = 32;

  SettingsPage(LiveTheme& theme, HistorySelectionStore& selection,
               std::map<SettingsSection::Body, SectionBuilder> builders, QWidget* parent = nullptr);
  ~SettingsPage() override;

  SettingsSection::Body shownSection() const { return shown_; }
  QScrollArea* scrollArea() const { return scroll_; }
  QWidget* sectionPage() const { return page_; }

 private:
  void showSection(SettingsSection::Body body);

  LiveTheme& theme_;
  HistorySelectionStore& selection_;
  std::map<SettingsSection::Body, SectionBuilder> builders_;
  QScrollArea* scroll_;
  QWidget* page_ = nullptr;
  SettingsSection::Body shown_ = SettingsSection::Body::recording;
  HistorySelectionStore::ObserverId observer_ = 0;
};

}  // namespace orlune
