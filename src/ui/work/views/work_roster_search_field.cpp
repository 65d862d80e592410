#include "ui/work/views/work_roster_search_field.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QToolButton>

#include "ui/components/views/pointing_hand_cursor.h"
#include "ui/components/views/qt_paths.h"
#include "ui/theme/theme_tokens.h"
#include "ui/theme/typography.h"
#include "ui/theme/views/live_theme.h"
#include "ui/work/work_roster_list_model.h"

namespace orlune {

namespace {

constexpr int kIconSide = 12;

}  // namespace

WorkRosterSearchField::WorkRosterSearchField(LiveTheme& theme, const Localizer& localizer, QWidget* parent)
    : QWidget(parent), theme_(theme), field_(new QLineEdit(this)), clear_(new QToolButton(this)) {
  setMaximumWidth(280);
  setMinimumWidth(160);
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(8 + kIconSide + 4, 4, 8, 4);
  row->setSpacing(4);
  field_->setFrame(false);
  field_->setPlaceholderText(QString::fromStdString(workRosterSearchPlaceholder(localizer)));
  field_->setAccessibleName(QString::fromStdString(workRosterSearchPlaceholder(localizer)));
  field_->setClearButtonEnabled(false);
  field_->setAttribute(Qt::WA_MacShowFocusRect, false);
  row->addWidget(field_, 1);
  clear_->setAutoRaise(true);
  clear_->setAccessibleName(QString::fromStdString(workRosterClearSearchLabel(localizer)));
  clear_->setToolTip(QString::fromStdString(workRosterClearSearchLabel(localizer)).toHtmlEscaped());
  clear_->setFocusPolicy(Qt::TabFocus);
  makePlainPointing(clear_);
  clear_->setVisible(false);
  row->addWidget(clear_);
  connect(clear_, &QToolButton::clicked, this, [this] {
    field_->clear();
    field_->setFocus(Qt::OtherFocusReason);
  });
  connect(field_, &QLineEdit::textChanged, this, [this](const QString& text) {
    clear_->setVisible(!text.isEmpty());
    Q_EMIT textChanged(text);
  });
  connect(&theme_, &LiveTheme::changed, this, &WorkRosterSearchField::restyle);
  restyle();
}

QSize WorkRosterSearchField::sizeHint() const { return {280, QWidget::sizeHint().height()}; }

QString WorkRosterSearchField::text() const { return field_->text(); }

void WorkRosterSearchField::setText(const QString& text) { field_->setText(text); }

void WorkRosterSearchField::restyle() {
  field_->setFont(theme_.font(typography::body).font);
  QPalette palette = theme_.palette();
  palette.setColor(QPalette::Base, Qt::transparent);
  palette.setColor(QPalette::Text, theme_.color(textRoleColor(TextRole::primary, false)));
  palette.setColor(QPalette::PlaceholderText, theme_.color(textRoleColor(TextRole::tertiary, false)));
  field_->setPalette(palette);
  const QColor tertiary =
      theme_.color(textRoleColor(TextRole::tertiary, theme_.appearance().increasedContrast));
  clear_->setIcon(QIcon(theme_.qt().icon(IconGlyph::circleX, tertiary, kIconSide, devicePixelRatioF())));
  clear_->setIconSize(QSize(kIconSide, kIconSide));
  update();
}

void WorkRosterSearchField::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.fillPath(continuousRoundedRectPath(QRectF(rect()), 10), theme_.color(theme::foreground6));
  const QColor tertiary =
      theme_.color(textRoleColor(TextRole::tertiary, theme_.appearance().increasedContrast));
  const QPixmap& glass = theme_.qt().icon(IconGlyph::search, tertiary, kIconSide, devicePixelRatioF());
  painter.drawPixmap(QPointF(8, (height() - kIconSide) / 2.0), glass);
}

}  // namespace orlune
