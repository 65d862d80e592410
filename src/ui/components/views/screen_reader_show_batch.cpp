#include "ui/components/views/screen_reader_show_batch.h"

#include <QWidget>

namespace orlune {

void ScreenReaderShowBatch::shown(QObject* object) {
  if (object != nullptr && object->isWidgetType()) {
    // Children appear before their parent and a subtree's widgets one after
    // another, so those this widget stands for are the latest ones.
    const auto* widget = static_cast<const QWidget*>(object);
    while (!waiting_.empty()) {
      QObject* last = waiting_.back().data();
      if (last != nullptr &&
          !(last->isWidgetType() && widget->isAncestorOf(static_cast<const QWidget*>(last))))
        break;
      waiting_.pop_back();
    }
  }
  waiting_.emplace_back(object);
}

void ScreenReaderShowBatch::flush() {
  // A tell may lead to more changes: what waits is taken first.
  std::vector<QPointer<QObject>> waiting;
  waiting.swap(waiting_);
  for (const auto& object : waiting) {
    if (object) tell_(object.data());
  }
}

}  // namespace orlune
