#include "app/qt_main_executor.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QObject>

namespace orlune {

QtMainExecutor::QtMainExecutor() : context_(std::make_unique<QObject>()) {}

QtMainExecutor::~QtMainExecutor() = default;

void QtMainExecutor::post(std::function<void()> fn) {
  if (QCoreApplication::instance() == nullptr || !fn) return;
  QMetaObject::invokeMethod(context_.get(), std::move(fn), Qt::QueuedConnection);
}

}  // namespace orlune
