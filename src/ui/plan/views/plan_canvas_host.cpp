#include "ui/plan/views/plan_canvas_host.h"

#include <QPalette>
#include <QScrollArea>
#include <QVBoxLayout>
#include <utility>

#include "ui/plan/craft_content_builder.h"
#include "ui/plan/views/craft_week_canvas.h"
#include "ui/theme/theme_tokens.h"
#include "ui/theme/views/live_theme.h"

namespace orlune {

PlanCanvasHost::PlanCanvasHost(LiveTheme& theme, const Localizer& localizer, ValueObservationContext context,
                               Dependencies dependencies, QWidget* parent)
    : QWidget(parent), theme_(theme), localizer_(localizer), dependencies_(std::move(dependencies)) {
  store_ = std::make_unique<CraftStore>(context, dependencies_.calendar, dependencies_.nowMs,
                                        StoreObservationHooks{}, *dependencies_.calendarNames);
  observer_ = store_->addObserver([this](CraftStore::Field field) {
    if (field == CraftStore::Field::snapshot || field == CraftStore::Field::finishState) rebuild();
  });

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  scroll_ = new QScrollArea(this);
  scroll_->setFrameShape(QFrame::NoFrame);
  // No Tab stop of its own: the keyboard goes to the controls it holds.
  scroll_->setFocusPolicy(Qt::NoFocus);
  scroll_->setWidgetResizable(true);
  scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto* page = new QWidget;
  auto* pageLayout = new QVBoxLayout(page);
  pageLayout->setContentsMargins(24, 24, 24, 24);
  canvas_ = new CraftWeekCanvas(theme_, localizer_, page);
  pageLayout->addWidget(canvas_);
  pageLayout->addStretch(1);
  scroll_->setWidget(page);
  layout->addWidget(scroll_);
  auto paintBackground = [this, page] {
    QPalette palette = page->palette();
    palette.setColor(QPalette::Window, theme_.color(theme::contentFill));
    page->setPalette(palette);
    page->setAutoFillBackground(true);
    scroll_->viewport()->setPalette(palette);
  };
  paintBackground();
  connect(&theme_, &LiveTheme::changed, this, paintBackground);
  rebuild();
}

PlanCanvasHost::~PlanCanvasHost() {
  if (observer_) store_->removeObserver(*observer_);
  store_->stop();
}

void PlanCanvasHost::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  store_->start();
  if (dependencies_.refreshSchedule) dependencies_.refreshSchedule();
}

void PlanCanvasHost::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  store_->stop();
}

void PlanCanvasHost::rebuild() {
  const CraftContentModel model =
      buildCraftContentModel(store_->snapshot(), store_->finishState(), dependencies_.calendar(), localizer_);
  ++builds_;
  canvas_->setContent(CraftWeekCanvasContent::of(model));
}

}  // namespace orlune
