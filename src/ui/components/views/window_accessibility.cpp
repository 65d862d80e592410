#include "ui/components/views/window_accessibility.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QStackedWidget>
#include <QWidget>

namespace orlune {

namespace {

const char* const kRoleProperty = "orluneAccessibleRole";

class WindowAccessible final : public QAccessibleWidget {
 public:
  WindowAccessible(QWidget* widget, QAccessible::Role role) : QAccessibleWidget(widget, role) {}
  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Name) {
      const QString name = widget()->accessibleName();
      if (!name.isEmpty()) return name;
      if (widget()->isWindow()) return widget()->windowTitle();
    }
    return QAccessibleWidget::text(t);
  }
};

class RadioAccessible final : public QAccessibleWidget {
 public:
  explicit RadioAccessible(QAbstractButton* button) : QAccessibleWidget(button, QAccessible::RadioButton) {}
  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Name && widget()->accessibleName().isEmpty()) return button()->text();
    return QAccessibleWidget::text(t);
  }
  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    s.checkable = true;
    s.checked = button()->isChecked();
    return s;
  }
  QStringList actionNames() const override {
    return button()->isEnabled() ? QStringList{pressAction()} : QStringList{};
  }
  void doAction(const QString& action) override {
    if (action == pressAction() && button()->isEnabled()) button()->click();
  }

 private:
  QAbstractButton* button() const { return static_cast<QAbstractButton*>(widget()); }
};

QAccessibleInterface* windowAccessibleFactory(const QString& className, QObject* object) {
  if (object == nullptr || !object->isWidgetType()) return nullptr;
  auto* widget = static_cast<QWidget*>(object);
  const QString role = object->property(kRoleProperty).toString();
  if (role == QLatin1String("frame")) return new WindowAccessible(widget, QAccessible::Window);
  if (role == QLatin1String("dialog")) return new WindowAccessible(widget, QAccessible::Dialog);
  if (role == QLatin1String("radio")) {
    if (auto* button = qobject_cast<QAbstractButton*>(object)) return new RadioAccessible(button);
  }
  // Only the stack itself: a class derived from it keeps what it says.
  if (className == QLatin1String("QStackedWidget") && qobject_cast<QStackedWidget*>(object) != nullptr &&
      widget->accessibleName().isEmpty()) {
    return new QAccessibleWidget(widget, QAccessible::Client);
  }
  return nullptr;
}

}  // namespace

void installWindowAccessibility() {
  static const bool installed = [] {
    QAccessible::installFactory(windowAccessibleFactory);
    return true;
  }();
  (void)installed;
}

void setAccessibleRadioRole(QWidget* button) {
  installWindowAccessibility();
  button->setProperty(kRoleProperty, QStringLiteral("radio"));
}

void setAccessibleWindowRole(QWidget* widget, bool dialog) {
  installWindowAccessibility();
  widget->setProperty(kRoleProperty, dialog ? QStringLiteral("dialog") : QStringLiteral("frame"));
}

}  // namespace orlune
