#include "ui/settings/views/permissions_section_view.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/components/views/callout_view.h"
#include "ui/components/views/clamped_text.h"
#include "ui/components/views/theme_button.h"
#include "ui/settings/privacy_page_model.h"
#include "ui/settings/views/settings_confirmation_dialog.h"
#include "ui/settings/views/settings_form.h"
#include "ui/settings/views/settings_status_text.h"
#include "ui/settings/views/settings_switch.h"
#include "ui/settings/views/settings_text.h"

namespace orlune {

namespace {

// A prominent small button of a callout.
QPushButton* calloutButton(LiveTheme& theme, const QString& text, QWidget* parent) {
  auto* button = new ThemeButton(theme, text, ThemeButton::Style::prominent, parent);
  button->setButtonSize(ThemeButton::Size::small);
  return button;
}

// An orange callout padded 16 on every side, with one button.
QWidget* calloutRow(LiveTheme& theme, const QString& text, QPushButton*& button, const QString& buttonText,
                    QWidget* parent) {
  auto* row = new QWidget(parent);
  auto* inset = new QVBoxLayout(row);
  inset->setContentsMargins(16, 16, 16, 16);
  auto* actions = new QWidget;
  auto* actionRow = new QHBoxLayout(actions);
  actionRow->setContentsMargins(0, 0, 0, 0);
  button = calloutButton(theme, buttonText, actions);
  actionRow->addWidget(button);
  actionRow->addStretch(1);
  auto* callout = new CalloutView(theme, CalloutColor::orange, IconGlyph::triangleAlert, text, actions, row);
  callout->setAccessibleName(text);
  inset->addWidget(callout);
  return row;
}

}  // namespace

PermissionsSectionView::PermissionsSectionView(Inputs inputs, QWidget* parent)
    : QWidget(parent),
      in_(std::move(inputs)),
      calendarEnabled_(in_.calendarEnabled),
      peopleEnabled_(in_.peopleEnabled),
      self_(std::make_shared<PermissionsSectionView*>(this)) {
  using namespace permissions_texts;
  const Localizer& l = in_.localizer;
  LiveTheme& theme = in_.theme;
  setObjectName(QStringLiteral("permissionsSection"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* card = new SettingsFieldSet(theme, this);
  layout->addWidget(card);
  auto divider = [&](int index) {
    dividers_[index] = new SettingsDivider(theme, card);
    card->addRow(dividers_[index]);
  };

  accessibilityStatus_ = new SettingsStatusText(theme, typography::body, {ThemeColor::green});
  card->addRow(new SettingsField(theme, settingsText(l.text(kAccessibility)),
                                 settingsText(l.text(kAccessibilityDescription)), accessibilityStatus_,
                                 card));
  divider(0);
  QPushButton* openSettings = nullptr;
  accessibilityCallout_ = calloutRow(theme, settingsText(l.text(kAccessibilityCallout)), openSettings,
                                     settingsText(l.text(kOpenSettings)), card);
  card->addRow(accessibilityCallout_);
  // What the desktop leaves unseen: a callout whose text refresh sets, with
  // a button only where something on this computer switches it on (GNOME's
  // Shell extension).
  frontWindowDivider_ = new SettingsDivider(theme, card);
  card->addRow(frontWindowDivider_);
  frontWindowCallout_ = new QWidget(card);
  {
    auto* inset = new QVBoxLayout(frontWindowCallout_);
    inset->setContentsMargins(16, 16, 16, 16);
    auto* actions = new QWidget;
    auto* actionRow = new QHBoxLayout(actions);
    actionRow->setContentsMargins(0, 0, 0, 0);
    frontWindowButton_ = calloutButton(theme, QString(), actions);
    actionRow->addWidget(frontWindowButton_);
    actionRow->addStretch(1);
    frontWindowCalloutView_ = new CalloutView(theme, CalloutColor::orange, IconGlyph::triangleAlert,
                                              QString(), actions, frontWindowCallout_);
    inset->addWidget(frontWindowCalloutView_);
    QObject::connect(frontWindowButton_, &QPushButton::clicked, this, [this] {
      if (in_.permissions) in_.permissions->setUpFrontWindowReports();
    });
  }
  card->addRow(frontWindowCallout_);
  divider(1);

  auto* calendarControl = new QWidget;
  auto* calendarRow = new QHBoxLayout(calendarControl);
  calendarRow->setContentsMargins(0, 0, 0, 0);
  calendarRow->setSpacing(8);
  calendarStatus_ = new SettingsStatusText(theme, typography::body, {ThemeColor::green}, calendarControl);
  calendarSwitch_ = new SettingsSwitch(theme, calendarControl);
  calendarSwitch_->setAccessibleName(settingsText(l.text(kCalendar)));
  calendarRow->addWidget(calendarStatus_, 0, Qt::AlignVCenter);
  calendarRow->addWidget(calendarSwitch_, 0, Qt::AlignVCenter);
  card->addRow(new SettingsField(theme, settingsText(l.text(kCalendar)),
                                 settingsText(l.text(kCalendarDescription)), calendarControl, card));
  if (in_.loadCalendarSources) {
    auto weak = std::weak_ptr<PermissionsSectionView*>(self_);
    auto reload = [weak] {
      auto self = weak.lock();
      if (self && *self != nullptr) (*self)->reloadCalendarSources();
    };
    CalendarSourceChooserView::Actions sources;
    sources.choose = [this, reload](CalendarSourceChoice source) {
      if (in_.chooseCalendarSource) in_.chooseCalendarSource(source, reload);
    };
    sources.chooseFolder = [this, reload] {
      if (in_.chooseCalendarFolder) in_.chooseCalendarFolder(reload);
    };
    sources.setCounted = [this, reload](const std::string& calendar, bool counts) {
      if (in_.setCalendarCounted) in_.setCalendarCounted(calendar, counts, reload);
    };
    calendarSources_ = new CalendarSourceChooserView(theme, l, std::move(sources), card);
    card->addRow(calendarSources_);
  }
  divider(2);
  QPushButton* grant = nullptr;
  calendarGrantCallout_ = calloutRow(theme, settingsText(kCalendarNotChosenCallout), grant,
                                     settingsText(l.text(kGrantAccess)), card);
  card->addRow(calendarGrantCallout_);
  calendarUnreadableCallout_ =
      calloutRow(theme, QString(), calendarUnreadableButton_, settingsText(l.text(kGrantAccess)), card);
  card->addRow(calendarUnreadableCallout_);
  divider(3);

  peopleSwitch_ = new SettingsSwitch(theme);
  card->addRow(new SettingsField(theme, settingsText(l.text(kPeople)),
                                 settingsText(l.text(kPeopleDescription)), peopleSwitch_, card));
  divider(4);
  eraseButton_ = new ThemeButton(theme, settingsText(l.text(kEraseButton)));
  eraseRow_ = new SettingsField(theme, settingsText(l.text(kErasePeople)),
                                settingsText(l.text(kErasePeopleDescription)), eraseButton_, card);
  card->addRow(eraseRow_);
  auto* notSaved = new ClampedText(theme, typography::body, TextRole::secondary, 1000, card);
  notSaved->setText(settingsText(l.text(privacy_texts::kNotSaved)));
  notSaved_ = notSaved;
  notSaved_->setContentsMargins(16, 0, 16, 8);
  notSaved_->hide();
  card->addRow(notSaved_);

  connect(openSettings, &QPushButton::clicked, this, [this] {
    if (in_.openAccessibilitySettings) in_.openAccessibilitySettings();
  });
  connect(grant, &QPushButton::clicked, this, [this] {
    if (in_.grantCalendarAccess) in_.grantCalendarAccess();
  });
  // The desktop's calendars are read again; a folder is chosen anew.
  connect(calendarUnreadableButton_, &QPushButton::clicked, this, [this] {
    const bool desktop = in_.calendarSource && in_.calendarSource().kind == CalendarSourceName::Kind::desktop;
    const auto& action = desktop ? in_.checkCalendarAgain : in_.grantCalendarAccess;
    if (action) action();
    if (desktop && in_.permissions != nullptr) in_.permissions->refreshCalendarPermission();
  });
  connect(calendarSwitch_, &SettingsSwitch::toggled, this, [this](bool on) { setSwitch(true, on); });
  connect(peopleSwitch_, &SettingsSwitch::toggled, this, [this](bool on) { setSwitch(false, on); });
  connect(eraseButton_, &QPushButton::clicked, this, &PermissionsSectionView::requestPeopleErase);
  if (in_.permissions != nullptr) observer_ = in_.permissions->addObserver([this] { refresh(); });
  refresh();
  if (in_.readSwitches) {
    calendarSwitch_->setEnabled(false);
    peopleSwitch_->setEnabled(false);
    in_.readSwitches([weak = std::weak_ptr<PermissionsSectionView*>(self_)](bool calendar, bool people) {
      auto self = weak.lock();
      if (!self || *self == nullptr) return;
      (*self)->calendarEnabled_ = calendar;
      (*self)->peopleEnabled_ = people;
      (*self)->calendarSwitch_->setEnabled(true);
      (*self)->peopleSwitch_->setEnabled(true);
      (*self)->refresh();
    });
  }
}

PermissionsSectionView::~PermissionsSectionView() {
  *self_ = nullptr;
  if (in_.permissions != nullptr) in_.permissions->removeObserver(observer_);
}

void PermissionsSectionView::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Coming back to the page reads the calendars again.
  if (in_.permissions != nullptr) in_.permissions->refreshCalendarPermission();
  reloadCalendarSources();
}

void PermissionsSectionView::reloadCalendarSources() {
  if (in_.permissions != nullptr) in_.permissions->refreshCalendarPermission();
  if (!in_.loadCalendarSources || calendarSources_ == nullptr) return refresh();
  in_.loadCalendarSources(
      [weak = std::weak_ptr<PermissionsSectionView*>(self_)](CalendarSourceChooserState state) {
        auto self = weak.lock();
        if (!self || *self == nullptr) return;
        (*self)->calendarSources_->setState(state);
        (*self)->refresh();
      });
}

int PermissionsSectionView::visibleDividers() const {
  int count = 0;
  for (QWidget* divider : dividers_) count += divider != nullptr && !divider->isHidden() ? 1 : 0;
  if (frontWindowDivider_ != nullptr && !frontWindowDivider_->isHidden()) ++count;
  return count;
}

void PermissionsSectionView::setSwitch(bool calendar, bool on) {
  bool& shown = calendar ? calendarEnabled_ : peopleEnabled_;
  const bool before = shown;
  SettingsSwitch* control = calendar ? calendarSwitch_ : peopleSwitch_;
  const SwitchWrite& write = calendar ? in_.setCalendarEnabled : in_.setPeopleEnabled;
  if (!write) {
    control->showOn(before);
    return;
  }
  // The switch moves at once and takes no other click until the write
  // answers; a write that fails moves it back and says so.
  shown = on;
  control->showOn(on);
  control->setEnabled(false);
  notSaved_->hide();
  refresh();
  write(on, [weak = std::weak_ptr<PermissionsSectionView*>(self_), calendar, before, on](bool stored) {
    auto self = weak.lock();
    if (!self || *self == nullptr) return;
    PermissionsSectionView& view = **self;
    bool& state = calendar ? view.calendarEnabled_ : view.peopleEnabled_;
    state = switchAfterWrite(before, on, stored);
    (calendar ? view.calendarSwitch_ : view.peopleSwitch_)->setEnabled(true);
    view.notSaved_->setVisible(!stored);
    if (!stored && view.in_.log) {
      view.in_.log(calendar ? "settings: the calendar switch could not be stored"
                            : "settings: the people insights switch could not be stored");
    }
    view.refresh();
  });
}

void PermissionsSectionView::requestPeopleErase() {
  using namespace permissions_texts;
  const Localizer& l = in_.localizer;
  SettingsConfirmationDialog dialog(in_.theme, settingsText(l.text(kEraseTitle)), QString(),
                                    settingsText(l.text(kErase)), settingsText(l.text(kCancel)), this);
  const bool confirmed = in_.confirm ? in_.confirm(dialog) : dialog.exec() == QDialog::Accepted;
  if (!confirmed || !in_.erasePeople) return;
  in_.erasePeople([weak = std::weak_ptr<PermissionsSectionView*>(self_)](bool erased) {
    auto self = weak.lock();
    if (!self || *self == nullptr) return;
    if (!erased && (*self)->in_.log) (*self)->in_.log("settings: erasing the people data failed");
  });
}

void PermissionsSectionView::refresh() {
  const bool blocked = in_.permissions == nullptr || in_.permissions->accessibilityBlocked();
  const CalendarPermissionState calendar =
      in_.permissions != nullptr ? in_.permissions->calendarPermission() : CalendarPermissionState::unknown;
  const FrontWindowCoverage coverage =
      in_.permissions != nullptr ? in_.permissions->frontWindowCoverage() : FrontWindowCoverage::complete;
  state_ = permissionsPageState(blocked, calendarEnabled_, calendar, peopleEnabled_, coverage);
  const Localizer& l = in_.localizer;
  auto showStatus = [&](SettingsStatusText* label, const PermissionStatus& status, const QString& row) {
    label->setText(settingsText(status.text));
    label->setColor({status.color});
    label->setAccessibleName(row + QStringLiteral(": ") + settingsText(status.text));
  };
  showStatus(accessibilityStatus_, state_.accessibility,
             settingsText(l.text(permissions_texts::kAccessibility)));
  calendarStatus_->setVisible(state_.calendarStatus.has_value());
  if (state_.calendarStatus)
    showStatus(calendarStatus_, *state_.calendarStatus, settingsText(l.text(permissions_texts::kCalendar)));
  calendarSwitch_->showOn(calendarEnabled_);
  peopleSwitch_->showOn(peopleEnabled_);
  accessibilityCallout_->setVisible(state_.accessibilityCallout);
  dividers_[0]->setVisible(state_.accessibilityCallout);
  frontWindowCallout_->setVisible(state_.frontWindowCallout != nullptr);
  frontWindowDivider_->setVisible(state_.frontWindowCallout != nullptr);
  if (state_.frontWindowCallout) {
    const QString text = settingsText(l.text(*state_.frontWindowCallout));
    frontWindowCalloutView_->message()->setText(text);
    frontWindowCalloutView_->setAccessibleName(text);
  }
  const bool action = state_.frontWindowAction != nullptr && in_.permissions != nullptr &&
                      in_.permissions->canSetUpFrontWindowReports();
  frontWindowButton_->setVisible(action);
  if (action) frontWindowButton_->setText(settingsText(l.text(*state_.frontWindowAction)));
  calendarGrantCallout_->setVisible(state_.calendarCallout == CalendarCallout::grantAccess);
  calendarUnreadableCallout_->setVisible(state_.calendarCallout == CalendarCallout::unreadable);
  if (state_.calendarCallout == CalendarCallout::unreadable) {
    const CalendarSourceName source = in_.calendarSource ? in_.calendarSource() : CalendarSourceName{};
    const QString text = settingsText(permissionsCalendarUnreadableCallout(source, l));
    if (auto* callout = calendarUnreadableCallout_->findChild<CalloutView*>()) {
      callout->message()->setText(text);
      callout->setAccessibleName(text);
    }
    calendarUnreadableButton_->setText(settingsText(l.text(source.kind == CalendarSourceName::Kind::desktop
                                                               ? permissions_texts::kCheckAgain
                                                               : permissions_texts::kGrantAccess)));
  }
  if (calendarSources_ != nullptr) calendarSources_->setVisible(calendarEnabled_);
  dividers_[2]->setVisible(state_.calendarCallout.has_value());
  eraseRow_->setVisible(state_.eraseRow);
  dividers_[4]->setVisible(state_.eraseRow);
}

}  // namespace orlune
