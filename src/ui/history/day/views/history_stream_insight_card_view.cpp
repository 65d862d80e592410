#include "ui/history/day/views/history_stream_insight_card_view.h"

#include <QFontMetrics>
#include <QPainter>

#include "base/unicode_text.h"
#include "ui/history/chronology/history_gutter_card_texts.h"
#include "ui/history/day/views/history_gutter_text.h"
#include "ui/theme/theme_tokens.h"
#include "ui/theme/typography.h"
#include "ui/theme/views/live_theme.h"

namespace orlune {

namespace {

constexpr int kInsightSpacing = 8;
constexpr int kInsightMetricSpacing = 4;

}  // namespace

HistoryStreamInsightCardView::HistoryStreamInsightCardView(LiveTheme& theme, QWidget* parent)
    : HistoryGutterCardView(theme, parent) {}

void HistoryStreamInsightCardView::setInsight(const HistoryStretchDetail& detail,
                                              const HistoryStreamInsight& insight) {
  if (streamName_ == detail.name && insight_ == insight) return;
  streamName_ = detail.name;
  insight_ = insight;
  setAccessibleName(QString::fromStdString(historyStreamInsightCardLabel(streamName_)));
  setAccessibleDescription(QString::fromStdString(historyStreamInsightCardValue(insight_)));
  contentChanged();
}

int HistoryStreamInsightCardView::contentHeight() const { return layoutContent(nullptr); }

void HistoryStreamInsightCardView::paintContent(QPainter& painter) { layoutContent(&painter); }

int HistoryStreamInsightCardView::layoutContent(QPainter* painter) const {
  LiveTheme& live = theme();
  const QColor fg = live.color(theme::foreground);
  const QColor muted = live.color(theme::mutedInk);
  const QFont caption = live.font(typography::caption).font;
  const int width = kContentWidth;
  int y = 0;
  const auto wrapped = [&](const QFont& font, const QColor& color, const std::string& s) {
    const QString q = QString::fromStdString(s);
    y += painter ? historyDrawWrappedText(*painter, font, color, y, width, q)
                 : historyWrappedTextHeight(font, width, q);
  };

  const QFont label = live.font(typography::label).font;
  const int kickerHeight = QFontMetrics(label).height();
  if (painter) {
    historyDrawLine(*painter, label, muted, QRect(0, y, width, kickerHeight),
                    QString::fromStdString(toUppercase(insight_.kicker)));
  }
  y += kickerHeight;
  if (insight_.headline) {
    y += kInsightSpacing;
    wrapped(live.font(typography::captionStrong).font, fg, *insight_.headline);
  }
  y += kInsightSpacing;
  wrapped(caption, muted, insight_.explanation);
  if (insight_.metrics.empty()) return y;
  y += kInsightSpacing;
  const QFontMetrics metrics(caption);
  bool first = true;
  for (const HistoryStreamInsightMetric& metric : insight_.metrics) {
    if (!first) y += kInsightMetricSpacing;
    first = false;
    if (painter) {
      const QString value = QString::fromStdString(metric.value);
      const int valueWidth = std::min(width, metrics.horizontalAdvance(value) + 2);
      historyDrawLine(*painter, caption, fg, QRect(width - valueWidth, y, valueWidth, metrics.height()),
                      value, Qt::AlignRight);
      historyDrawLine(*painter, caption, fg,
                      QRect(0, y, std::max(0, width - valueWidth - 4), metrics.height()),
                      QString::fromStdString(metric.label));
    }
    y += metrics.height();
  }
  return y;
}

}  // namespace orlune
