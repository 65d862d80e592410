#include "ui/settings/views/data_section_view.h"

#include <QAccessible>
#include <QComboBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/components/views/theme_button.h"
#include "ui/components/views/theme_control_style.h"
#include "ui/settings/views/settings_confirmation_dialog.h"
#include "ui/settings/views/settings_form.h"
#include "ui/settings/views/settings_status_text.h"
#include "ui/settings/views/settings_text.h"

namespace orlune {

DataSectionView::DataSectionView(Inputs inputs, QWidget* parent)
    : QWidget(parent), in_(std::move(inputs)), self_(std::make_shared<DataSectionView*>(this)) {
  using namespace data_texts;
  const Localizer& l = in_.localizer;
  LiveTheme& theme = in_.theme;
  setObjectName(QStringLiteral("dataSection"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* card = new SettingsFieldSet(theme, this);
  layout->addWidget(card);
  const ColorRef tertiary = settingsRoleColor(theme, TextRole::tertiary);

  auto* file = new SettingsStatusText(theme, typography::caption, tertiary);
  file->setText(settingsText(l.text(kFileName)));
  card->addRow(new SettingsField(theme, settingsText(l.text(kStorage)),
                                 settingsText(l.text(kStorageDescription)), file, card));
  card->addDivider();

  auto* zoneBox = new QWidget;
  auto* zoneLines = new QVBoxLayout(zoneBox);
  zoneLines->setContentsMargins(0, 0, 0, 0);
  zoneLines->setSpacing(2);
  zoneName_ = new SettingsStatusText(theme, typography::caption, tertiary, zoneBox);
  zoneName_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  zoneName_->setAlignment(Qt::AlignRight);
  since_ = new SettingsStatusText(theme, typography::caption, tertiary, zoneBox);
  since_->setAlignment(Qt::AlignRight);
  since_->hide();
  zoneLines->addWidget(zoneName_);
  zoneLines->addWidget(since_);
  card->addRow(new SettingsField(theme, settingsText(l.text(kTimeZone)),
                                 settingsText(l.text(kTimeZoneDescription)), zoneBox, card));
  card->addDivider();

  picker_ = new QComboBox;
  for (RetentionPolicy policy : kRetentionChoices) {
    picker_->addItem(settingsText(retentionLabel(policy)), static_cast<int>(policy));
  }
  picker_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  useThemeControlStyle(*picker_, theme);
  card->addRow(new SettingsField(theme, settingsText(l.text(kKeep)), settingsText(l.text(kKeepDescription)),
                                 picker_, card));
  card->addDivider();

  auto* clearBox = new QWidget(card);
  auto* clearRow = new QHBoxLayout(clearBox);
  clearRow->setContentsMargins(16, 8, 16, 8);
  clearRow->setSpacing(12);
  clearLine_ = new SettingsStatusText(theme, typography::body, settingsRoleColor(theme, TextRole::secondary),
                                      clearBox);
  clearLine_->setObjectName(QStringLiteral("clearStatus"));
  clearLine_->setWordWrap(true);
  clearLine_->hide();
  clear_ = new ThemeButton(theme, settingsText(l.text(kClearAll)), ThemeButton::Style::destructive, clearBox);
  clearRow->addWidget(clearLine_, 1);
  clearRow->addStretch(0);
  clearRow->addWidget(clear_, 0, Qt::AlignRight | Qt::AlignVCenter);
  card->addRow(clearBox);

  connect(picker_, &QComboBox::activated, this, [this](int index) {
    requestRetention(static_cast<RetentionPolicy>(picker_->itemData(index).toInt()));
  });
  connect(clear_, &QPushButton::clicked, this, &DataSectionView::requestClearAll);
  if (in_.recordingSettings != nullptr)
    observer_ = in_.recordingSettings->addObserver([this] { showStoredRetention(); });
  if (in_.watchZone) stopWatchingZone_ = in_.watchZone([this] { refreshZone(); });
  showStoredRetention();
  refreshZone();
}

DataSectionView::~DataSectionView() {
  *self_ = nullptr;
  if (stopWatchingZone_) stopWatchingZone_();
  if (in_.recordingSettings != nullptr) in_.recordingSettings->removeObserver(observer_);
}

QString DataSectionView::zoneText() const { return zoneName_->text(); }
QString DataSectionView::sinceText() const { return since_->isHidden() ? QString() : since_->text(); }
QString DataSectionView::clearStatusText() const {
  return clearLine_->isHidden() ? QString() : clearLine_->text();
}

void DataSectionView::showStoredRetention() {
  const RetentionPolicy stored =
      in_.recordingSettings != nullptr ? in_.recordingSettings->retention() : RetentionPolicy::forever;
  const int index = picker_->findData(static_cast<int>(pending_.value_or(stored)));
  if (index >= 0) picker_->setCurrentIndex(index);
}

void DataSectionView::refreshZone() {
  const Calendar zone = in_.zone ? in_.zone() : Calendar::current();
  zoneName_->setText(settingsText(timeZoneDisplayName(zone.zoneIdentifier(), in_.locale)));
  auto showSince = [this, zone] {
    const auto since = CivilTimeEras::latestChangeInstant(zone.zoneIdentifier(), eras_);
    since_->setVisible(since.has_value());
    if (since) since_->setText(settingsText(timeZoneSinceText(*since, zone, in_.localizer)));
  };
  showSince();
  if (!in_.loadEras) return;
  in_.loadEras([weak = std::weak_ptr<DataSectionView*>(self_), showSince](std::vector<CivilTimeEra> eras) {
    auto self = weak.lock();
    if (!self || *self == nullptr) return;
    (*self)->eras_ = std::move(eras);
    showSince();
  });
}

void DataSectionView::requestRetention(RetentionPolicy policy) {
  // One choice at a time: the picker keeps the pending choice while it is
  // counted, asked about and written (off the main thread), takes no other
  // meanwhile, and goes back to the stored one when it is not stored. It
  // stays enabled: a disabled picker would hand the keyboard on to "Clear
  // all data…".
  if (in_.recordingSettings == nullptr || pending_) return showStoredRetention();
  pending_ = policy;
  auto apply = [weak = std::weak_ptr<DataSectionView*>(self_), policy] {
    auto self = weak.lock();
    if (!self || *self == nullptr) return;
    DataSectionView& view = **self;
    view.in_.recordingSettings->setRetention(policy, [weak](std::int64_t) {
      auto again = weak.lock();
      if (!again || *again == nullptr) return;
      (*again)->pending_.reset();
      (*again)->showStoredRetention();
    });
  };
  if (!in_.countAffectedDays) return apply();
  in_.countAffectedDays(policy, [weak = std::weak_ptr<DataSectionView*>(self_),
                                 apply](std::optional<std::int64_t> count) {
    auto self = weak.lock();
    if (!self || *self == nullptr) return;
    DataSectionView& view = **self;
    if (!count && view.in_.log)
      view.in_.log("settings: the days a retention choice deletes could not be counted");
    if (!retentionChoiceAsks(count)) return apply();
    using namespace data_texts;
    const Localizer& l = view.in_.localizer;
    SettingsConfirmationDialog dialog(view.in_.theme, settingsText(retentionConfirmationTitle(count)),
                                      settingsText(l.text(kRetentionMessage)),
                                      settingsText(l.text(kDeleteOlder)), settingsText(l.text(kCancel)),
                                      &view);
    const bool confirmed = view.in_.confirm ? view.in_.confirm(dialog) : dialog.exec() == QDialog::Accepted;
    if (!self || *self == nullptr) return;
    if (confirmed) return apply();
    view.pending_.reset();
    view.showStoredRetention();
  });
}

void DataSectionView::requestClearAll() {
  using namespace data_texts;
  if (!clearAllEnabled(clearStatus_)) return;
  const Localizer& l = in_.localizer;
  SettingsConfirmationDialog dialog(in_.theme, settingsText(l.text(kClearTitle)),
                                    settingsText(l.text(kClearMessage)), settingsText(l.text(kClearData)),
                                    settingsText(l.text(kCancel)), this);
  const bool confirmed = in_.confirm ? in_.confirm(dialog) : dialog.exec() == QDialog::Accepted;
  if (!confirmed) return;
  if (!in_.clearAll) return showClearStatus(ClearAllStatus::unavailable);
  showClearStatus(ClearAllStatus::running);
  in_.clearAll([weak = std::weak_ptr<DataSectionView*>(self_)](ClearAllStatus status) {
    auto self = weak.lock();
    if (!self || *self == nullptr) return;
    if (status != ClearAllStatus::cleared && (*self)->in_.log)
      (*self)->in_.log("settings: clearing all data did not run");
    (*self)->showClearStatus(status);
    (*self)->refreshZone();  // the erase leaves one fresh era
  });
}

void DataSectionView::showClearStatus(ClearAllStatus status) {
  clearStatus_ = status;
  const auto text = clearAllStatusText(status);
  clearLine_->setVisible(text.has_value());
  if (text) {
    clearLine_->setText(settingsText(in_.localizer.text(*text)));
    clearLine_->setAccessibleName(clearLine_->text());
    // Orca says how it went without the user looking for it.
    QAccessibleEvent event(clearLine_, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&event);
  }
  clear_->setEnabled(clearAllEnabled(status));
}

}  // namespace orlune
