#include "ui/components/views/empty_state_view.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/components/views/clamped_text.h"
#include "ui/components/views/pointing_hand_cursor.h"
#include "ui/components/views/theme_button.h"
#include "ui/theme/typography.h"

namespace orlune {

namespace {

constexpr int kEmptyStateSymbolSide = 32;
constexpr int kEmptyStateWidth = 360;

}  // namespace

EmptyStateView::EmptyStateView(LiveTheme& theme, Content content, QWidget* parent)
    : QWidget(parent), theme_(theme), content_(std::move(content)) {
  installClampedTextAccessibility();
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(20, 20, 20, 20);
  column->setSpacing(8);
  column->addStretch(1);
  // The texts wrap inside a centred column of a fixed width.
  auto* texts = new QWidget(this);
  texts->setFixedWidth(kEmptyStateWidth);
  auto* inner = new QVBoxLayout(texts);
  inner->setContentsMargins(0, 0, 0, 0);
  inner->setSpacing(8);
  if (content_.symbol) {
    symbolSpace_ = new QWidget(texts);
    symbolSpace_->setFixedSize(kEmptyStateSymbolSide, kEmptyStateSymbolSide);
    inner->addWidget(symbolSpace_, 0, Qt::AlignHCenter);
  }
  auto* title = new QLabel(content_.title, texts);
  title->setTextFormat(Qt::PlainText);
  title->setWordWrap(true);
  title->setAlignment(Qt::AlignHCenter);
  title->setFont(theme_.font(typography::headline).font);
  inner->addWidget(title);
  if (content_.description) {
    auto* description = new QLabel(*content_.description, texts);
    description->setTextFormat(Qt::PlainText);
    description->setWordWrap(true);
    description->setAlignment(Qt::AlignHCenter);
    description->setFont(theme_.font(typography::body).font);
    description_ = description;
    inner->addWidget(description);
  }
  // Centred, the column gets its size hint, not its height at its width:
  // held at least that tall, a text of two lines is never cut.
  texts->setMinimumHeight(inner->totalHeightForWidth(kEmptyStateWidth));
  column->addWidget(texts, 0, Qt::AlignHCenter);
  if (content_.actionTitle && content_.action) {
    button_ = new ThemeButton(theme_, *content_.actionTitle, ThemeButton::Style::bordered, this);
    connect(button_, &QPushButton::clicked, this, [this] { content_.action(); });
    column->addSpacing(4);
    column->addWidget(button_, 0, Qt::AlignHCenter);
  }
  column->addStretch(1);
  applyColours();
  connect(&theme_, &LiveTheme::changed, this, [this] {
    applyColours();
    update();
  });
}

void EmptyStateView::applyColours() {
  const bool increased = theme_.appearance().increasedContrast;
  QPalette palette = this->palette();
  palette.setColor(QPalette::WindowText, theme_.color(textRoleColor(TextRole::primary, increased)));
  setPalette(palette);
  if (description_ != nullptr) {
    QPalette muted = description_->palette();
    muted.setColor(QPalette::WindowText, theme_.color(textRoleColor(TextRole::secondary, increased)));
    description_->setPalette(muted);
  }
}

void EmptyStateView::paintEvent(QPaintEvent*) {
  if (symbolSpace_ == nullptr) return;
  QPainter painter(this);
  const QColor ink = theme_.color(textRoleColor(TextRole::secondary, theme_.appearance().increasedContrast));
  const QPixmap& picture =
      theme_.qt().icon(*content_.symbol, ink, kEmptyStateSymbolSide, devicePixelRatioF());
  const QRect place(symbolSpace_->mapTo(this, QPoint(0, 0)), symbolSpace_->size());
  painter.drawPixmap(QRectF(place), picture, QRectF(picture.rect()));
}

}  // namespace orlune
