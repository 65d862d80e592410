#include "ui/components/views/long_list_column.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QChildEvent>
#include <QFocusFrame>
#include <QMenu>

namespace orlune {

namespace {

// The column: its children from the kept index.
class LongListColumnAccessible final : public QAccessibleWidget {
 public:
  explicit LongListColumnAccessible(LongListColumn* column) : QAccessibleWidget(column) {}

  int childCount() const override { return static_cast<int>(column()->accessibleChildren().size()); }
  QAccessibleInterface* child(int index) const override {
    const auto& children = column()->accessibleChildren();
    if (index < 0 || index >= static_cast<int>(children.size())) return nullptr;
    return QAccessible::queryAccessibleInterface(children[static_cast<std::size_t>(index)]);
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    if (child == nullptr || child->object() == nullptr || !child->object()->isWidgetType()) return -1;
    return column()->accessibleIndexOf(static_cast<const QWidget*>(child->object()));
  }

 private:
  LongListColumn* column() const { return static_cast<LongListColumn*>(widget()); }
};

// A row: Qt's element, without the walk over every sibling for a label
// naming it.
class LongListRowAccessible final : public QAccessibleWidget {
 public:
  explicit LongListRowAccessible(QWidget* row) : QAccessibleWidget(row) {}

  QList<QPair<QAccessibleInterface*, QAccessible::Relation>> relations(
      QAccessible::Relation match) const override {
    const auto others = QAccessible::Relation(match & ~QAccessible::Label);
    if (others == 0) return {};
    return QAccessibleWidget::relations(others);
  }
};

// Whether a widget is a plain row: a bare widget, or one of the app's own
// that derives straight from QWidget (a button or a label keeps Qt's
// element for it).
bool isPlainRow(const QObject* object) {
  const QMetaObject* meta = object->metaObject();
  if (meta == &QWidget::staticMetaObject) return true;
  while (meta != nullptr && meta->superClass() != &QWidget::staticMetaObject) meta = meta->superClass();
  return meta != nullptr && meta != &QWidget::staticMetaObject &&
         qstrncmp(meta->className(), "orlune::", 8) == 0;
}

QAccessibleInterface* longListAccessibleFactory(const QString& className, QObject* object) {
  if (object == nullptr || !object->isWidgetType()) return nullptr;
  if (className != QLatin1String(object->metaObject()->className())) return nullptr;
  auto* widget = static_cast<QWidget*>(object);
  if (auto* column = qobject_cast<LongListColumn*>(widget)) return new LongListColumnAccessible(column);
  if (qobject_cast<LongListColumn*>(widget->parentWidget()) != nullptr && !widget->isWindow() &&
      isPlainRow(object))
    return new LongListRowAccessible(widget);
  return nullptr;
}

bool countsAsChild(const QObject* object) {
  if (!object->isWidgetType()) return false;
  const auto* widget = static_cast<const QWidget*>(object);
  return !widget->isWindow() && qobject_cast<const QFocusFrame*>(widget) == nullptr &&
         qobject_cast<const QMenu*>(widget) == nullptr &&
         widget->objectName() != QLatin1String("qt_rubberband") &&
         widget->objectName() != QLatin1String("qt_spinbox_lineedit");
}

}  // namespace

LongListColumn::LongListColumn(QWidget* parent) : QWidget(parent) {
  static const bool installed = [] {
    QAccessible::installFactory(longListAccessibleFactory);
    return true;
  }();
  (void)installed;
}

const std::vector<QWidget*>& LongListColumn::accessibleChildren() const {
  refresh();
  return children_;
}

int LongListColumn::accessibleIndexOf(const QWidget* child) const {
  refresh();
  return indexes_.value(child, -1);
}

bool LongListColumn::event(QEvent* event) {
  if (event->type() == QEvent::ChildAdded || event->type() == QEvent::ChildRemoved) {
    stale_ = true;
    QObject* child = static_cast<QChildEvent*>(event)->child();
    if (event->type() == QEvent::ChildAdded) {
      child->installEventFilter(this);
    } else {
      child->removeEventFilter(this);
    }
  }
  return QWidget::event(event);
}

bool LongListColumn::eventFilter(QObject* watched, QEvent* event) {
  // A child raised or lowered moves among its siblings; one made a window
  // leaves them.
  if (event->type() == QEvent::ZOrderChange || event->type() == QEvent::ParentChange) stale_ = true;
  return QWidget::eventFilter(watched, event);
}

void LongListColumn::refresh() const {
  if (!stale_) return;
  stale_ = false;
  children_.clear();
  indexes_.clear();
  for (QObject* object : children()) {
    if (!countsAsChild(object)) continue;
    auto* widget = static_cast<QWidget*>(object);
    indexes_.insert(widget, static_cast<int>(children_.size()));
    children_.push_back(widget);
  }
}

}  // namespace orlune
