#include "ui/shell/views/home_shell_view.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>

namespace orlune {

namespace {

// While the rail is hidden the shell's only child for screen readers is the
// pages; otherwise its children are the widgets' own.
class HomeShellAccessible final : public QAccessibleWidget {
 public:
  explicit HomeShellAccessible(HomeShellView* shell) : QAccessibleWidget(shell, QAccessible::Client) {}

  int childCount() const override { return pagesAlone() ? 1 : QAccessibleWidget::childCount(); }
  QAccessibleInterface* child(int index) const override {
    if (pagesAlone()) return index == 0 ? QAccessible::queryAccessibleInterface(shell()->pages()) : nullptr;
    return QAccessibleWidget::child(index);
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    if (pagesAlone()) return child != nullptr && child->object() == shell()->pages() ? 0 : -1;
    return QAccessibleWidget::indexOfChild(child);
  }

 private:
  HomeShellView* shell() const { return static_cast<HomeShellView*>(widget()); }
  bool pagesAlone() const { return shell()->railHiddenFromScreenReaders() && shell()->pages() != nullptr; }
};

QAccessibleInterface* homeShellAccessibleFactory(const QString& className, QObject* object) {
  if (className == QLatin1String("orlune::HomeShellView") && object != nullptr && object->isWidgetType())
    return new HomeShellAccessible(static_cast<HomeShellView*>(object));
  return nullptr;
}

}  // namespace

HomeShellView::HomeShellView(QWidget* parent) : QWidget(parent) {
  static const bool installed = [] {
    QAccessible::installFactory(homeShellAccessibleFactory);
    return true;
  }();
  (void)installed;
}

void HomeShellView::setParts(QWidget* rail, QWidget* pages) {
  rail_ = rail;
  pages_ = pages;
}

void HomeShellView::setRailHiddenFromScreenReaders(bool hidden) {
  if (hidden == railHidden_) return;
  railHidden_ = hidden;
  // The rail's elements leave (or come back to) the tree; the buttons are
  // no longer the focus a screen reader may move to.
  if (rail_ != nullptr) {
    QAccessibleEvent state(rail_, hidden ? QAccessible::ObjectHide : QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&state);
  }
  QAccessibleEvent reorder(this, QAccessible::ObjectReorder);
  QAccessible::updateAccessibility(&reorder);
}

bool HomeShellView::focusNextPrevChild(bool next) {
  if (!railHidden_ || rail_ == nullptr) return QWidget::focusNextPrevChild(next);
  // Steps over the rail's buttons along the window's focus chain, once
  // round at most, and gives focus only to the widget found: the widgets
  // passed over never take it, so screen readers hear one focus change.
  QWidget* start = QApplication::focusWidget();
  if (start == nullptr || !window()->isAncestorOf(start)) start = this;
  for (QWidget* candidate = next ? start->nextInFocusChain() : start->previousInFocusChain();
       candidate != nullptr && candidate != start;
       candidate = next ? candidate->nextInFocusChain() : candidate->previousInFocusChain()) {
    if (candidate == rail_ || rail_->isAncestorOf(candidate) || candidate->window() != window()) continue;
    if ((candidate->focusPolicy() & Qt::TabFocus) == 0 || !candidate->isEnabled() ||
        !candidate->isVisibleTo(window()) || candidate->focusProxy() != nullptr) {
      continue;
    }
    candidate->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
  }
  return false;
}

}  // namespace orlune
