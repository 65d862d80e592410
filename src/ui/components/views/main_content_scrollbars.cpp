#include "ui/components/views/main_content_scrollbars.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QPointer>
#include <QScrollBar>
#include <QTimer>

namespace orlune {

namespace {

// A thin bar with a translucent thumb (0.75 of the text colour's ink) and
// no groove, so it reads as an overlay.
const QString kSubduedSheet = QStringLiteral(
    "QScrollBar:vertical { background: transparent; width: 7px; margin: 0; border: none; }"
    "QScrollBar:horizontal { background: transparent; height: 7px; margin: 0; border: none; }"
    "QScrollBar::handle { background: rgba(128, 128, 128, 0.75); border-radius: 3px; min-height: 24px; "
    "min-width: 24px; margin: 1px; }"
    "QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; border: none; background: none; }"
    "QScrollBar::add-page, QScrollBar::sub-page { background: none; }");

}  // namespace

MainContentScrollbarsKeeper* MainContentScrollbarsKeeper::install(QAbstractScrollArea& area,
                                                                  MainContentScrollbars presentation) {
  return new MainContentScrollbarsKeeper(area, presentation);
}

MainContentScrollbarsKeeper::MainContentScrollbarsKeeper(QAbstractScrollArea& area,
                                                         MainContentScrollbars presentation)
    : QObject(&area), area_(area), presentation_(presentation) {
  area_.installEventFilter(this);
  apply();
}

void MainContentScrollbarsKeeper::apply() {
  ++passes_;
  if (presentation_ == MainContentScrollbars::hidden) {
    area_.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area_.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    return;
  }
  area_.setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  area_.setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  for (QScrollBar* bar : {area_.verticalScrollBar(), area_.horizontalScrollBar()}) {
    if (bar != nullptr && bar->styleSheet() != kSubduedSheet) bar->setStyleSheet(kSubduedSheet);
  }
}

void MainContentScrollbarsKeeper::schedulePass() {
  if (passScheduled_) return;
  passScheduled_ = true;
  QTimer::singleShot(0, this, [self = QPointer<MainContentScrollbarsKeeper>(this)] {
    if (!self) return;
    self->passScheduled_ = false;
    self->apply();
  });
}

bool MainContentScrollbarsKeeper::eventFilter(QObject* watched, QEvent* event) {
  if (watched == &area_) {
    switch (event->type()) {
      case QEvent::StyleChange:
      case QEvent::PaletteChange:
      case QEvent::ApplicationPaletteChange:
      case QEvent::ThemeChange:
      case QEvent::Polish:
        schedulePass();
        break;
      default:
        break;
    }
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace orlune
