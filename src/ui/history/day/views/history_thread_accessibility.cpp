#include "ui/history/day/views/history_thread_accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QWidget>

namespace orlune {

namespace {

QAccessibleInterface* historyThreadAccessibleFactory(const QString& key, QObject* object) {
  auto* widget = qobject_cast<QWidget*>(object);
  if (widget == nullptr) return nullptr;
  if (key == QLatin1String("orlune::HistoryThreadAnnotationView") ||
      key == QLatin1String("orlune::HistoryLiveRecordingIndicatorView") ||
      key == QLatin1String("orlune::HistoryStretchTailView")) {
    return new QAccessibleWidget(widget, QAccessible::StaticText);
  }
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
