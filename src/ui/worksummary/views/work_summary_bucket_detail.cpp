#include "ui/worksummary/views/work_summary_bucket_detail.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

#include "ui/components/app_icon_choice.h"
#include "ui/components/views/app_icon_view.h"
#include "ui/components/views/item_icon_source.h"
#include "ui/worksummary/views/painted_block_setup.h"
#include "ui/worksummary/views/summary_card_surface.h"
#include "ui/worksummary/work_summary_columns.h"
#include "ui/worksummary/work_summary_presentation.h"

namespace orlune {

namespace {

constexpr double kSourceIconSide = 16;
constexpr double kSourceSpacing = 8;
constexpr double kHeadingLineGap = 2;
constexpr double kSourceRowPadding = 2;

}  // namespace

WorkSummaryBucketHeading::WorkSummaryBucketHeading(LiveTheme& theme, QWidget* parent)
    : QWidget(parent), theme_(theme) {
  setUpPaintedBlock(*this, theme_);
}

void WorkSummaryBucketHeading::setContent(WorkSummaryBucketHeadingContent content) {
  if (content == content_) return;
  content_ = std::move(content);
  setAccessibleName(content_.accessibleLabel);
  updateGeometry();
  update();
}

double WorkSummaryBucketHeading::layout(double width, QPainter* painter) const {
  const QFont nameFont = theme_.font(typography::bodyStrong).font;
  const QFont durationFont = theme_.font(typography::body).font;
  const QFont shareFont = theme_.font(typography::caption).font;
  const QFontMetricsF name(nameFont);
  const double nameX = kSourceIconSide + kSourceSpacing;
  const double nameWidth = std::max(1.0, width - nameX);
  const double nameHeight = summaryWrappedHeight(nameFont, nameWidth, content_.name);
  const QFontMetricsF duration(durationFont);
  const QFontMetricsF share(shareFont);
  const double secondTop = nameHeight + kHeadingLineGap;
  const double durationWidth = std::ceil(duration.horizontalAdvance(content_.duration));
  const double shareX = durationWidth + kSourceSpacing;
  const double shareTop = secondTop + duration.ascent() - share.ascent();
  const double shareHeight =
      summaryWrappedHeight(shareFont, std::max(1.0, width - shareX), content_.retainedShare);
  if (painter != nullptr) {
    const QPixmap& icon = theme_.qt().icon(content_.icon, content_.iconTint, 16, devicePixelRatioF());
    // The icon sits on the name's first line.
    if (!icon.isNull()) painter->drawPixmap(QPointF(0, (name.height() - kSourceIconSide) / 2), icon);
    painter->setFont(nameFont);
    painter->setPen(summaryPrimaryInk(theme_));
    painter->drawText(QRectF(nameX, 0, nameWidth, nameHeight + 1), Qt::TextWordWrap | Qt::AlignLeft,
                      content_.name);
    painter->setFont(durationFont);
    painter->drawText(QPointF(0, secondTop + duration.ascent()), content_.duration);
    painter->setFont(shareFont);
    painter->setPen(summarySecondaryInk(theme_));
    painter->drawText(QRectF(shareX, shareTop, std::max(1.0, width - shareX), shareHeight + 1),
                      Qt::TextWordWrap | Qt::AlignLeft, content_.retainedShare);
  }
  return std::max(secondTop + duration.height(), shareTop + shareHeight);
}

int WorkSummaryBucketHeading::heightForWidth(int width) const {
  return static_cast<int>(std::ceil(layout(width, nullptr)));
}

QSize WorkSummaryBucketHeading::sizeHint() const { return QSize(240, heightForWidth(240)); }

void WorkSummaryBucketHeading::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  layout(width(), &painter);
}

WorkSummarySourceRow::WorkSummarySourceRow(LiveTheme& theme, ItemIconSource* icons, QWidget* parent)
    : QWidget(parent), theme_(theme), icons_(icons) {
  setAttribute(Qt::WA_TranslucentBackground);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  connect(&theme_, &LiveTheme::changed, this, [this] {
    updateGeometry();
    update();
  });
  if (icons_ != nullptr) connect(icons_, &ItemIconSource::changed, this, qOverload<>(&QWidget::update));
}

QString WorkSummarySourceRow::durationText() const {
  return QString::fromStdString(WorkSummaryPresentation::durationText(source_.durationMs));
}

double WorkSummarySourceRow::durationColumnWidth() const {
  const QFontMetricsF metrics(theme_.font(typography::caption).font);
  return workSummaryValueColumnWidth(0, {widestDuration_, metrics.horizontalAdvance(durationText())});
}

void WorkSummarySourceRow::setSource(const HistoryContribution& source, double widestDuration) {
  if (source == source_ && widestDuration == widestDuration_) return;
  widestDuration_ = widestDuration;
  if (source == source_) {
    update();
    return;
  }
  source_ = source;
  // A recorded name is never read as markup: escaped inside rich text, so
  // it shows exactly as stored.
  setToolTip(QStringLiteral("<qt>") + QString::fromStdString(source_.name).toHtmlEscaped() +
             QStringLiteral("</qt>"));
  setAccessibleName(QString::fromStdString(WorkSummaryPresentation::sourceAccessibilityLabel(source_)));
  update();
}

QSize WorkSummarySourceRow::sizeHint() const {
  const QFontMetricsF caption(theme_.font(typography::caption).font);
  const double line = std::max(kSourceIconSide, std::ceil(caption.height()));
  return QSize(200, static_cast<int>(line + 2 * kSourceRowPadding));
}

void WorkSummarySourceRow::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QFont font = theme_.font(typography::caption).font;
  const QFontMetricsF metrics(font);
  const double mid = height() / 2.0;
  const bool site = source_.kind == HistoryContribution::Kind::browser;
  QPixmap siteIcon;
  QPixmap appIcon;
  if (icons_ != nullptr) {
    if (site) {
      siteIcon = icons_->siteIcon(source_.key);
    } else {
      appIcon = icons_->applicationIcon(source_.key);
    }
  }
  paintAppIcon(painter, QRectF(0, mid - kSourceIconSide / 2, kSourceIconSide, kSourceIconSide), theme_,
               chooseAppIconContent(site, !siteIcon.isNull(), !appIcon.isNull()), siteIcon, appIcon,
               QString::fromStdString(appIconPlaceholderLetter(source_.name)));
  const QString duration = durationText();
  const double durationWidth = std::ceil(metrics.horizontalAdvance(duration));
  const double nameX = kSourceIconSide + kSourceSpacing;
  const double nameWidth = std::max(0.0, width() - nameX - kSourceSpacing - durationColumnWidth());
  const double baseline = mid - metrics.height() / 2 + metrics.ascent();
  painter.setFont(font);
  painter.setPen(summaryPrimaryInk(theme_));
  painter.drawText(QPointF(nameX, baseline),
                   metrics.elidedText(QString::fromStdString(source_.name), Qt::ElideMiddle, nameWidth));
  painter.setPen(summarySecondaryInk(theme_));
  painter.drawText(QPointF(width() - durationWidth, baseline), duration);
}

}  // namespace orlune
