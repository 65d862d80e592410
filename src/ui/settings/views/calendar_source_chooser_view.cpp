#include "ui/settings/views/calendar_source_chooser_view.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "ui/components/views/theme_button.h"
#include "ui/components/views/theme_control_style.h"
#include "ui/settings/views/settings_status_text.h"
#include "ui/settings/views/settings_text.h"

namespace orlune {

namespace {

// Data shown in a control's label: Qt would read "&" as an accelerator.
QString calendarChoiceLabel(const DesktopCalendarChoice& calendar) {
  std::string text = calendar.title;
  if (!calendar.account.empty() && calendar.account != calendar.title) text += " · " + calendar.account;
  return settingsText(text).replace(QLatin1Char('&'), QStringLiteral("&&"));
}

}  // namespace

CalendarSourceChooserView::CalendarSourceChooserView(LiveTheme& theme, const Localizer& localizer,
                                                     Actions actions, QWidget* parent)
    : QWidget(parent), theme_(theme), localizer_(localizer), actions_(std::move(actions)) {
  setObjectName(QStringLiteral("calendarSourceChooser"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(16, 0, 16, 12);
  column->setSpacing(4);
  const ColorRef secondary = settingsRoleColor(theme_, TextRole::secondary);

  desktop_ = new QRadioButton(this);
  useThemeControlStyle(*desktop_, theme_);
  desktopDetail_ = new SettingsStatusText(theme_, typography::caption, secondary, this);
  desktopDetail_->setWordWrap(true);
  desktopDetail_->setContentsMargins(24, 0, 0, 0);
  column->addWidget(desktop_);
  column->addWidget(desktopDetail_);

  calendarList_ = new QWidget(this);
  calendarRows_ = new QVBoxLayout(calendarList_);
  calendarRows_->setContentsMargins(24, 2, 0, 4);
  calendarRows_->setSpacing(2);
  note_ = new SettingsStatusText(theme_, typography::caption, secondary, calendarList_);
  note_->setWordWrap(true);
  calendarRows_->addWidget(note_);
  column->addWidget(calendarList_);

  folder_ = new QRadioButton(this);
  useThemeControlStyle(*folder_, theme_);
  auto* folderLine = new QHBoxLayout;
  folderLine->setContentsMargins(24, 0, 0, 0);
  folderLine->setSpacing(8);
  folderDetail_ = new SettingsStatusText(theme_, typography::caption, secondary, this);
  folderDetail_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  chooseFolder_ = new ThemeButton(theme_, QString(), ThemeButton::Style::bordered, this);
  chooseFolder_->setAutoDefault(false);
  folderLine->addWidget(folderDetail_, 1);
  folderLine->addWidget(chooseFolder_, 0);
  column->addWidget(folder_);
  column->addLayout(folderLine);
  // Room left over while the list shrinks goes below, not between rows.
  column->addStretch(1);

  auto* group = new QButtonGroup(this);
  group->addButton(desktop_);
  group->addButton(folder_);
  connect(desktop_, &QRadioButton::clicked, this, [this] {
    if (actions_.choose) actions_.choose(CalendarSourceChoice::desktop);
  });
  connect(folder_, &QRadioButton::clicked, this, [this] {
    if (actions_.choose) actions_.choose(CalendarSourceChoice::folder);
  });
  connect(chooseFolder_, &QPushButton::clicked, this, [this] {
    if (actions_.chooseFolder) actions_.chooseFolder();
  });
  setState({});
}

void CalendarSourceChooserView::setState(const CalendarSourceChooserState& state) {
  presentation_ = calendarSourceChooserPresentation(state, localizer_);
  const auto& p = presentation_;
  setAccessibleName(settingsText(p.heading));
  desktop_->setText(settingsText(p.desktopLabel));
  desktop_->setAccessibleDescription(settingsText(p.desktopDetail));
  desktopDetail_->setText(settingsText(p.desktopDetail));
  folder_->setText(settingsText(p.folderLabel));
  folder_->setAccessibleDescription(settingsText(p.folderDetail));
  folderDetail_->setText(settingsText(p.folderDetail));
  chooseFolder_->setTitle(settingsText(p.chooseFolderLabel));
  desktop_->setVisible(p.offersDesktop);
  desktopDetail_->setVisible(p.offersDesktop);
  desktop_->setChecked(p.desktopSelected);
  folder_->setChecked(!p.desktopSelected);

  // The same calendars keep their boxes (and the keyboard's place among
  // them); others are made anew, the old ones going once their signals are
  // done, since a box's own toggle may have brought this state.
  bool same = boxIds_.size() == p.calendars.size();
  for (std::size_t i = 0; same && i < p.calendars.size(); ++i) same = boxIds_[i] == p.calendars[i].identifier;
  if (!same) {
    for (QCheckBox* box : boxes_) {
      box->hide();
      box->deleteLater();
    }
    boxes_.clear();
    boxIds_.clear();
    for (const auto& calendar : p.calendars) {
      auto* box = new QCheckBox(calendarList_);
      useThemeControlStyle(*box, theme_);
      connect(box, &QCheckBox::toggled, this, [this, id = calendar.identifier](bool on) {
        if (actions_.setCounted) actions_.setCounted(id, on);
      });
      calendarRows_->insertWidget(calendarRows_->count() - 1, box);
      boxes_.push_back(box);
      boxIds_.push_back(calendar.identifier);
    }
  }
  for (std::size_t i = 0; i < p.calendars.size(); ++i) {
    const QSignalBlocker quiet(boxes_[i]);
    boxes_[i]->setText(calendarChoiceLabel(p.calendars[i]));
    boxes_[i]->setChecked(p.calendars[i].counts);
  }
  note_->setVisible(p.calendarsNote.has_value());
  if (p.calendarsNote) note_->setText(settingsText(*p.calendarsNote));
  calendarList_->setVisible(p.desktopSelected);
  updateGeometry();
}

}  // namespace orlune
