#include "ui/settings/views/designation_controls.h"

#include <QDir>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

#include "ui/components/views/app_icon_view.h"
#include "ui/components/views/clamped_text.h"
#include "ui/components/views/plain_link_button.h"
#include "ui/components/views/theme_button.h"
#include "ui/settings/category_choices.h"
#include "ui/settings/designation_row_texts.h"
#include "ui/settings/views/settings_form.h"
#include "ui/settings/views/settings_text.h"
#include "ui/theme/typography.h"

namespace orlune {

namespace {

QStringList categoryLabels(const Localizer& localizer) {
  QStringList labels;
  for (const CategoryChoice& choice : allCategoryChoices())
    labels.append(settingsText(choice.label(localizer)));
  return labels;
}

int offeredIndex(const std::string& selection) {
  const auto index = categoryChoiceIndex(selection);
  return index ? static_cast<int>(*index) : 0;
}

ClampedText* oneLine(LiveTheme& theme, TypographyVariant variant, TextRole role, const QString& text,
                     QWidget* parent) {
  auto* label = new ClampedText(theme, variant, role, 1, parent);
  label->setText(text);
  return label;
}

}  // namespace

CategoryMenu::CategoryMenu(LiveTheme& theme, const Localizer& localizer, const std::string& selection,
                           QWidget* parent)
    : ControlPill(theme, categoryLabels(localizer), offeredIndex(selection), parent), localizer_(localizer) {
  setTitle(settingsText(localizer.text(designation_texts::kCategory)));
  setSelection(selection);
  connect(this, &ControlPill::chosen, this, [this](int index) {
    const auto& names = choosableCategoryNames();
    if (index < 0 || index >= static_cast<int>(names.size())) return;
    Q_EMIT categoryChosen(settingsText(names[static_cast<std::size_t>(index)]));
  });
}

void CategoryMenu::setSelection(const std::string& selection) {
  if (const auto index = categoryChoiceIndex(selection)) {
    setSelected(static_cast<int>(*index));
  } else {
    showUnlisted(settingsText(CategoryChoice{selection}.label(localizer_)));
  }
}

GlyphIcon::GlyphIcon(LiveTheme& theme, IconGlyph glyph, QWidget* parent)
    : QWidget(parent), theme_(theme), glyph_(glyph) {
  setFixedSize(16, 16);
  connect(&theme_, &LiveTheme::changed, this, qOverload<>(&QWidget::update));
}

void GlyphIcon::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QColor tint = theme_.color(textRoleColor(TextRole::secondary, theme_.appearance().increasedContrast));
  const QPixmap& picture = theme_.qt().icon(glyph_, tint, 16, devicePixelRatioF());
  painter.drawPixmap(QRectF(0, 0, 16, 16), picture, QRectF(picture.rect()));
}

MiddleElidedText::MiddleElidedText(LiveTheme& theme, const QString& text, QWidget* parent)
    : QWidget(parent), theme_(theme), text_(text) {
  setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  setAccessibleName(text);
  connect(&theme_, &LiveTheme::changed, this, [this] {
    updateGeometry();
    update();
  });
}

QSize MiddleElidedText::sizeHint() const {
  const ThemeFont& font = theme_.font(typography::caption);
  const QFontMetricsF metrics(font.font);
  return {static_cast<int>(std::ceil(metrics.horizontalAdvance(text_))),
          static_cast<int>(std::ceil(font.lineStep()))};
}

QSize MiddleElidedText::minimumSizeHint() const { return {0, sizeHint().height()}; }

void MiddleElidedText::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const ThemeFont& font = theme_.font(typography::caption);
  const QFontMetricsF metrics(font.font);
  painter.setFont(font.font);
  painter.setPen(theme_.color(textRoleColor(TextRole::tertiary, theme_.appearance().increasedContrast)));
  const QString shown = metrics.elidedText(text_, Qt::ElideMiddle, width());
  const double baseline = (height() + metrics.ascent() - metrics.descent()) / 2;
  painter.drawText(QPointF(0, baseline), shown);
}

DesignationCandidateRow::DesignationCandidateRow(LiveTheme& theme, const Localizer& localizer, Inputs in,
                                                 QWidget* parent)
    : QWidget(parent), candidate_(std::move(in.candidate)) {
  const QString name = settingsText(designationCandidateDisplayName(candidate_, localizer));
  const QString time = settingsText(designationCandidateTimeLine(candidate_, localizer));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(16, 4, 16, 4);
  row->setSpacing(8);
  if (candidate_.kind == DesignationOverrides::Kind::calendar) {
    row->addWidget(new GlyphIcon(theme, IconGlyph::calendar, this), 0, Qt::AlignVCenter);
  } else {
    icon_ = new AppIconView(theme, 16, this);
    const std::optional<QString> domain = candidate_.kind == DesignationOverrides::Kind::site
                                              ? std::optional<QString>(settingsText(candidate_.key))
                                              : std::nullopt;
    icon_->setItem(name, domain, in.favicon, in.appIcon);
    row->addWidget(icon_, 0, Qt::AlignVCenter);
  }
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  texts->addWidget(oneLine(theme, typography::body, TextRole::primary, name, this));
  texts->addWidget(oneLine(theme, typography::caption, TextRole::tertiary, time, this));
  row->addLayout(texts, 1);
  row->addSpacing(8);
  const bool category = in.offersCategory && candidate_.kind != DesignationOverrides::Kind::calendar &&
                        candidate_.category.has_value();
  if (category) {
    category_ = new CategoryMenu(theme, localizer, *candidate_.category, this);
    connect(category_, &CategoryMenu::categoryChosen, this, &DesignationCandidateRow::categoryChosen);
    row->addWidget(category_, 0, Qt::AlignVCenter);
  }
  designation_ = new DesignationMenu(theme, localizer, in.selection, this);
  connect(designation_, &DesignationMenu::designationChosen, this,
          &DesignationCandidateRow::designationChosen);
  row->addWidget(designation_, 0, Qt::AlignVCenter);
  setAccessibleName(name + QStringLiteral(", ") + time);
  if (category_ != nullptr) category_->setAccessibleDescription(name);
  designation_->setAccessibleDescription(name);
}

PersonalFoldersField::PersonalFoldersField(LiveTheme& theme, const Localizer& localizer, QWidget* parent)
    : QWidget(parent), theme_(theme), localizer_(localizer) {
  using namespace designation_texts;
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  add_ = new ThemeButton(theme, settingsText(localizer.text(kAddFolder)));
  connect(add_, &QPushButton::clicked, this, &PersonalFoldersField::addRequested);
  column->addWidget(new SettingsField(theme, settingsText(localizer.text(kPersonalFolders)),
                                      settingsText(localizer.text(kPersonalFoldersDescription)), add_, this));
  list_ = new QWidget(this);
  listLayout_ = new QVBoxLayout(list_);
  listLayout_->setContentsMargins(0, 0, 0, 0);
  listLayout_->setSpacing(0);
  column->addWidget(list_);
  setFolders({});
}

std::vector<QAbstractButton*> PersonalFoldersField::removeButtons() const { return removes_; }

void PersonalFoldersField::setFolders(const std::vector<std::string>& folders) {
  if (folders == folders_ && !listLayout_->isEmpty()) return;
  folders_ = folders;
  removes_.clear();
  while (QLayoutItem* item = listLayout_->takeAt(0)) {
    if (QWidget* widget = item->widget()) {
      widget->hide();
      widget->deleteLater();
    }
    delete item;
  }
  using namespace designation_texts;
  if (folders.empty()) {
    auto* none = new QWidget(list_);
    auto* inset = new QVBoxLayout(none);
    inset->setContentsMargins(16, 0, 16, 8);
    inset->addWidget(oneLine(theme_, typography::body, TextRole::secondary,
                             settingsText(localizer_.text(kNoPersonalFolders)), none));
    listLayout_->addWidget(none);
    return;
  }
  const std::string home = QDir::homePath().toStdString();
  for (const std::string& folder : folders) {
    auto* row = new QWidget(list_);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(16, 4, 16, 4);
    line->setSpacing(8);
    line->addWidget(new GlyphIcon(theme_, IconGlyph::folder, row), 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    const QString name = settingsText(folderDisplayName(folder));
    texts->addWidget(oneLine(theme_, typography::body, TextRole::primary, name, row));
    texts->addWidget(new MiddleElidedText(theme_, settingsText(tildeAbbreviatedPath(folder, home)), row));
    line->addLayout(texts, 1);
    line->addSpacing(8);
    auto* remove = new PlainLinkButton(theme_, {typography::body, TextRole::secondary, {}, {}, 4},
                                       settingsText(localizer_.text(kRemove)), row);
    remove->setAccessibleDescription(settingsText(folder));
    const QString path = settingsText(folder);
    connect(remove, &QAbstractButton::clicked, this, [this, path] { Q_EMIT removeRequested(path); });
    line->addWidget(remove, 0, Qt::AlignVCenter);
    removes_.push_back(remove);
    listLayout_->addWidget(row);
  }
  listLayout_->addSpacing(8);
}

}  // namespace orlune
