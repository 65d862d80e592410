#include "ui/worksummary/views/work_summary_mix_card.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

#include "ui/theme/category_palette.h"
#include "ui/theme/category_visuals.h"
#include "ui/theme/theme_palettes.h"
#include "ui/theme/theme_tokens.h"
#include "ui/theme/work_type_visuals.h"
#include "ui/worksummary/views/summary_accessibility.h"
#include "ui/worksummary/views/summary_card_surface.h"
#include "ui/worksummary/views/work_summary_bucket_detail.h"
#include "ui/worksummary/views/work_summary_mix_row.h"
#include "ui/worksummary/views/work_summary_strip_view.h"
#include "ui/worksummary/work_summary_comparison.h"

namespace orlune {

namespace P = WorkSummaryPresentation;

namespace {

QString q(const std::string& text) { return QString::fromStdString(text); }

ColorRef categoryColour(std::string_view label) {
  return ColorRef{kChartPalette[categoryPaletteIndex(label)]};
}

}  // namespace

WorkSummaryMixCard::WorkSummaryMixCard(LiveTheme& theme, Callbacks callbacks, QWidget* parent)
    : QWidget(parent),
      theme_(theme),
      callbacks_(std::move(callbacks)),
      overview_(new QWidget(this)),
      title_(new WorkSummaryHeading(overview_)),
      caption_(new QLabel(overview_)),
      strip_(new WorkSummaryStripView(overview_)),
      rowsLayout_(new QVBoxLayout),
      reveal_(new WorkSummaryTextButton(theme, overview_)),
      detailView_(new QWidget(this)),
      back_(new WorkSummaryTextButton(theme, detailView_)),
      detailHeading_(new WorkSummaryBucketHeading(theme, detailView_)),
      sourcesLayout_(new QVBoxLayout),
      sourcesReveal_(new WorkSummaryTextButton(theme, detailView_)) {
  installSummaryAccessibility();
  setAttribute(Qt::WA_TranslucentBackground);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  auto* body = new QVBoxLayout(this);
  body->setContentsMargins(18, 18, 18, 18);
  body->setSpacing(0);
  body->addWidget(overview_);
  body->addWidget(detailView_);

  auto* overview = new QVBoxLayout(overview_);
  overview->setContentsMargins(0, 0, 0, 0);
  overview->setSpacing(8);
  auto* heading = new QHBoxLayout;
  heading->setSpacing(8);
  caption_->setWordWrap(true);
  caption_->setAlignment(Qt::AlignRight | Qt::AlignTop);
  heading->addWidget(title_, 0, Qt::AlignTop);
  heading->addSpacing(8);
  heading->addWidget(caption_, 1, Qt::AlignTop);
  overview->addLayout(heading);
  auto* stripBox = new QVBoxLayout;
  stripBox->setContentsMargins(0, 4, 0, 4);
  stripBox->addWidget(strip_);
  overview->addLayout(stripBox);
  rowsLayout_->setContentsMargins(0, 0, 0, 0);
  rowsLayout_->setSpacing(0);
  overview->addLayout(rowsLayout_);
  overview->addWidget(reveal_, 0, Qt::AlignLeft);
  connect(reveal_, &WorkSummaryTextButton::activated, this, [this] {
    if (callbacks_.onToggleExpanded) callbacks_.onToggleExpanded();
  });

  auto* detail = new QVBoxLayout(detailView_);
  detail->setContentsMargins(0, 0, 0, 0);
  detail->setSpacing(8);
  back_->setActsOnKeyUp(true);
  detail->addWidget(back_, 0, Qt::AlignLeft);
  detail->addWidget(detailHeading_);
  sourcesLayout_->setContentsMargins(0, 4, 0, 0);
  sourcesLayout_->setSpacing(0);
  detail->addLayout(sourcesLayout_);
  sourcesReveal_->setActsOnKeyUp(true);
  detail->addWidget(sourcesReveal_, 0, Qt::AlignLeft);
  connect(back_, &WorkSummaryTextButton::activated, this, &WorkSummaryMixCard::activateBack);
  connect(sourcesReveal_, &WorkSummaryTextButton::activated, this, [this] {
    if (callbacks_.onToggleSources) callbacks_.onToggleSources();
  });
  detailView_->hide();
  restyle();
  connect(strip_, &WorkSummaryStripView::keyboardFocusChanged, this, qOverload<>(&QWidget::update));
  connect(&theme_, &LiveTheme::changed, this, [this] {
    restyle();
    built_ = false;
    rebuild();
    update();
  });
}

void WorkSummaryMixCard::restyle() {
  styleSummaryLabel(*title_, theme_.font(typography::headline).font, summaryPrimaryInk(theme_));
  styleSummaryLabel(*caption_, theme_.font(typography::caption).font, summarySecondaryInk(theme_));
}

QString WorkSummaryMixCard::caption() const { return caption_->text(); }
QString WorkSummaryMixCard::title() const { return title_->text(); }

void WorkSummaryMixCard::setInput(const WorkSummaryMixCardInput& input) {
  if (built_ && input == input_) return;
  input_ = input;
  rebuild();
}

void WorkSummaryMixCard::rebuild() {
  built_ = true;
  const std::optional<std::string> detailLabel =
      input_.detail ? std::optional<std::string>(input_.detail->label) : std::nullopt;
  if (input_.detail) {
    showDetail();
  } else {
    showOverview();
  }
  // The rows and the detail swapped: focus follows once the new controls
  // stand, only when it was asked for from the keyboard.
  if (detailLabel != shownDetail_) {
    shownDetail_ = detailLabel;
    if (pendingFocus_) {
      const PendingFocus target = *pendingFocus_;
      pendingFocus_.reset();
      QTimer::singleShot(0, this, [this, target] {
        if (!target.rowLabel) {
          if (back_->isVisible()) back_->setFocus(Qt::OtherFocusReason);
          return;
        }
        for (WorkSummaryMixRow* row : rows_) {
          if (row->content().label == *target.rowLabel && row->isVisible())
            row->setFocus(Qt::OtherFocusReason);
        }
      });
    }
  }
}

void WorkSummaryMixCard::showOverview() {
  const bool increased = summaryContrastIncreased(theme_);
  title_->setText(q(P::axisTitle(input_.axis)));
  title_->setAccessibleName(title_->text());
  caption_->setText(q(P::mixComparisonCaption(input_.comparison)));

  const std::vector<P::StripSegment> segments =
      P::stripSegments(input_.buckets, input_.totalMs, input_.isExpanded);
  std::vector<WorkSummaryStripView::Segment> strip;
  strip.reserve(segments.size());
  for (const P::StripSegment& segment : segments) {
    ColorRef fill{ThemeColor::foreground, increased ? 0.28 : 0.16};
    if (segment.kind == P::StripSegment::Kind::bucket) {
      fill = input_.axis == P::MixAxis::category ? categoryColour(segment.label)
                                                 : workTypeColors(segment.label).fill;
    }
    strip.push_back(WorkSummaryStripView::Segment{q(segment.id()), segment.fraction, theme_.color(fill)});
  }
  strip_->setStrip(std::move(strip), theme_.color(ColorRef{ThemeColor::foreground, increased ? 0.12 : 0.06}),
                   q(P::stripAccessibilityText(segments, input_.axis)));

  const P::ListReveal<WorkGlobalMixBucket> reveal =
      P::listReveal(P::leadingRows(input_.buckets, 3), input_.axis, input_.isExpanded);
  const bool showsChange = P::comparisonBaseline(input_.comparison.period).has_value();
  const auto& comparisonRows =
      input_.axis == P::MixAxis::category ? input_.comparison.categoryRows : input_.comparison.workTypeRows;
  // Rows are kept and refilled, so focus stays on a row across refreshes.
  while (rows_.size() > reveal.rows.size()) {
    delete rows_.back();
    rows_.pop_back();
  }
  while (rows_.size() < reveal.rows.size()) {
    auto* row = new WorkSummaryMixRow(theme_, overview_);
    rowsLayout_->addWidget(row);
    connect(row, &WorkSummaryMixRow::activated, this, [this, row] { activateRow(row->content().label); });
    rows_.push_back(row);
  }
  // The numeric columns fit the widest value of every bucket, shown or not,
  // so revealing more rows never moves them.
  const QFontMetricsF digits(theme_.font(typography::body).font);
  double widestDuration = 0;
  double widestShare = 0;
  for (const WorkGlobalMixBucket& bucket : input_.buckets) {
    widestDuration =
        std::max(widestDuration, digits.horizontalAdvance(q(P::durationText(bucket.durationMs))));
    if (const auto share = P::shareText(bucket.durationMs, input_.totalMs)) {
      widestShare = std::max(widestShare, digits.horizontalAdvance(q(*share)));
    }
  }
  for (std::size_t i = 0; i < reveal.rows.size(); ++i) {
    const WorkGlobalMixBucket& bucket = reveal.rows[i];
    WorkSummaryMixRowContent content;
    content.widestDuration = widestDuration;
    content.widestShare = widestShare;
    content.label = bucket.label;
    content.displayLabel = q(P::bucketDisplayLabel(bucket.label, input_.axis));
    content.duration = q(P::durationText(bucket.durationMs));
    content.share = q(P::shareText(bucket.durationMs, input_.totalMs).value_or(std::string()));
    content.showsChange = showsChange;
    const auto found = comparisonRows.find(bucket.label);
    std::optional<WorkPeriodComparison::Movement> movement;
    if (found != comparisonRows.end()) {
      content.shares = found->second.shares;
      movement = found->second.movement;
      if (movement) content.change = q(P::mixChangeText(movement->deltaMs, movement->deltaSharePoints));
    }
    if (input_.axis == P::MixAxis::category) {
      content.icon = categoryIcon(bucket.label);
      content.iconTint = theme_.color(categoryColour(bucket.label));
    } else {
      content.icon = workTypeIcon(bucket.label);
      content.iconTint = theme_.color(workTypeColors(bucket.label).ink);
    }
    const std::optional<std::string> spokenChange =
        found != comparisonRows.end() ? P::mixChangeAccessibilityText(movement, input_.comparison.period)
                                      : std::nullopt;
    content.accessibleLabel = q(P::mixRowAccessibilityLabel(bucket.label, input_.axis, bucket.durationMs,
                                                            input_.totalMs, spokenChange));
    rows_[i]->setContent(std::move(content));
  }
  // Tab walks the rows in order and then the reveal control, wherever the
  // rows were made.
  for (std::size_t i = 1; i < rows_.size(); ++i) QWidget::setTabOrder(rows_[i - 1], rows_[i]);
  if (!rows_.empty()) QWidget::setTabOrder(rows_.back(), reveal_);
  // Screen readers meet the children in the same order.
  reveal_->raise();
  reveal_->setVisible(reveal.toggleLabel.has_value());
  if (reveal.toggleLabel) {
    reveal_->setText(q(*reveal.toggleLabel));
    reveal_->setAccessibleName(reveal_->text());
    reveal_->updateGeometry();
  }
  detailView_->hide();
  overview_->show();
}

void WorkSummaryMixCard::showDetail() {
  const WorkGlobalMixBucket& bucket = *input_.detail;
  back_->setText(q(P::backLabel(input_.axis)));
  back_->setBackTitle(q(P::axisTitle(input_.axis)));
  back_->setAccessibleName(back_->text());
  back_->updateGeometry();

  WorkSummaryBucketHeadingContent heading;
  if (input_.axis == P::MixAxis::category) {
    heading.icon = categoryIcon(bucket.label);
    heading.iconTint = theme_.color(categoryColour(bucket.label));
  } else {
    heading.icon = workTypeIcon(bucket.label);
    heading.iconTint = theme_.color(workTypeColors(bucket.label).ink);
  }
  heading.name = q(P::bucketDisplayLabel(bucket.label, input_.axis));
  heading.duration = q(P::durationText(bucket.durationMs));
  heading.retainedShare = q(P::retainedShareText(bucket.durationMs, input_.totalMs));
  heading.accessibleLabel =
      q(P::detailHeadingAccessibilityLabel(bucket.label, input_.axis, bucket.durationMs, input_.totalMs));
  detailHeading_->setContent(std::move(heading));

  // The leading five sources, or all of them once revealed; rows are kept
  // and refilled.
  const P::ListReveal<HistoryContribution> reveal =
      P::listReveal(P::leadingRows(bucket.contributors, 5), std::nullopt, input_.showsAllSources);
  while (sources_.size() > reveal.rows.size()) {
    delete sources_.back();
    sources_.pop_back();
  }
  while (sources_.size() < reveal.rows.size()) {
    auto* row = new WorkSummarySourceRow(theme_, icons_, detailView_);
    sourcesLayout_->addWidget(row);
    sources_.push_back(row);
  }
  // The duration column fits the widest duration of every source, shown
  // or not, so revealing the rest never moves it.
  const QFontMetricsF sourceDigits(theme_.font(typography::caption).font);
  double widestSource = 0;
  for (const HistoryContribution& source : bucket.contributors) {
    widestSource =
        std::max(widestSource, sourceDigits.horizontalAdvance(q(P::durationText(source.durationMs))));
  }
  for (std::size_t i = 0; i < reveal.rows.size(); ++i) sources_[i]->setSource(reveal.rows[i], widestSource);
  // Screen readers meet the reveal control after the last source.
  sourcesReveal_->raise();
  sourcesReveal_->setVisible(reveal.toggleLabel.has_value());
  if (reveal.toggleLabel) {
    sourcesReveal_->setText(q(*reveal.toggleLabel));
    sourcesReveal_->setAccessibleName(sourcesReveal_->text());
    sourcesReveal_->updateGeometry();
  }
  QWidget::setTabOrder(back_, sourcesReveal_);
  overview_->hide();
  detailView_->show();
}

bool WorkSummaryMixCard::focusIsInside() const {
  const QWidget* focused = QApplication::focusWidget();
  return focused != nullptr && isAncestorOf(focused);
}

void WorkSummaryMixCard::activateRow(const std::string& label) {
  pendingFocus_ = focusIsInside() ? std::optional<PendingFocus>(PendingFocus{}) : std::nullopt;
  if (callbacks_.onSelect) callbacks_.onSelect(label);
}

void WorkSummaryMixCard::activateBack() {
  pendingFocus_ = focusIsInside() && input_.detail
                      ? std::optional<PendingFocus>(PendingFocus{input_.detail->label})
                      : std::nullopt;
  if (callbacks_.onBack) callbacks_.onBack();
}

void WorkSummaryMixCard::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  paintSummaryCardSurface(painter, QRectF(rect()), theme_, true);
  // The strip's focus ring, around the bar in the room beside it.
  if (strip_->isVisible() && strip_->hasKeyboardFocus()) {
    const QRectF bar(QPointF(strip_->mapTo(this, QPoint(0, 0))), QSizeF(strip_->size()));
    const QRectF ring = bar.adjusted(-3, -3, 3, 3);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(theme_.tint(), 1.5));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(ring, ring.height() / 2, ring.height() / 2);
  }
}

}  // namespace orlune
