#include "ui/components/views/screen_reader_change_filter.h"

#include <QAccessible>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include "ui/components/views/screen_reader_show_batch.h"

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

// The widget whose focus screen readers were told of last.
QPointer<QObject>& toldFocus() {
  static auto* told = new QPointer<QObject>;
  return *told;
}

void screenReaderChangeHandler(QAccessibleEvent* event);

// On to the desktop's bridge, which Qt calls when no handler is set.
void tell(QAccessibleEvent* event) {
  QAccessible::installUpdateHandler(nullptr);
  QAccessible::updateAccessibility(event);
  QAccessible::installUpdateHandler(&screenReaderChangeHandler);
}

// Widgets that appeared in this turn, told as the outermost ones.
ScreenReaderShowBatch& shownWidgets() {
  static auto* batch = new ScreenReaderShowBatch([](QObject* object) {
    QAccessibleEvent event(object, QAccessible::ObjectShow);
    tell(&event);
  });
  return *batch;
}

void flushShownWidgets() {
  if (!shownWidgets().empty()) shownWidgets().flush();
}

void screenReaderChangeHandler(QAccessibleEvent* event) {
  if (event->type() == QAccessible::ObjectShow && event->child() < 0) {
    if (shownWidgets().empty()) QTimer::singleShot(0, &flushShownWidgets);
    shownWidgets().shown(event->object());
    return;
  }
  // Nothing overtakes a widget's appearance.
  flushShownWidgets();
  // Qt has already let a table element follow its model; the desktop's
  // bridge reads nothing more from such an event.
  if (event->type() == QAccessible::TableModelChanged) return;
  if (screenReaderHears(*event)) tell(event);
}

bool hearsChange(QAccessibleEvent& event) {
  const bool name = event.type() == QAccessible::NameChanged;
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

}  // namespace

bool screenReaderHears(QAccessibleEvent& event) {
  switch (event.type()) {
    case QAccessible::Focus:
      toldFocus() = event.object();
      return true;
    case QAccessible::TextCaretMoved:
    case QAccessible::TextSelectionChanged: {
      QObject* object = event.object();
      return object == nullptr || !object->isWidgetType() || !static_cast<QWidget*>(object)->hasFocus() ||
             toldFocus().data() == object;
    }
    case QAccessible::NameChanged:
    case QAccessible::DescriptionChanged:
      return hearsChange(event);
    case QAccessible::ObjectHide: {
      // A widget hidden with its parent: the parent's own hide, which
      // follows, tells of the whole of it.
      QObject* object = event.object();
      if (object == nullptr || !object->isWidgetType()) return true;
      const auto* widget = static_cast<const QWidget*>(object);
      const QWidget* parent = widget->isWindow() ? nullptr : widget->parentWidget();
      return parent == nullptr || parent->isVisible();
    }
    default:
      return true;
  }
}

void installScreenReaderChangeFilter() {
  static const bool installed = [] {
    QAccessible::installUpdateHandler(&screenReaderChangeHandler);
    return true;
  }();
  (void)installed;
}

}  // namespace orlune
