#include "ui/settings/views/privacy_section_view.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "things/browser_bundle_ids.h"
#include "ui/components/views/app_icon_view.h"
#include "ui/components/views/clamped_text.h"
#include "ui/components/views/plain_link_button.h"
#include "ui/components/views/screen_reader_announcement.h"
#include "ui/components/views/theme_button.h"
#include "ui/components/views/theme_control_style.h"
#include "ui/settings/privacy_page_model.h"
#include "ui/settings/views/settings_form.h"
#include "ui/settings/views/settings_status_text.h"
#include "ui/settings/views/settings_switch.h"
#include "ui/settings/views/settings_text.h"

namespace orlune {

namespace {

constexpr int kInsetX = 16;

void clearRows(QVBoxLayout* rows) {
  while (QLayoutItem* item = rows->takeAt(0)) {
    if (QWidget* widget = item->widget()) {
      widget->hide();
      widget->deleteLater();
    }
    delete item;
  }
}

ClampedText* roleText(LiveTheme& theme, TypographyVariant variant, TextRole role, int lines,
                      const QString& text, QWidget* parent) {
  auto* label = new ClampedText(theme, variant, role, lines, parent);
  label->setText(text);
  return label;
}

// A text alone on its row, padded across and below.
QWidget* noteRow(LiveTheme& theme, const QString& text, QWidget* parent) {
  auto* row = new QWidget(parent);
  auto* layout = new QVBoxLayout(row);
  layout->setContentsMargins(kInsetX, 0, kInsetX, 8);
  layout->addWidget(roleText(theme, typography::body, TextRole::secondary, 1000, text, row));
  return row;
}

}  // namespace

PrivacySectionView::PrivacySectionView(Inputs inputs, QWidget* parent)
    : QWidget(parent), in_(std::move(inputs)), self_(std::make_shared<PrivacySectionView*>(this)) {
  using namespace privacy_texts;
  const Localizer& l = in_.localizer;
  LiveTheme& theme = in_.theme;
  setObjectName(QStringLiteral("privacySection"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* card = new SettingsFieldSet(theme, this);
  layout->addWidget(card);

  // Excluded apps: the search field, its results, the exclusions.
  search_ = new QLineEdit;
  search_->setPlaceholderText(settingsText(l.text(kSearchPlaceholder)));
  search_->setFixedWidth(220);
  useThemeControlStyle(*search_, theme);
  search_->setClearButtonEnabled(true);
  card->addRow(new SettingsField(theme, settingsText(l.text(kExclude)),
                                 settingsText(l.text(kExcludeDescription)), search_, card));
  search_->setAccessibleName(settingsText(l.text(kSearchAccessibleName)));
  for (QToolButton* clear : search_->findChildren<QToolButton*>())
    clear->setAccessibleName(settingsText(l.text(kClearSearch)));
  results_ = new QWidget(card);
  resultRows_ = new QVBoxLayout(results_);
  resultRows_->setContentsMargins(0, 0, 0, 8);
  resultRows_->setSpacing(0);
  card->addRow(results_);
  notSaved_ =
      roleText(theme, typography::body, TextRole::secondary, 1000, settingsText(l.text(kNotSaved)), card);
  notSaved_->setContentsMargins(kInsetX, 0, kInsetX, 8);
  notSaved_->hide();
  card->addRow(notSaved_);
  auto* exclusions = new QWidget(card);
  exclusionRows_ = new QVBoxLayout(exclusions);
  exclusionRows_->setContentsMargins(0, 0, 0, 8);
  exclusionRows_->setSpacing(0);
  card->addRow(exclusions);
  card->addDivider();

  // Usage data.
  usage_ = new SettingsSwitch(theme);
  usage_->setEnabled(false);  // until the stored value is read; for good without usage counts
  const bool counts = in_.usageCountsAvailable;
  card->addRow(new SettingsField(theme, settingsText(l.text(kUsage)),
                                 settingsText(l.text(counts ? kUsageDescription : kUsageUnavailable)), usage_,
                                 card));
  card->addDivider();
  reset_ = new ThemeButton(theme, settingsText(l.text(kResetID)));
  reset_->setToolTip(settingsText(l.text(kResetIDHelp)));
  card->addRow(new SettingsField(theme, settingsText(l.text(kWhere)),
                                 settingsText(l.text(counts ? kWhereDescription : kWhereUnavailable)), reset_,
                                 card));
  card->addDivider();

  // The request ledger.
  ledgerButton_ = new ThemeButton(theme, settingsText(l.text(kShow)));
  card->addRow(new SettingsField(theme, settingsText(l.text(kLedger)),
                                 settingsText(l.text(kLedgerDescription)), ledgerButton_, card));
  ledger_ = new QWidget(card);
  ledger_->setObjectName(QStringLiteral("requestLedger"));
  ledgerRows_ = new QVBoxLayout(ledger_);
  ledgerRows_->setContentsMargins(0, 0, 0, 8);
  ledgerRows_->setSpacing(0);
  ledger_->hide();
  card->addRow(ledger_);

  connect(search_, &QLineEdit::textChanged, this, &PrivacySectionView::refreshResults);
  resultsSpoken_ = new QTimer(this);
  resultsSpoken_->setSingleShot(true);
  resultsSpoken_->setInterval(600);
  connect(resultsSpoken_, &QTimer::timeout, this, [this] {
    if (search_->hasFocus()) announceToScreenReader(this, resultsText_);
  });
  connect(usage_, &SettingsSwitch::toggled, this, [this](bool on) {
    usage_->showOn(usageOn_);
    if (!in_.setUsageSharing) return;
    in_.setUsageSharing(on, [weak = std::weak_ptr<PrivacySectionView*>(self_), on](bool stored) {
      auto self = weak.lock();
      if (!self || *self == nullptr) return;
      if (stored) (*self)->usageOn_ = on;
      (*self)->usage_->showOn((*self)->usageOn_);
    });
  });
  connect(reset_, &QPushButton::clicked, this, [this] {
    if (!in_.resetUsageID) return;
    in_.resetUsageID([weak = std::weak_ptr<PrivacySectionView*>(self_)](bool deleted) {
      auto self = weak.lock();
      if (self && *self && !deleted && (*self)->in_.log)
        (*self)->in_.log("settings: the usage ID was not reset");
    });
  });
  connect(ledgerButton_, &QPushButton::clicked, this, &PrivacySectionView::toggleRequestLedger);
  if (in_.recordingSettings != nullptr) {
    observer_ = in_.recordingSettings->addObserver([this] {
      refreshExclusions();
      refreshResults();
    });
  }
  if (in_.readUsageSharing && in_.usageCountsAvailable) {
    in_.readUsageSharing([weak = std::weak_ptr<PrivacySectionView*>(self_)](bool on) {
      auto self = weak.lock();
      if (!self || *self == nullptr) return;
      (*self)->usageOn_ = on;
      (*self)->usage_->showOn(on);
      (*self)->usage_->setEnabled(true);
    });
  }
  refreshExclusions();
  refreshResults();
}

PrivacySectionView::~PrivacySectionView() {
  *self_ = nullptr;
  if (in_.recordingSettings != nullptr) in_.recordingSettings->removeObserver(observer_);
}

void PrivacySectionView::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (in_.recordingSettings != nullptr) in_.recordingSettings->loadInstalledApplicationsIfNeeded();
}

QWidget* PrivacySectionView::appRow(const std::string& bundleID, const std::filesystem::path& entry,
                                    const QString& name, const QString& detail, QWidget* action,
                                    QWidget* parent) {
  LiveTheme& theme = in_.theme;
  auto* row = new QWidget(parent);
  auto* line = new QHBoxLayout(row);
  line->setContentsMargins(kInsetX, 4, kInsetX, 4);
  line->setSpacing(8);
  auto* icon = new AppIconView(theme, 16, row);
  QPixmap picture;
  if (in_.appIcon) {
    picture = in_.appIcon(bundleID, entry, [weak = QPointer<AppIconView>(icon), this, bundleID, entry, name] {
      if (!weak || !in_.appIcon) return;
      weak->setItem(name, std::nullopt, {}, in_.appIcon(bundleID, entry, {}));
    });
  }
  icon->setItem(name, std::nullopt, {}, picture);
  line->addWidget(icon, 0, Qt::AlignVCenter);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  texts->addWidget(roleText(theme, typography::body, TextRole::primary, 1, name, row));
  if (!detail.isEmpty())
    texts->addWidget(roleText(theme, typography::caption, TextRole::tertiary, 1, detail, row));
  line->addLayout(texts, 1);
  if (action != nullptr) {
    action->setParent(row);
    line->addWidget(action, 0, Qt::AlignVCenter);
  }
  return row;
}

void PrivacySectionView::refreshResults() {
  using namespace privacy_texts;
  clearRows(resultRows_);
  const std::string text = search_->text().toStdString();
  results_->setVisible(searchShowsResults(text));
  resultsSpoken_->stop();
  if (!searchShowsResults(text)) return;
  const std::vector<InstalledApplication> found = in_.recordingSettings != nullptr
                                                      ? in_.recordingSettings->searchInstalledApps(text)
                                                      : std::vector<InstalledApplication>{};
  const Localizer& l = in_.localizer;
  if (found.empty()) {
    resultRows_->addWidget(noteRow(in_.theme, settingsText(l.text(kNoInstalledApps)), results_));
    resultsText_ = settingsText(l.text(kNoInstalledApps));
    resultsSpoken_->start();
    return;
  }
  QStringList spoken;
  QWidget* before = search_;
  for (const InstalledApplication& app : found) {
    const QString name = settingsText(app.name);
    auto* add = new PlainLinkButton(in_.theme, {typography::body, TextRole::secondary, {}, {}, 4},
                                    settingsText(l.text(kAdd)));
    add->setObjectName(QStringLiteral("addExcludedApp"));
    add->setAccessibleName(settingsText(l.format(kAddSpoken, {app.name})));
    connect(add, &QAbstractButton::clicked, this, [this, app] { addExcludedApp(app); });
    QWidget* row = appRow(app.bundleID, app.url, name, QString(), add, results_);
    row->setProperty("appName", name);
    resultRows_->addWidget(row);
    // Tab goes from the field through the results' Add buttons, in order.
    setTabOrder(before, add);
    before = add;
    spoken << add->accessibleName();
  }
  resultsText_ = spoken.join(QStringLiteral(", "));
  resultsSpoken_->start();
}

void PrivacySectionView::refreshExclusions() {
  using namespace privacy_texts;
  clearRows(exclusionRows_);
  const Localizer& l = in_.localizer;
  const std::vector<ExcludedApp> apps =
      in_.recordingSettings != nullptr ? in_.recordingSettings->excludedApps() : std::vector<ExcludedApp>{};
  if (apps.empty()) {
    exclusionRows_->addWidget(
        noteRow(in_.theme, settingsText(l.text(kNoExclusions)), exclusionRows_->parentWidget()));
    return;
  }
  const Calendar zone = in_.zone ? in_.zone() : Calendar::current();
  for (const ExcludedApp& app : apps) {
    auto* block = new QWidget(exclusionRows_->parentWidget());
    auto* column = new QVBoxLayout(block);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* remove = new PlainLinkButton(in_.theme, {typography::body, TextRole::secondary, {}, {}, 4},
                                       settingsText(l.text(kRemove)));
    remove->setObjectName(QStringLiteral("removeExcludedApp"));
    connect(remove, &QAbstractButton::clicked, this, [this, id = app.bundleID] { removeExcludedApp(id); });
    const QString added = settingsText(exclusionAddedText(app.addedAtMs, std::nullopt, zone));
    QWidget* row = appRow(app.bundleID, app.url.value_or(std::filesystem::path()), settingsText(app.name),
                          added, remove, block);
    row->setAccessibleName(settingsText(l.format(kExcludedSpoken, {app.name})));
    row->setProperty("rowText", settingsText(app.name) + QStringLiteral(" · ") + added);
    column->addWidget(row);
    if (isBrowserBundleID(app.bundleID)) {
      auto* note = new QWidget(block);
      note->setObjectName(QStringLiteral("browserNote"));
      auto* outer = new QVBoxLayout(note);
      outer->setContentsMargins(kInsetX, 0, kInsetX, 4);
      auto* tinted = new QWidget(note);
      tinted->setObjectName(QStringLiteral("browserNoteFill"));
      tinted->setAttribute(Qt::WA_StyledBackground);
      const QColor fill = in_.theme.color({ThemeColor::foreground, 0.05});
      tinted->setStyleSheet(
          QStringLiteral("#browserNoteFill { background: rgba(%1, %2, %3, %4); border-radius: 10px; }")
              .arg(fill.red())
              .arg(fill.green())
              .arg(fill.blue())
              .arg(fill.alphaF()));
      auto* inset = new QVBoxLayout(tinted);
      inset->setContentsMargins(8, 4, 8, 4);
      inset->addWidget(roleText(in_.theme, typography::body, TextRole::secondary, 1000,
                                settingsText(l.text(kBrowserNote)), tinted));
      outer->addWidget(tinted);
      column->addWidget(note);
    }
    exclusionRows_->addWidget(block);
  }
}

void PrivacySectionView::addExcludedApp(const InstalledApplication& app) {
  if (in_.recordingSettings == nullptr) return;
  // The list changes once the write has answered (off the main thread).
  in_.recordingSettings->addExclusion(
      app.bundleID, [weak = std::weak_ptr<PrivacySectionView*>(self_),
                     name = app.name](RecordingSettingsStore::ExclusionChange change) {
        auto self = weak.lock();
        if (!self || *self == nullptr) return;
        PrivacySectionView& view = **self;
        const bool failed = change == RecordingSettingsStore::ExclusionChange::notSaved ||
                            change == RecordingSettingsStore::ExclusionChange::refused;
        view.notSaved_->setVisible(failed);
        if (failed && view.in_.log) view.in_.log("settings: an exclusion could not be stored");
        if (!failed) {
          // The keyboard stays where the user searched, and hears what happened.
          view.search_->clear();
          view.search_->setFocus(Qt::OtherFocusReason);
          announceToScreenReader(
              &view, settingsText(view.in_.localizer.format(privacy_texts::kExcludedSpoken, {name})));
        }
      });
}

void PrivacySectionView::removeExcludedApp(const std::string& bundleID) {
  if (in_.recordingSettings == nullptr) return;
  in_.recordingSettings->removeExclusion(bundleID, [weak = std::weak_ptr<PrivacySectionView*>(self_)](
                                                       RecordingSettingsStore::ExclusionChange change) {
    auto self = weak.lock();
    if (!self || *self == nullptr) return;
    PrivacySectionView& view = **self;
    const bool failed = change == RecordingSettingsStore::ExclusionChange::notSaved ||
                        change == RecordingSettingsStore::ExclusionChange::refused;
    view.notSaved_->setVisible(failed);
    if (failed && view.in_.log) view.in_.log("settings: ending an exclusion could not be stored");
  });
}

void PrivacySectionView::toggleRequestLedger() {
  using namespace privacy_texts;
  showingLedger_ = !showingLedger_;
  ledgerButton_->setText(settingsText(in_.localizer.text(showingLedger_ ? kHide : kShow)));
  ledger_->setVisible(showingLedger_);
  if (showingLedger_) loadLedger();
}

void PrivacySectionView::loadLedger() {
  if (!in_.readLedger) return showLedger({});
  const std::uint64_t read = ++ledgerRead_;
  in_.readLedger(
      [weak = std::weak_ptr<PrivacySectionView*>(self_), read](std::vector<EgressLogEntry> entries) {
        auto self = weak.lock();
        // Only the latest read counts.
        if (!self || *self == nullptr || (*self)->ledgerRead_ != read) return;
        (*self)->showLedger(entries);
      });
}

void PrivacySectionView::showLedger(const std::vector<EgressLogEntry>& entries) {
  clearRows(ledgerRows_);
  const std::vector<LedgerRow> rows = ledgerRows(entries, in_.zone ? in_.zone() : Calendar::current());
  if (rows.empty()) {
    ledgerRows_->addWidget(
        noteRow(in_.theme, settingsText(in_.localizer.text(privacy_texts::kNoRequests)), ledger_));
    return;
  }
  for (const LedgerRow& entry : rows) {
    auto* row = new QWidget(ledger_);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(kInsetX, 8, kInsetX, 8);
    line->setSpacing(8);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(
        roleText(in_.theme, typography::bodyStrong, TextRole::primary, 1, settingsText(entry.host), row));
    texts->addWidget(roleText(in_.theme, typography::caption, TextRole::tertiary, 1000,
                              settingsText(entry.purposes), row));
    line->addLayout(texts, 1);
    auto* clock = new SettingsStatusText(in_.theme, typography::body,
                                         settingsRoleColor(in_.theme, TextRole::secondary), row);
    clock->setText(settingsText(entry.clock));
    line->addWidget(clock, 0, Qt::AlignTop);
    const QString spoken = settingsText(entry.host + ", " + entry.purposes + ", " + entry.clock);
    row->setAccessibleName(spoken);
    row->setProperty("rowText", spoken);
    ledgerRows_->addWidget(row);
  }
}

QStringList PrivacySectionView::resultNames() const {
  QStringList names;
  if (results_->isHidden()) return names;
  for (int i = 0; i < resultRows_->count(); ++i) {
    if (QWidget* row = resultRows_->itemAt(i)->widget(); row && row->property("appName").isValid())
      names << row->property("appName").toString();
  }
  return names;
}

QStringList PrivacySectionView::exclusionTexts() const {
  QStringList texts;
  for (int i = 0; i < exclusionRows_->count(); ++i) {
    QWidget* block = exclusionRows_->itemAt(i)->widget();
    if (block == nullptr) continue;
    for (QWidget* child : block->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
      if (child->property("rowText").isValid()) {
        QString text = child->property("rowText").toString();
        if (block->findChild<QWidget*>(QStringLiteral("browserNote")) != nullptr)
          text += QStringLiteral(" · note");
        texts << text;
      }
    }
  }
  return texts;
}

QStringList PrivacySectionView::ledgerTexts() const {
  QStringList texts;
  if (!showingLedger_) return texts;
  for (int i = 0; i < ledgerRows_->count(); ++i) {
    if (QWidget* row = ledgerRows_->itemAt(i)->widget(); row && row->property("rowText").isValid())
      texts << row->property("rowText").toString();
  }
  return texts;
}

}  // namespace orlune
