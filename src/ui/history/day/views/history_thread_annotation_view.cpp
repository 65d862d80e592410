#include "ui/history/day/views/history_thread_annotation_view.h"

#include <QPainter>
#include <cmath>

#include "ui/history/chronology/history_thread_layout.h"
#include "ui/theme/theme_tokens.h"
#include "ui/theme/typography.h"
#include "ui/theme/views/live_theme.h"

namespace orlune {

namespace {

namespace layout = history_thread_layout;

constexpr int kTextFlags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;

}  // namespace

HistoryThreadAnnotationView::HistoryThreadAnnotationView(LiveTheme& theme, QWidget* parent)
    : QWidget(parent), theme_(theme) {
  QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
  connect(&theme_, &LiveTheme::changed, this, [this] {
    updateGeometry();
    update();
  });
}

void HistoryThreadAnnotationView::setNote(const QString& text, const QString& spokenLabel) {
  if (text == text_ && accessibleName() == spokenLabel) return;
  text_ = text;
  setAccessibleName(spokenLabel);
  updateGeometry();
  update();
}

QRectF HistoryThreadAnnotationView::textBounds(int width) const {
  const double available = std::max(1.0, width - layout::kAnnotationSpacer);
  const QFontMetricsF metrics(theme_.font(typography::caption).font);
  return metrics.boundingRect(QRectF(0, 0, available, 1e6), kTextFlags, text_);
}

int HistoryThreadAnnotationView::heightForWidth(int width) const {
  return static_cast<int>(std::max(layout::kAnnotationMinimumHeight, std::ceil(textBounds(width).height())));
}

QSize HistoryThreadAnnotationView::sizeHint() const {
  const int width = std::max(400, this->width());
  return QSize(width, heightForWidth(width));
}

QSize HistoryThreadAnnotationView::minimumSizeHint() const {
  return QSize(0, static_cast<int>(layout::kAnnotationMinimumHeight));
}

void HistoryThreadAnnotationView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const ThemeFont& font = theme_.font(typography::caption);
  painter.setFont(font.font);
  // The muted ink itself: lighter falls below 4.5:1 on the page.
  painter.setPen(theme_.color(theme::mutedInk));
  const QRectF bounds = textBounds(width());
  // The lines sit centred in the row; a long note fills it.
  const double top = std::max(0.0, (height() - bounds.height()) / 2);
  painter.drawText(QRectF(layout::kAnnotationSpacer, top, std::max(1.0, width() - layout::kAnnotationSpacer),
                          bounds.height() + 1),
                   kTextFlags, text_);
}

}  // namespace orlune
