#include "app/qt_main_executor.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace orlune {

void QtMainExecutor::post(std::function<void()> fn) {
  QCoreApplication* application = QCoreApplication::instance();
  if (application == nullptr || !fn) return;
  QMetaObject::invokeMethod(application, std::move(fn), Qt::QueuedConnection);
}

}  // namespace orlune
