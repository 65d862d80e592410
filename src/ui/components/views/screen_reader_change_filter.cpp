#include "ui/components/views/screen_reader_change_filter.h"

#include <QAccessible>
#include <QHash>
#include <QObject>
#include <QWidget>

namespace orlune {

namespace {

// The texts a screen reader was last told of, by widget. An entry goes
// with its widget; a change while the widget is hidden makes its texts
// unknown (it is read afresh when it appears).
struct ToldTexts {
  QString name;
  QString description;
  bool hasName = false;
  bool hasDescription = false;
};

// Never destroyed: widgets may go after the end of main.
QHash<const QObject*, ToldTexts>& toldTexts() {
  static auto* told = new QHash<const QObject*, ToldTexts>;
  return *told;
}

void screenReaderChangeHandler(QAccessibleEvent* event) {
  // Qt has already let a table element follow its model; the desktop's
  // bridge reads nothing more from such an event.
  if (event->type() == QAccessible::TableModelChanged) return;
  if (!screenReaderHearsChange(*event)) return;
  // On to the desktop's bridge, which Qt calls when no handler is set.
  QAccessible::installUpdateHandler(nullptr);
  QAccessible::updateAccessibility(event);
  QAccessible::installUpdateHandler(&screenReaderChangeHandler);
}

}  // namespace

bool screenReaderHearsChange(QAccessibleEvent& event) {
  const bool name = event.type() == QAccessible::NameChanged;
  if (!name && event.type() != QAccessible::DescriptionChanged) return true;
  // A row or cell without an object of its own is left to its view.
  if (event.child() >= 0) return true;
  QObject* object = event.object();
  if (object == nullptr || !object->isWidgetType()) return true;
  auto& told = toldTexts();
  auto found = told.find(object);
  if (!static_cast<const QWidget*>(object)->isVisible()) {
    if (found != told.end()) *found = ToldTexts{};
    return false;
  }
  QAccessibleInterface* element = event.accessibleInterface();
  if (element == nullptr) return true;
  const QString text = element->text(name ? QAccessible::Name : QAccessible::Description);
  if (found == told.end()) {
    found = told.insert(object, ToldTexts{});
    QObject::connect(object, &QObject::destroyed, [object] { toldTexts().remove(object); });
  }
  QString& last = name ? found->name : found->description;
  bool& known = name ? found->hasName : found->hasDescription;
  if (known && last == text) return false;
  last = text;
  known = true;
  return true;
}

void installScreenReaderChangeFilter() {
  static const bool installed = [] {
    QAccessible::installUpdateHandler(&screenReaderChangeHandler);
    return true;
  }();
  (void)installed;
}

}  // namespace orlune
