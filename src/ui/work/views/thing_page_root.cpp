#include "ui/work/views/thing_page_root.h"

#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

#include "database/days/day_key.h"
#include "ui/components/views/item_icon_source.h"
#include "ui/components/views/plain_link_button.h"
#include "ui/shell/page_host_root.h"
#include "ui/work/views/thing_detail_view.h"
#include "ui/work/views/thing_session_list.h"

namespace orlune {

ThingPageRoot::ThingPageRoot(Inputs inputs, QWidget* parent) : QWidget(parent), inputs_(std::move(inputs)) {
  setAccessibleName(QStringLiteral("Item"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  HistorySelectionStore& selection = inputs_.selection;
  view_ = new ThingDetailView(inputs_.theme, inputs_.localizer, inputs_.icons,
                              {[&selection] { selection.setCurrent(selection.thingReturnSelection()); },
                               [&selection](const std::string& anchorKey) {
                                 selection.setCurrent(HistorySelection::stream(anchorKey));
                               }},
                              this);
  layout->addWidget(view_);
  thingObserver_ = inputs_.things.addObserver([this](ThingStore::Field field) {
    if (field == ThingStore::Field::selectedThing || field == ThingStore::Field::hasLoaded) refresh();
  });
  selectionObserver_ = inputs_.selection.addObserver([this](HistorySelectionStore::Field field) {
    if (field == HistorySelectionStore::Field::thingReturnSelection) refresh();
  });
  rosterObserver_ = inputs_.roster.addObserver([this](WorkRosterStore::Field field) {
    if (field == WorkRosterStore::Field::snapshot) refresh();
  });
  // A picture that arrives repaints the sessions that show it.
  if (inputs_.icons != nullptr) {
    connect(inputs_.icons, &ItemIconSource::changed, view_, [this] {
      if (ThingSessionList* list = view_->sessionList()) list->viewport()->update();
    });
  }
  refresh();
}

void ThingPageRoot::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Back on screen: the item's observation catches up (the response shown
  // stays until the new one arrives).
  if (const auto& selected = inputs_.things.selectedThingID()) inputs_.things.select(selected);
  if (focusedOnce_) return;
  focusedOnce_ = true;
  // A page that opens takes the keyboard to its back control, once laid out.
  QTimer::singleShot(0, this, [page = QPointer<ThingPageRoot>(this)] {
    if (page && page->isVisible()) page->view_->backControl()->setFocus(Qt::OtherFocusReason);
  });
}

void ThingPageRoot::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  // Nothing on screen follows the item.
  inputs_.things.stopObserving();
}

ThingPageRoot::~ThingPageRoot() {
  inputs_.things.removeObserver(thingObserver_);
  inputs_.selection.removeObserver(selectionObserver_);
  inputs_.roster.removeObserver(rosterObserver_);
}

void ThingPageRoot::refresh() {
  const Calendar calendar = inputs_.calendar ? inputs_.calendar() : Calendar::current();
  const std::int64_t now = inputs_.nowMs ? inputs_.nowMs() : 0;
  const std::string backTitle =
      thingPageBackTitle(inputs_.selection.thingReturnSelection(), inputs_.roster.snapshot());
  view_->present(thingDetailPresentation(inputs_.things.selectedThing(), backTitle,
                                         currentDayKey(now, calendar), calendar, inputs_.localizer,
                                         inputs_.things.hasLoaded()));
}

}  // namespace orlune
