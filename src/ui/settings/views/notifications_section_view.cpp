#include "ui/settings/views/notifications_section_view.h"

#include <QVBoxLayout>

#include "ui/components/views/callout_view.h"
#include "ui/components/views/clamped_text.h"
#include "ui/settings/notification_page_model.h"
#include "ui/settings/views/settings_form.h"
#include "ui/settings/views/settings_switch.h"
#include "ui/settings/views/settings_text.h"
#include "ui/theme/typography.h"

namespace orlune {

namespace {

// A callout row with the hairline under it.
QWidget* calloutRow(LiveTheme& theme, const QString& text, QWidget* parent) {
  auto* row = new QWidget(parent);
  auto* column = new QVBoxLayout(row);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  auto* inset = new QVBoxLayout;
  inset->setContentsMargins(16, 16, 16, 16);
  inset->addWidget(new CalloutView(theme, CalloutColor::secondary, IconGlyph::bellOff, text, nullptr, row));
  column->addLayout(inset);
  column->addWidget(new SettingsDivider(theme, row));
  return row;
}

}  // namespace

NotificationsSectionView::NotificationsSectionView(Inputs inputs, QWidget* parent)
    : QWidget(parent), in_(std::move(inputs)), self_(std::make_shared<NotificationsSectionView*>(this)) {
  using namespace notification_texts;
  const Localizer& l = in_.localizer;
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* card = new SettingsFieldSet(in_.theme, this);
  layout->addWidget(card);
  denied_ = calloutRow(in_.theme, settingsText(l.text(kDeniedCallout)), card);
  focus_ = calloutRow(in_.theme, settingsText(l.text(kFocusCallout)), card);
  card->addRow(denied_);
  card->addRow(focus_);
  recap_ = new SettingsSwitch(in_.theme);
  card->addRow(new SettingsField(in_.theme, settingsText(l.text(kRecap)),
                                 settingsText(l.text(kRecapDescription)), recap_, card));
  card->addDivider();
  nudges_ = new SettingsSwitch(in_.theme);
  card->addRow(new SettingsField(in_.theme, settingsText(l.text(kNudges)),
                                 settingsText(l.text(kNudgesDescription)), nudges_, card));
  auto* footer = new ClampedText(in_.theme, typography::body, TextRole::secondary, 1000, card);
  footer->setText(settingsText(l.text(kFooter)));
  auto* footerRow = new QWidget(card);
  auto* footerLayout = new QVBoxLayout(footerRow);
  footerLayout->setContentsMargins(16, 0, 16, 12);
  footerLayout->addWidget(footer);
  card->addRow(footerRow);

  connect(recap_, &SettingsSwitch::toggled, this, [this](bool on) { setSwitch(true, on); });
  connect(nudges_, &SettingsSwitch::toggled, this, [this](bool on) { setSwitch(false, on); });
  settingsObserver_ = in_.settings.addObserver([this] { refresh(); });
  if (in_.permissions != nullptr) permissionObserver_ = in_.permissions->addObserver([this] { refresh(); });
  refresh();
}

NotificationsSectionView::~NotificationsSectionView() {
  *self_ = nullptr;
  in_.settings.removeObserver(settingsObserver_);
  if (in_.permissions != nullptr) in_.permissions->removeObserver(permissionObserver_);
}

NotificationPermissionState NotificationsSectionView::permission() const {
  return in_.permissions != nullptr ? in_.permissions->notificationPermission()
                                    : NotificationPermissionState::unknown;
}

void NotificationsSectionView::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (in_.permissions != nullptr) {
    in_.permissions->refreshNotificationPermission();
    in_.permissions->refreshCalendarPermission();
  }
}

void NotificationsSectionView::setSwitch(bool recap, bool on) {
  const SettingsPatch patch = notificationSwitchPatch(
      recap ? NotificationSwitch::recap : NotificationSwitch::nudges, on, permission());
  if (in_.applyPatch) in_.applyPatch(patch);
  // Until the store says otherwise the switch shows what is stored.
  refresh();
  if (!notificationSwitchAsks(on, in_.notifications != nullptr)) return;
  in_.notifications->requestAuthorization([weak = std::weak_ptr<NotificationsSectionView*>(self_)](bool) {
    auto self = weak.lock();
    if (!self || *self == nullptr || (*self)->in_.permissions == nullptr) return;
    (*self)->in_.permissions->refreshNotificationPermission();
    (*self)->in_.permissions->refreshCalendarPermission();
  });
}

void NotificationsSectionView::refresh() {
  const bool focus = in_.permissions != nullptr && in_.permissions->notificationsSuppressedByFocus();
  const NotificationPageState state = notificationPageState(in_.settings.settings(), permission(), focus);
  recap_->showOn(state.recapShownOn);
  nudges_->showOn(state.nudgesShownOn);
  // Until the stored settings have arrived the switches show the defaults
  // and take no clicks.
  recap_->setEnabled(state.switchesEnabled && in_.settings.hasLoaded());
  nudges_->setEnabled(state.switchesEnabled && in_.settings.hasLoaded());
  denied_->setVisible(state.deniedCallout);
  focus_->setVisible(state.focusCallout);
}

}  // namespace orlune
