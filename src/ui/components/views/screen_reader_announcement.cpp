#include "ui/components/views/screen_reader_announcement.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace orlune {

namespace {

const char* const kAnnouncerName = "screenReaderAnnouncement";

// The announcer: a notification whose name is the text last said.
class AnnouncerWidget : public QWidget {
 public:
  explicit AnnouncerWidget(QWidget* window) : QWidget(window) {
    setObjectName(QLatin1String(kAnnouncerName));
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setGeometry(0, 0, 0, 0);
  }
};

class AnnouncerAccessible : public QAccessibleWidget {
 public:
  explicit AnnouncerAccessible(QWidget* widget) : QAccessibleWidget(widget, QAccessible::Notification) {}
  int childCount() const override { return 0; }
  QAccessibleInterface* child(int) const override { return nullptr; }
  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    s.focusable = false;
    return s;
  }
};

QAccessibleInterface* announcerFactory(const QString&, QObject* object) {
  if (object != nullptr && object->isWidgetType() && object->objectName() == QLatin1String(kAnnouncerName) &&
      dynamic_cast<AnnouncerWidget*>(object) != nullptr) {
    return new AnnouncerAccessible(static_cast<QWidget*>(object));
  }
  return nullptr;
}

}  // namespace

void announceToScreenReader(QWidget* anyWidget, const QString& text) {
  if (anyWidget == nullptr || text.isEmpty()) return;
  static const bool installed = [] {
    QAccessible::installFactory(announcerFactory);
    return true;
  }();
  (void)installed;
  QWidget* window = anyWidget->window();
  auto* announcer =
      window->findChild<AnnouncerWidget*>(QLatin1String(kAnnouncerName), Qt::FindDirectChildrenOnly);
  if (announcer == nullptr) announcer = new AnnouncerWidget(window);
  // Hidden, renamed and shown again: the showing change is what the screen
  // reader speaks, with the new name.
  announcer->hide();
  announcer->setAccessibleName(text);
  announcer->raise();
  announcer->show();
}

void announceToScreenReaderSoon(QWidget* anyWidget, const QString& text, int delayMs) {
  if (anyWidget == nullptr || text.isEmpty()) return;
  QTimer::singleShot(delayMs, anyWidget, [widget = QPointer<QWidget>(anyWidget), text] {
    if (widget) announceToScreenReader(widget, text);
  });
}

QString lastScreenReaderAnnouncement(QWidget* anyWidget) {
  if (anyWidget == nullptr) return {};
  auto* announcer = anyWidget->window()->findChild<AnnouncerWidget*>(QLatin1String(kAnnouncerName),
                                                                     Qt::FindDirectChildrenOnly);
  return announcer != nullptr ? announcer->accessibleName() : QString();
}

}  // namespace orlune
