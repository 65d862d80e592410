#include "ui/history/day/views/history_day_summary_card_view.h"

#include <QFontMetrics>
#include <QPainter>

#include "base/localization.h"
#include "database/days/duration_labels.h"
#include "ui/history/chronology/history_gutter_card_texts.h"
#include "ui/history/day/history_activity_names.h"
#include "ui/history/day/views/history_gutter_text.h"
#include "ui/theme/theme_tokens.h"
#include "ui/theme/typography.h"
#include "ui/theme/views/live_theme.h"
#include "ui/theme/work_type_visuals.h"

namespace orlune {

namespace {

constexpr int kSummaryIconSide = 13;
constexpr int kSummaryRowSpacing = 8;
constexpr int kSummaryBlockSpacing = 12;
constexpr int kSummaryFigureSpacing = 4;

}  // namespace

HistoryDaySummaryCardView::HistoryDaySummaryCardView(LiveTheme& theme, QWidget* parent)
    : HistoryGutterCardView(theme, parent) {
  setPresentation(presentation_);
}

void HistoryDaySummaryCardView::setPresentation(const HistoryDayPresentation& presentation) {
  presentation_ = presentation;
  if (isEmptyDay()) {
    // Read as one element; nothing to open.
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents, true);
    setAccessibleName(historyLocalizedText(history_gutter_texts::kNoActivity));
    setAccessibleDescription(historyLocalizedText(history_gutter_texts::kNoActivitySentence));
  } else {
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents, false);
    setAccessibleName(historyLocalizedText(history_gutter_texts::kSummaryLabel));
    setAccessibleDescription(QString::fromStdString(historyDaySummarySpokenValue(presentation_)));
  }
  contentChanged();
}

int HistoryDaySummaryCardView::contentHeight() const { return layoutContent(nullptr); }

void HistoryDaySummaryCardView::paintContent(QPainter& painter) { layoutContent(&painter); }

// Measures the content and, given a painter, draws it.
int HistoryDaySummaryCardView::layoutContent(QPainter* painter) const {
  LiveTheme& live = theme();
  const QColor fg = live.color(theme::foreground);
  const QColor muted = live.color(theme::mutedInk);
  const QFont caption = live.font(typography::caption).font;
  const QFont captionStrong = live.font(typography::captionStrong).font;
  const int width = kContentWidth;
  int y = 0;
  const auto wrapped = [&](const QFont& font, const QColor& color, const QString& s) {
    y += painter ? historyDrawWrappedText(*painter, font, color, y, width, s)
                 : historyWrappedTextHeight(font, width, s);
  };
  const auto line = [&](const QFont& font, const QColor& color, const QString& s) {
    const int h = QFontMetrics(font).height();
    if (painter) historyDrawLine(*painter, font, color, QRect(0, y, width, h), s);
    y += h;
  };

  if (isEmptyDay()) {
    line(captionStrong, fg, historyLocalizedText(history_gutter_texts::kNoActivity));
    y += kSummaryRowSpacing;
    wrapped(caption, muted, historyLocalizedText(history_gutter_texts::kNoActivitySentence));
    return y;
  }

  QFont label = live.font(typography::label).font;
  line(label, muted, historyLocalizedText(history_gutter_texts::kRecorded));
  y += kSummaryFigureSpacing;
  line(live.font(typography::headline).font, fg,
       QString::fromStdString(compactDuration(presentation_.totalRecordedMs)));
  const HistoryDaySummaryCoverageCopy copy =
      historyDaySummaryCoverageCopy(presentation_.totalRecordedMs, presentation_.coverage);
  if (copy.observedLine) {
    y += kSummaryFigureSpacing;
    wrapped(caption, muted, QString::fromStdString(*copy.observedLine));
    if (copy.untitledLine) {
      y += kSummaryFigureSpacing;
      wrapped(caption, muted, QString::fromStdString(*copy.untitledLine));
    }
  }
  if (presentation_.compactActivities.empty()) return y;
  y += kSummaryBlockSpacing;
  const int rowHeight = QFontMetrics(captionStrong).height();
  bool first = true;
  for (const HistoryActivityShare& share : presentation_.compactActivities) {
    if (!first) y += kSummaryRowSpacing;
    first = false;
    if (painter) {
      const QColor ink = live.color(workTypeColors(share.label).ink);
      painter->drawPixmap(QPointF(0, y + (rowHeight - kSummaryIconSide) / 2.0),
                          live.qt().icon(workTypeIcon(share.label), ink, kSummaryIconSide,
                                         painter->device()->devicePixelRatioF()));
      const QString percent = QString::fromStdString(historyPercentText(share.percentage));
      const int percentWidth = QFontMetrics(caption).horizontalAdvance(percent) + 2;
      historyDrawLine(*painter, caption, fg, QRect(width - percentWidth, y, percentWidth, rowHeight), percent,
                      Qt::AlignRight);
      historyDrawLine(
          *painter, captionStrong, fg,
          QRect(kSummaryIconSide + 4, y, width - kSummaryIconSide - 4 - percentWidth - 4, rowHeight),
          QString::fromStdString(localizedHistoryActivityName(share.label)));
    }
    y += rowHeight;
  }
  return y;
}

}  // namespace orlune
