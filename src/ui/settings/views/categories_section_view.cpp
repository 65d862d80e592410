#include "ui/settings/views/categories_section_view.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "database/days/duration_labels.h"
#include "ui/components/views/app_icon_view.h"
#include "ui/components/views/clamped_text.h"
#include "ui/components/views/control_pill.h"
#include "ui/components/views/item_icon_source.h"
#include "ui/settings/categories_section_model.h"
#include "ui/settings/category_choices.h"
#include "ui/settings/views/settings_failure_log.h"
#include "ui/settings/views/settings_form.h"
#include "ui/settings/views/settings_text.h"
#include "ui/theme/typography.h"

namespace orlune {

namespace {

ClampedText* text(LiveTheme& theme, TypographyVariant variant, TextRole role, int lines, const QString& value,
                  QWidget* parent) {
  auto* label = new ClampedText(theme, variant, role, lines, parent);
  label->setText(value);
  return label;
}

QStringList verbatimCategoryNames() {
  QStringList names;
  for (const std::string& name : choosableCategoryNames()) names.append(settingsText(name));
  return names;
}

}  // namespace

UncategorizedItemRow::UncategorizedItemRow(LiveTheme& theme, const Localizer& localizer,
                                           const UncategorizedItem& item, const QPixmap& favicon,
                                           const QPixmap& appIcon, QWidget* parent)
    : QWidget(parent) {
  const QString label = settingsText(item.label);
  const QString time = settingsText(compactDuration(item.totalMs, localizer));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(12);
  auto* icon = new AppIconView(theme, 30, this);
  const bool site = isUncategorizedSite(item);
  icon->setItem(label, site ? std::optional<QString>(settingsText(item.key)) : std::nullopt,
                site ? favicon : QPixmap(), site ? QPixmap() : appIcon);
  row->addWidget(icon, 0, Qt::AlignVCenter);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(0);
  texts->addWidget(text(theme, typography::bodyStrong, TextRole::primary, 1, label, this));
  texts->addWidget(text(theme, typography::caption, TextRole::tertiary, 1, time, this));
  row->addLayout(texts, 1);
  row->addSpacing(8);
  // The names are offered as stored; the pill reads "Choose category"
  // and marks none.
  menu_ = new ControlPill(theme, verbatimCategoryNames(), 0, this);
  menu_->showUnlisted(settingsText(localizer.text(categories_texts::kChooseCategory)));
  menu_->setReportsRepeatedChoice(true);
  menu_->setAccessibleDescription(label);
  connect(menu_, &ControlPill::chosen, this, [this](int index) {
    const auto& names = choosableCategoryNames();
    if (index >= 0 && index < static_cast<int>(names.size())) {
      Q_EMIT categoryChosen(settingsText(names[static_cast<std::size_t>(index)]));
    }
  });
  row->addWidget(menu_, 0, Qt::AlignVCenter);
  setAccessibleName(label + QStringLiteral(", ") + time);
}

CategoriesSectionView::CategoriesSectionView(Inputs inputs, QWidget* parent)
    : QWidget(parent), in_(std::move(inputs)) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* card = new SettingsFieldSet(in_.theme, this);
  layout->addWidget(card);
  layout->addStretch(1);
  content_ = new QWidget(card);
  contentLayout_ = new QVBoxLayout(content_);
  card->addRow(content_);
  observer_ = in_.store.addObserver([this](UncategorizedStore::Field field) {
    if (field == UncategorizedStore::Field::items) follow();
  });
  follow();
}

CategoriesSectionView::~CategoriesSectionView() { in_.store.removeObserver(observer_); }

bool CategoriesSectionView::showsEmptyState() const { return built_ && shown_.empty(); }

void CategoriesSectionView::follow() {
  const std::vector<UncategorizedItem>& items = in_.store.items();
  if (built_ && items == shown_) return;
  built_ = true;
  shown_ = items;
  for (QObject* child : content_->children()) {
    if (auto* widget = qobject_cast<QWidget*>(child)) {
      widget->hide();
      widget->deleteLater();
    }
  }
  while (QLayoutItem* item = contentLayout_->takeAt(0)) delete item;
  rows_.clear();

  using namespace categories_texts;
  const Localizer& l = in_.localizer;
  if (items.empty()) {
    contentLayout_->setContentsMargins(16, 32, 16, 16);
    contentLayout_->setSpacing(8);
    auto* title = text(in_.theme, typography::title2, TextRole::secondary, 2,
                       settingsText(l.text(kNothingToReview)), content_);
    title->setHeading(true);
    auto* body =
        text(in_.theme, typography::body, TextRole::secondary, 4, settingsText(l.text(kEmptyBody)), content_);
    contentLayout_->addWidget(title, 0, Qt::AlignHCenter);
    contentLayout_->addWidget(body, 0, Qt::AlignHCenter);
    return;
  }
  contentLayout_->setContentsMargins(16, 16, 16, 16);
  contentLayout_->setSpacing(8);
  contentLayout_->addWidget(
      text(in_.theme, typography::body, TextRole::secondary, 4, settingsText(l.text(kIntro)), content_));
  for (const UncategorizedItem& item : items) {
    QPixmap favicon;
    QPixmap appIcon;
    if (in_.icons != nullptr && isUncategorizedSite(item)) favicon = in_.icons->siteIcon(item.key);
    if (in_.icons != nullptr && !isUncategorizedSite(item) && item.bundleID) {
      appIcon = in_.icons->applicationIcon(*item.bundleID);
    }
    if (appIcon.isNull() && !isUncategorizedSite(item) && item.appPath && in_.appPathIcon) {
      appIcon = in_.appPathIcon(*item.appPath);
    }
    auto* row = new UncategorizedItemRow(in_.theme, l, item, favicon, appIcon, content_);
    connect(row, &UncategorizedItemRow::categoryChosen, this, [this, item](const QString& category) {
      CandidateCategoryFiling* filing = &in_.filing;
      const std::string name = category.toStdString();
      in_.write([filing, item, name] { fileUncategorized(*filing, item, name); },
                logSettingsFailure(in_.logger, "uncategorized item could not be filed"));
    });
    contentLayout_->addWidget(row);
    rows_.push_back(row);
  }
}

}  // namespace orlune
