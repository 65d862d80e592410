#pragma once

#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "base/localization.h"
#include "ui/settings/calendar_source_chooser_model.h"
#include "ui/components/views/theme_button.h"
#include "ui/theme/views/live_theme.h"

class QButtonGroup;
class QCheckBox;
class QPushButton;
class QRadioButton;
class QVBoxLayout;

namespace orlune {

class SettingsStatusText;

// The calendar row's choice of where the calendars are read from: the
// desktop's calendars (offered where their service is installed), each with
// a box to leave it out, or a calendar folder, chosen in the desktop's
// folder chooser. Shows the state it is given; the choices go to the
// actions, which store them and give a new state. Main thread only.
class CalendarSourceChooserView : public QWidget {
  Q_OBJECT

 public:
  struct Actions {
    std::function<void(CalendarSourceChoice source)> choose;
    std::function<void()> chooseFolder;
    std::function<void(const std::string& calendar, bool counts)> setCounted;
  };

  CalendarSourceChooserView(LiveTheme& theme, const Localizer& localizer, Actions actions,
                            QWidget* parent = nullptr);

  void setState(const CalendarSourceChooserState& state);
  const CalendarSourceChooserPresentation& presentation() const { return presentation_; }

  QRadioButton* desktopOption() const { return desktop_; }
  QRadioButton* folderOption() const { return folder_; }
  QPushButton* chooseFolderButton() const { return chooseFolder_; }
  const std::vector<QCheckBox*>& calendarBoxes() const { return boxes_; }
  SettingsStatusText* note() const { return note_; }

 private:
  LiveTheme& theme_;
  const Localizer& localizer_;
  Actions actions_;
  CalendarSourceChooserPresentation presentation_;
  QRadioButton* desktop_ = nullptr;
  SettingsStatusText* desktopDetail_ = nullptr;
  QRadioButton* folder_ = nullptr;
  SettingsStatusText* folderDetail_ = nullptr;
  ThemeButton* chooseFolder_ = nullptr;
  QWidget* calendarList_ = nullptr;
  QVBoxLayout* calendarRows_ = nullptr;
  std::vector<QCheckBox*> boxes_;
  std::vector<std::string> boxIds_;
  SettingsStatusText* note_ = nullptr;
};

}  // namespace orlune
