#include "ui/worksummary/views/summary_accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QWidget>

namespace orlune {

namespace {

QAccessibleInterface* summaryAccessibleFactory(const QString& className, QObject* object) {
  if (object == nullptr || !object->isWidgetType()) return nullptr;
  auto* widget = static_cast<QWidget*>(object);
  if (className == QLatin1String("orlune::WorkSummaryClockDial") ||
      className == QLatin1String("orlune::WorkSummaryStripView")) {
    return new QAccessibleWidget(widget, QAccessible::Chart);
  }
  if (className == QLatin1String("orlune::WorkSummaryHeading") ||
      className == QLatin1String("orlune::WorkSummaryBucketHeading"))
    return new QAccessibleWidget(widget, QAccessible::Heading);
  if (className == QLatin1String("orlune::WorkSummaryFigure") ||
      className == QLatin1String("orlune::WorkSummaryDayFigurePanel") ||
      className == QLatin1String("orlune::WorkSummarySourceRow"))
    return new QAccessibleWidget(widget, QAccessible::StaticText);
  return nullptr;
}

}  // namespace

void installSummaryAccessibility() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  QAccessible::installFactory(summaryAccessibleFactory);
}

}  // namespace orlune
