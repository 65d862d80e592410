#include "ui/history/chronology/history_insight_gutter.h"

#include "ui/history/day/history_day_presentation.h"

namespace orlune {

std::optional<HistoryStretchIdentity> historyGutterShownStretch(const HistoryDayInteractionState& state) {
  if (state.detailAnchor && state.detailAnchor->kind == HistoryDayDetailAnchor::Kind::companion) {
    return state.detailAnchor->stretch;
  }
  if (state.pointerOwner) return state.pointerOwner;
  return state.focusedStretch;
}

HistoryGutterInsightCard historyGutterInsightCard(const HistoryDayPresentation& presentation,
                                                  const HistoryDayInteractionState& state) {
  const std::optional<HistoryStretchIdentity> shown = historyGutterShownStretch(state);
  if (!shown) return {};
  HistoryGutterInsightCard card{presentation.stretchDetail(*shown), presentation.streamInsight(*shown)};
  if (!card) return {};
  return card;
}

}  // namespace orlune
