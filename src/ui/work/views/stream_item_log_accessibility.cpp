#include "ui/work/views/stream_item_log_accessibility.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QPointer>
#include <QWindow>
#include <map>

namespace orlune {

namespace {

class StreamItemListAccessible;

// One row: no object of its own, it asks the list for everything each time,
// so it never holds a stale copy of the row.
class StreamItemRowAccessible final : public QAccessibleInterface, public QAccessibleActionInterface {
 public:
  StreamItemRowAccessible(QAbstractItemView* list, int row) : list_(list), row_(row) {}

  bool isValid() const override { return rows() != nullptr && row_ < rows()->accessibleRowCount(); }
  QObject* object() const override { return nullptr; }
  QWindow* window() const override {
    return list_ != nullptr && list_->window() != nullptr ? list_->window()->windowHandle() : nullptr;
  }
  QAccessibleInterface* focusChild() const override { return nullptr; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  QAccessibleInterface* parent() const override {
    return QAccessible::queryAccessibleInterface(list_.data());
  }
  QAbstractItemView* list() const { return list_.data(); }
  int row() const { return row_; }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }

  QString text(QAccessible::Text t) const override {
    if (!isValid() || t != QAccessible::Name) return {};
    return rows()->accessibleRowName(row_);
  }
  void setText(QAccessible::Text, const QString&) override {}
  QRect rect() const override {
    if (!isValid()) return {};
    const QRect local = rows()->accessibleRowRect(row_);
    return QRect(list_->viewport()->mapToGlobal(local.topLeft()), local.size());
  }
  QAccessible::Role role() const override { return QAccessible::ListItem; }
  QAccessible::State state() const override {
    QAccessible::State state;
    if (!isValid()) {
      state.invalid = true;
      return state;
    }
    state.focusable = true;
    state.selectable = true;
    const bool current = rows()->isCurrentRow(row_);
    state.selected = current;
    state.focused = current && list_->hasFocus();
    const QRect local = rows()->accessibleRowRect(row_);
    state.invisible = !list_->isVisible() || !list_->viewport()->rect().intersects(local);
    state.offscreen = state.invisible;
    return state;
  }
  void* interface_cast(QAccessible::InterfaceType type) override {
    return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
  }

  QStringList actionNames() const override {
    return isValid() ? rows()->accessibleRowActions(row_) : QStringList{};
  }
  QString localizedActionName(const QString& name) const override {
    return name == pressAction() ? QAccessibleActionInterface::localizedActionName(name) : name;
  }
  QString localizedActionDescription(const QString& name) const override { return localizedActionName(name); }
  QStringList keyBindingsForAction(const QString& name) const override {
    return isValid() ? rows()->accessibleRowKeys(row_, name) : QStringList{};
  }
  void doAction(const QString& name) override {
    if (isValid() && actionNames().contains(name)) rows()->doAccessibleRowAction(row_, name);
  }

 private:
  StreamItemRowsAccess* rows() const {
    return list_ != nullptr ? dynamic_cast<StreamItemRowsAccess*>(list_.data()) : nullptr;
  }

  QPointer<QAbstractItemView> list_;
  int row_;
};

// The list: a list of the rows' elements. Row elements are made on first
// asking and kept (by index) as long as the list's element lives.
class StreamItemListAccessible final : public QAccessibleWidget {
 public:
  explicit StreamItemListAccessible(QAbstractItemView* list) : QAccessibleWidget(list, QAccessible::List) {}
  ~StreamItemListAccessible() override {
    for (const auto& [row, id] : rowIds_) QAccessible::deleteAccessibleInterface(id);
  }

  int childCount() const override { return rows()->accessibleRowCount(); }
  QAccessibleInterface* child(int index) const override {
    if (index < 0 || index >= childCount()) return nullptr;
    if (const auto found = rowIds_.find(index); found != rowIds_.end())
      return QAccessible::accessibleInterface(found->second);
    auto* row = new StreamItemRowAccessible(list(), index);
    rowIds_[index] = QAccessible::registerAccessibleInterface(row);
    return row;
  }
  // A row's element knows its row: the answer takes no walk over the rows
  // made so far, however long the list (a screen reader asks this for
  // every row it reads).
  int indexOfChild(const QAccessibleInterface* child) const override {
    const auto* row = dynamic_cast<const StreamItemRowAccessible*>(child);
    if (row == nullptr || row->list() != list() || row->row() >= childCount()) return -1;
    const auto found = rowIds_.find(row->row());
    return found != rowIds_.end() && QAccessible::accessibleInterface(found->second) == child ? row->row()
                                                                                              : -1;
  }
  QAccessibleInterface* childAt(int x, int y) const override {
    const QPoint local = list()->viewport()->mapFromGlobal(QPoint(x, y));
    const QModelIndex index = list()->indexAt(local);
    return index.isValid() ? child(index.row()) : nullptr;
  }
  QAccessibleInterface* focusChild() const override {
    if (!list()->hasFocus()) return nullptr;
    const QModelIndex current = list()->currentIndex();
    return current.isValid() ? child(current.row()) : nullptr;
  }

 private:
  QAbstractItemView* list() const { return static_cast<QAbstractItemView*>(widget()); }
  StreamItemRowsAccess* rows() const { return dynamic_cast<StreamItemRowsAccess*>(widget()); }

  mutable std::map<int, QAccessible::Id> rowIds_;
};

QAccessibleInterface* streamItemLogAccessibleFactory(const QString& className, QObject* object) {
  if (className != QLatin1String("QListView") || object == nullptr || !object->isWidgetType()) return nullptr;
  auto* list = qobject_cast<QAbstractItemView*>(object);
  if (list == nullptr || dynamic_cast<StreamItemRowsAccess*>(list) == nullptr) return nullptr;
  return new StreamItemListAccessible(list);
}

}  // namespace

void installStreamItemLogAccessibility() {
  static const bool installed = [] {
    QAccessible::installFactory(streamItemLogAccessibleFactory);
    return true;
  }();
  (void)installed;
}

}  // namespace orlune
