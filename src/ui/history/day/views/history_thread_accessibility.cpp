#include "ui/history/day/views/history_thread_accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QWidget>

#include "ui/history/day/views/history_card_row_view.h"

namespace orlune {

namespace {

// A card row: a button whose press opens the card.
class HistoryCardRowAccessible : public QAccessibleWidget {
 public:
  explicit HistoryCardRowAccessible(QWidget* widget) : QAccessibleWidget(widget, QAccessible::Button) {}

  QStringList actionNames() const override {
    return QStringList{pressAction()} + QAccessibleWidget::actionNames();
  }
  void doAction(const QString& action) override {
    if (action == pressAction()) {
      static_cast<HistoryCardRowView*>(widget())->open();
      return;
    }
    QAccessibleWidget::doAction(action);
  }
};

QAccessibleInterface* historyThreadAccessibleFactory(const QString& key, QObject* object) {
  auto* widget = qobject_cast<QWidget*>(object);
  if (widget == nullptr) return nullptr;
  if (key == QLatin1String("orlune::HistoryThreadAnnotationView") ||
      key == QLatin1String("orlune::HistoryLiveRecordingIndicatorView") ||
      key == QLatin1String("orlune::HistoryStretchTailView")) {
    return new QAccessibleWidget(widget, QAccessible::StaticText);
  }
  if (key == QLatin1String("orlune::HistoryCardRowView")) return new HistoryCardRowAccessible(widget);
  if (key == QLatin1String("orlune::HistoryMeetingCardView"))
    return new QAccessibleWidget(widget, QAccessible::Grouping);
  if (key == QLatin1String("orlune::HistoryEndpointCardView"))
    return new QAccessibleWidget(widget, QAccessible::Graphic);
  return nullptr;
}

}  // namespace

void installHistoryThreadAccessibility() {
  static const bool installed = [] {
    QAccessible::installFactory(historyThreadAccessibleFactory);
    return true;
  }();
  (void)installed;
}

}  // namespace orlune
