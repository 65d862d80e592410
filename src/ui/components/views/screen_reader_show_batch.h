#pragma once

#include <QPointer>
#include <functional>
#include <vector>

class QObject;

namespace orlune {

// The widgets shown in one go, told to screen readers as the outermost
// ones only.
//
// Qt tells of each widget that appears, children before their parent: a
// page shown with hundreds of labels and cards in it sends the desktop's
// bridge one message per widget, all in one turn of the main loop. A
// widget shown here waits; when an ancestor of it is shown next, the
// ancestor stands for it (its appearance tells of everything in it, as a
// page's hide does), and what still waits is told by `flush`, in the order
// it came. The caller flushes before it passes on any other change, so that
// nothing overtakes a widget's appearance, and at the end of the turn.
class ScreenReaderShowBatch {
 public:
  using Tell = std::function<void(QObject* object)>;

  explicit ScreenReaderShowBatch(Tell tell) : tell_(std::move(tell)) {}

  // A widget appeared (or any other object, which waits as it is).
  void shown(QObject* object);
  // Tells of what waits, oldest first; a widget gone meanwhile is left out.
  void flush();
  bool empty() const { return waiting_.empty(); }

 private:
  Tell tell_;
  std::vector<QPointer<QObject>> waiting_;
};

}  // namespace orlune
