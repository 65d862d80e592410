#include "ui/history/day/views/history_detail_content_view.h"

#include <QFontMetrics>
#include <QPaintEvent>
#include <QPainter>
#include <algorithm>

#include "database/days/duration_labels.h"
#include "ui/components/app_icon_choice.h"
#include "ui/components/views/app_icon_view.h"
#include "ui/components/views/item_icon_source.h"
#include "ui/history/chronology/history_gutter_card_texts.h"
#include "ui/history/day/history_activity_names.h"
#include "ui/history/day/views/history_gutter_text.h"
#include "ui/theme/theme_tokens.h"
#include "ui/theme/typography.h"
#include "ui/theme/views/live_theme.h"
#include "ui/theme/work_type_visuals.h"

namespace orlune {

namespace {

constexpr int kDetailPadding = 24;
constexpr int kDetailSectionSpacing = 24;
constexpr int kDetailHeadingSpacing = 8;
constexpr int kDetailContentInset = 8;
constexpr int kDetailRowPadding = 8;
constexpr int kDetailGroupSpacing = 12;
constexpr int kDetailContributorPadding = 4;
constexpr int kDetailIconSide = 24;
constexpr int kDetailActivityIcon = 16;
constexpr int kDetailLogStartWidth = 76;
constexpr int kDetailLogActivityWidth = 92;
constexpr int kDetailLogDurationWidth = 72;
constexpr int kDetailLogMinimumHeight = 42;

QString detailText(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

HistoryDetailContentView::HistoryDetailContentView(LiveTheme& theme, ItemIconSource* icons,
                                                   ClockText clockText, QWidget* parent)
    : QWidget(parent), theme_(theme), icons_(icons), clockText_(std::move(clockText)) {
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  connect(&theme_, &LiveTheme::changed, this, [this] { update(); });
  if (icons_ != nullptr) connect(icons_, &ItemIconSource::changed, this, [this] { update(); });
}

void HistoryDetailContentView::setContent(const HistoryDayPresentation& presentation,
                                          const HistoryDayDetailIdentity& detail, const std::string& today) {
  presentation_ = presentation;
  content_ = historyDetailContent(presentation_, detail, today);
  QStringList headings;
  for (const HistoryDetailSection& section : content_.sections) headings << detailText(section.heading);
  setAccessibleName(headings.join(QStringLiteral(", ")));
  setMinimumHeight(heightForWidth(width() > 0 ? width() : 600));
  updateGeometry();
  update();
}

int HistoryDetailContentView::heightForWidth(int width) const {
  (void)width;
  return layout(nullptr, QRect());
}

QSize HistoryDetailContentView::sizeHint() const { return {600, heightForWidth(600)}; }

void HistoryDetailContentView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  const int height = heightForWidth(width());
  if (minimumHeight() != height) setMinimumHeight(height);
}

void HistoryDetailContentView::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  derivedLogLines_ = 0;
  layout(&painter, event->rect());
}

int HistoryDetailContentView::layout(QPainter* painter, const QRect& exposed) const {
  int y = kDetailPadding;
  const int width = std::max(0, this->width() - 2 * kDetailPadding);
  bool first = true;
  for (const HistoryDetailSection& section : content_.sections) {
    if (!first) y += kDetailSectionSpacing;
    first = false;
    y = paintSection(painter, exposed, section, y, width);
  }
  return y + kDetailPadding;
}

int HistoryDetailContentView::paintSection(QPainter* painter, const QRect& exposed,
                                           const HistoryDetailSection& section, int top, int width) const {
  const QColor fg = theme_.color(theme::foreground);
  const QColor muted = theme_.color(theme::mutedInk);
  const QColor hairline = theme_.color(theme::hairline);
  const QFont caption = theme_.font(typography::caption).font;
  const QFont captionStrong = theme_.font(typography::captionStrong).font;
  const QFont rowName = theme_.font(typography::bodyStrong).font;
  const QFont smallLabel = theme_.font(typography::label).font;
  const QFontMetrics captionMetrics(caption);
  const QFontMetrics strongMetrics(captionStrong);
  const QFontMetrics labelMetrics(smallLabel);
  const int left = kDetailPadding + kDetailContentInset;
  const int inner = std::max(0, width - kDetailContentInset);
  int y = top;

  const auto visible = [&](int from, int height) {
    return painter != nullptr && QRect(0, from, this->width(), height).intersects(exposed);
  };
  const auto rule = [&](int bottom) {
    if (painter) painter->fillRect(QRect(left, bottom - 1, inner, 1), hairline);
  };
  const auto icon = [&](const HistoryContribution& c, const QRect& square) {
    const bool isSite = c.kind == HistoryContribution::Kind::browser;
    const QPixmap site = isSite && icons_ ? const_cast<ItemIconSource*>(icons_)->siteIcon(c.key) : QPixmap();
    const QPixmap app =
        !isSite && icons_ ? const_cast<ItemIconSource*>(icons_)->applicationIcon(c.key) : QPixmap();
    paintAppIcon(*painter, QRectF(square), theme_,
                 chooseAppIconContent(isSite, !site.isNull(), !app.isNull()), site, app,
                 detailText(appIconPlaceholderLetter(c.name)));
  };

  const int headingHeight = strongMetrics.height();
  if (visible(y, headingHeight)) {
    historyDrawLine(*painter, captionStrong, muted, QRect(kDetailPadding, y, width, headingHeight),
                    detailText(section.heading));
  }
  y += headingHeight + kDetailHeadingSpacing;

  switch (section.kind) {
    case HistoryDetailSection::Kind::activity: {
      const int rowHeight =
          2 * kDetailRowPadding + std::max(QFontMetrics(rowName).height(), kDetailActivityIcon);
      for (const HistoryActivityShare& share : presentation_.activities) {
        if (visible(y, rowHeight)) {
          const int mid = y + rowHeight / 2;
          painter->drawPixmap(
              QPointF(left, mid - kDetailActivityIcon / 2.0),
              theme_.qt().icon(workTypeIcon(share.label), theme_.color(workTypeColors(share.label).ink),
                               kDetailActivityIcon, painter->device()->devicePixelRatioF()));
          const int percentLeft = left + inner - 38;
          historyDrawLine(*painter, caption, fg, QRect(percentLeft, y, 38, rowHeight),
                          detailText(historyPercentText(share.percentage)), Qt::AlignRight);
          const QString duration = detailText(compactDuration(share.durationMs));
          const int durationWidth = captionMetrics.horizontalAdvance(duration) + 2;
          historyDrawLine(*painter, caption, muted,
                          QRect(percentLeft - 8 - durationWidth, y, durationWidth, rowHeight), duration,
                          Qt::AlignRight);
          const int nameLeft = left + kDetailActivityIcon + 8;
          historyDrawLine(
              *painter, rowName, fg,
              QRect(nameLeft, y, std::max(0, percentLeft - 8 - durationWidth - 16 - nameLeft), rowHeight),
              detailText(localizedHistoryActivityName(share.label)));
          rule(y + rowHeight);
        }
        y += rowHeight;
      }
      break;
    }
    case HistoryDetailSection::Kind::streams: {
      for (const HistoryDayStream& stream : presentation_.streams) {
        const QString duration = detailText(compactDuration(stream.durationMs));
        const int durationWidth = captionMetrics.horizontalAdvance(duration) + 2;
        const int nameWidth = std::max(0, inner - durationWidth - 16);
        const int nameHeight = historyWrappedTextHeight(rowName, nameWidth, detailText(stream.name));
        const int rowHeight = 2 * kDetailRowPadding + std::max(nameHeight, captionMetrics.height());
        if (visible(y, rowHeight)) {
          painter->save();
          painter->translate(left, y + kDetailRowPadding);
          historyDrawWrappedText(*painter, rowName, fg, 0, nameWidth, detailText(stream.name));
          painter->restore();
          historyDrawLine(*painter, caption, muted,
                          QRect(left + inner - durationWidth, y + kDetailRowPadding, durationWidth,
                                captionMetrics.height()),
                          duration, Qt::AlignRight);
          rule(y + rowHeight);
        }
        y += rowHeight;
      }
      break;
    }
    case HistoryDetailSection::Kind::contributors: {
      bool firstGroup = true;
      for (const HistoryDetailContributorGroup& group : section.groups) {
        if (!firstGroup) y += kDetailGroupSpacing;
        firstGroup = false;
        if (visible(y, strongMetrics.height())) {
          historyDrawLine(*painter, captionStrong, muted, QRect(left, y, inner, strongMetrics.height()),
                          detailText(group.title));
        }
        y += strongMetrics.height() + 4;
        const int rowHeight = 2 * kDetailContributorPadding + kDetailIconSide;
        for (const HistoryContribution& c : *group.contributions) {
          if (visible(y, rowHeight)) {
            icon(c, QRect(left, y + kDetailContributorPadding, kDetailIconSide, kDetailIconSide));
            const QString duration = detailText(compactDuration(c.durationMs));
            const int durationWidth = captionMetrics.horizontalAdvance(duration) + 2;
            historyDrawLine(*painter, caption, muted,
                            QRect(left + inner - durationWidth, y, durationWidth, rowHeight), duration,
                            Qt::AlignRight);
            const int nameLeft = left + kDetailIconSide + 8;
            historyDrawLine(
                *painter, caption, fg,
                QRect(nameLeft, y, std::max(0, left + inner - durationWidth - 16 - nameLeft), rowHeight),
                detailText(c.name));
          }
          y += rowHeight;
        }
      }
      break;
    }
    case HistoryDetailSection::Kind::activityLog: {
      if (content_.stretch == nullptr) break;
      const HistoryLogEntries& log = content_.stretch->logEntries;
      const int textHeight = strongMetrics.height() + 2 + captionMetrics.height() + 2 + labelMetrics.height();
      const int rowHeight =
          std::max(kDetailLogMinimumHeight, 2 * kDetailRowPadding + std::max(textHeight, kDetailIconSide));
      const int count = static_cast<int>(log.size());
      if (painter != nullptr && count > 0) {
        // Only the lines in view are derived.
        const int firstRow = std::clamp((exposed.top() - y) / rowHeight, 0, count);
        const int lastRow = std::clamp((exposed.bottom() - y) / rowHeight + 1, 0, count);
        for (int row = firstRow; row < lastRow; ++row) {
          const HistoryLogEntry entry = log[static_cast<std::size_t>(row)];
          ++derivedLogLines_;
          const int rowTop = y + row * rowHeight;
          const int top = rowTop + kDetailRowPadding;
          historyDrawLine(*painter, caption, muted,
                          QRect(left, top, kDetailLogStartWidth, captionMetrics.height()),
                          detailText(clockText_ ? clockText_(entry.start) : std::string()));
          historyDrawLine(
              *painter, caption, muted,
              QRect(left + kDetailLogStartWidth + 8, top, kDetailLogActivityWidth, captionMetrics.height()),
              detailText(localizedHistoryActivityName(entry.activity)));
          const int aboutLeft = left + kDetailLogStartWidth + 8 + kDetailLogActivityWidth + 8;
          const int durationLeft = left + inner - kDetailLogDurationWidth;
          icon(entry.contributor, QRect(aboutLeft, top, kDetailIconSide, kDetailIconSide));
          const int textLeft = aboutLeft + kDetailIconSide + 8;
          const int textWidth = std::max(0, durationLeft - 8 - textLeft);
          int ty = top;
          historyDrawLine(*painter, captionStrong, fg, QRect(textLeft, ty, textWidth, strongMetrics.height()),
                          detailText(entry.title));
          ty += strongMetrics.height() + 2;
          if (entry.subtitle) {
            historyDrawLine(*painter, caption, muted, QRect(textLeft, ty, textWidth, captionMetrics.height()),
                            detailText(*entry.subtitle));
            ty += captionMetrics.height() + 2;
          }
          if (const auto label = historyDetailContributorLabel(entry)) {
            historyDrawLine(*painter, smallLabel, muted,
                            QRect(textLeft, ty, textWidth, labelMetrics.height()), detailText(*label));
          }
          historyDrawLine(*painter, caption, muted,
                          QRect(durationLeft, top, kDetailLogDurationWidth, captionMetrics.height()),
                          detailText(historyDetailLogDurationText(entry)), Qt::AlignRight);
          rule(rowTop + rowHeight);
        }
      }
      y += count * rowHeight;
      break;
    }
  }
  return y;
}

}  // namespace orlune
