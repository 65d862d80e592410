#include "ui/history/day/views/history_insight_gutter_view.h"

#include <QVBoxLayout>
#include <QVariantAnimation>

#include "ui/history/chronology/history_insight_gutter.h"
#include "ui/history/day/views/history_day_summary_card_view.h"
#include "ui/history/day/views/history_fading_snapshot_view.h"
#include "ui/history/day/views/history_stream_insight_card_view.h"
#include "ui/theme/views/live_theme.h"

namespace orlune {

namespace {
constexpr int kInsightGutterWidth = 200;
constexpr int kInsightGutterCardSpacing = 12;
constexpr int kInsightGutterSideInset = (kInsightGutterWidth - HistoryGutterCardView::kWidth) / 2;
}  // namespace

HistoryInsightGutterView::HistoryInsightGutterView(LiveTheme& theme, HistoryDayInteraction& interaction,
                                                   QWidget* parent)
    : QWidget(parent),
      interaction_(interaction),
      summary_(new HistoryDaySummaryCardView(theme, this)),
      insight_(new HistoryStreamInsightCardView(theme, this)),
      theme_(theme),
      entrance_(new QVariantAnimation(this)) {
  entrance_->setStartValue(0.0);
  entrance_->setEndValue(1.0);
  connect(entrance_, &QVariantAnimation::valueChanged, insight_,
          [this](const QVariant& value) { insight_->setPresence(value.toDouble()); });
  setFixedWidth(kInsightGutterWidth);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(kInsightGutterSideInset, 0, kInsightGutterSideInset, 0);
  column->setSpacing(kInsightGutterCardSpacing);
  column->addWidget(summary_, 0, Qt::AlignTop | Qt::AlignHCenter);
  column->addWidget(insight_, 0, Qt::AlignTop | Qt::AlignHCenter);
  column->addStretch(1);
  summary_->hide();
  insight_->hide();

  connect(summary_, &HistoryGutterCardView::activated, this, [this](bool) { interaction_.openDayDetail(); });
  connect(insight_, &HistoryGutterCardView::activated, this, [this](bool fromKeyboard) {
    interaction_.openDetail(HistoryDayDetailAnchor::companion(insight_->stretch()), fromKeyboard);
  });
  connect(insight_, &HistoryGutterCardView::hoverChanged, this, [this](bool hovered) {
    if (hovered) {
      interaction_.beginCompanionHover(insight_->stretch());
    } else {
      interaction_.endCompanionHover(insight_->stretch());
    }
  });
  observer_ = interaction_.observe([this](const HistoryDayInteractionState& state) { follow(state); });
}

HistoryInsightGutterView::~HistoryInsightGutterView() { interaction_.unobserve(observer_); }

void HistoryInsightGutterView::setPresentation(const HistoryDayPresentation& presentation) {
  presentation_ = presentation;
  summary_->setPresentation(presentation_);
  summary_->show();
  follow(interaction_.state());
}

void HistoryInsightGutterView::showLoading() {
  presentation_ = HistoryDayPresentation{};
  summary_->setPresentation(presentation_);
  summary_->hide();
  follow(interaction_.state());
}

void HistoryInsightGutterView::follow(const HistoryDayInteractionState& state) {
  const HistoryGutterInsightCard card = historyGutterInsightCard(presentation_, state);
  if (!card) {
    if (!insight_->isHidden()) {
      // The pointer may be on the card as it goes: its hover ends with it.
      if (insight_->isHovered()) interaction_.endCompanionHover(insight_->stretch());
      fadeOutInsight();
      insight_->hide();
    }
    return;
  }
  // Only a change of the shown stretch moves the card; other changes of the
  // day redraw it in place.
  const bool entering = insight_->isHidden();
  if (!entering && insight_->stretch() != card.insight->identity) fadeOutInsight();
  const bool changed = entering || insight_->stretch() != card.insight->identity;
  insight_->setInsight(*card.detail, *card.insight);
  insight_->show();
  if (changed) fadeInInsight();
}

void HistoryInsightGutterView::fadeOutInsight() {
  const int ms = theme_.animationMs(theme::quickAnimation);
  entrance_->stop();
  // A page on its way off screen (its hide is being told, while the widgets
  // under it still count as visible) has nothing to fade: no picture of
  // the card is taken.
  bool onScreen = insight_->isVisible();
  for (const QWidget* w = this; w != nullptr && onScreen; w = w->parentWidget()) onScreen = !w->isHidden();
  if (ms > 0 && onScreen && insight_->presence() > 0) {
    HistoryFadingSnapshotView::fadeOut(*insight_, *this, ms, LiveTheme::easing(theme::quickAnimation));
  }
  insight_->setPresence(1);
}

void HistoryInsightGutterView::fadeInInsight() {
  const int ms = theme_.animationMs(theme::quickAnimation);
  entrance_->stop();
  if (ms == 0) {
    insight_->setPresence(1);
    return;
  }
  insight_->setPresence(0);
  entrance_->setDuration(ms);
  entrance_->setEasingCurve(LiveTheme::easing(theme::quickAnimation));
  entrance_->start();
}

bool HistoryInsightGutterView::isInsightEntering() const {
  return entrance_->state() == QAbstractAnimation::Running;
}

std::optional<HistoryDayFocus> HistoryInsightGutterView::focusOf(const QWidget* widget) const {
  if (widget == summary_ && !summary_->isHidden() && !summary_->isEmptyDay()) return HistoryDayFocus::day();
  if (widget == insight_ && !insight_->isHidden()) return HistoryDayFocus::companion(insight_->stretch());
  return std::nullopt;
}

bool HistoryInsightGutterView::takeFocus(const HistoryDayFocus& focus) {
  if (focus.kind == HistoryDayFocus::Kind::day && !summary_->isHidden() && !summary_->isEmptyDay()) {
    summary_->setFocus(Qt::OtherFocusReason);
    return true;
  }
  if (focus.kind == HistoryDayFocus::Kind::companion && !insight_->isHidden() &&
      insight_->stretch() == focus.stretch) {
    insight_->setFocus(Qt::OtherFocusReason);
    return true;
  }
  return false;
}

}  // namespace orlune
