#pragma once

#include <QObject>

class QAbstractScrollArea;

namespace orlune {

// How a page's scroll area shows its scroll bars.
enum class MainContentScrollbars {
  subdued,  // thin, translucent bars that appear only while there is more to scroll
  hidden,   // none; the content still scrolls by wheel, touchpad and keys
};

// Keeps a scroll area's bars in the given presentation: applied now and
// again whenever a style, palette or desktop setting change could have
// undone it (at most one deferred pass per turn of the event loop). Owned by
// the area.
class MainContentScrollbarsKeeper : public QObject {
  Q_OBJECT

 public:
  static MainContentScrollbarsKeeper* install(QAbstractScrollArea& area, MainContentScrollbars presentation);

  MainContentScrollbars presentation() const { return presentation_; }
  int passes() const { return passes_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  MainContentScrollbarsKeeper(QAbstractScrollArea& area, MainContentScrollbars presentation);
  void apply();
  void schedulePass();

  QAbstractScrollArea& area_;
  MainContentScrollbars presentation_;
  bool passScheduled_ = false;
  int passes_ = 0;
};

}  // namespace orlune
