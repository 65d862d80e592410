#include "ui/shell/views/history_window.h"

#include <QCloseEvent>
#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>
#include <QWindow>
#include <climits>
#include <vector>

#include "ui/components/views/window_accessibility.h"

namespace orlune {

namespace {

WindowFrame historyWindowFrameOf(const QRect& rect) {
  return {rect.x(), rect.y(), rect.width(), rect.height()};
}

}  // namespace

void revealHistoryWindow(QWidget& window) {
  window.show();
  window.raise();
  window.activateWindow();
}

HistoryWindow::HistoryWindow(QWidget* content, HistorySelectionStore& selection, Options options) {
  setWindowTitle(QStringLiteral("Orlune"));
  setAccessibleWindowRole(this, false);
  setAttribute(Qt::WA_DeleteOnClose, false);
  setMinimumSize(kHistoryWindowMinimumSize.width, kHistoryWindowMinimumSize.height);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  if (content) {
    content->setParent(this);
    layout->addWidget(content);
  }
  auto reveal = options.revealWindow ? options.revealWindow : revealHistoryWindow;
  HistoryWindowController::Actions actions{
      std::move(options.setActivationPolicy), [this] { centerOnPointerScreen(); },
      [this, reveal] { reveal(*this); }, std::move(options.onIncompleteOnboardingClose)};
  controller_ =
      std::make_unique<HistoryWindowController>(selection, options.onboardingIsPending, std::move(actions));
  const WindowSize size = controller_->initialContentSize();
  resize(size.width, size.height);
  // Centred when shown, the first time too: not here, where it would ask
  // for the pointer once more.
  pointerPosition_ = std::move(options.pointerPosition);
  if (!pointerPosition_) {
    pointerPosition_ = [] {
      const QPoint pointer = QCursor::pos();
      return std::optional<WindowPoint>(WindowPoint{pointer.x(), pointer.y()});
    };
  }
}

void HistoryWindow::centerOnPointerScreen() {
  const QList<QScreen*> all = QGuiApplication::screens();
  std::vector<ScreenFrames> screens;
  std::optional<std::size_t> own;
  std::optional<std::size_t> primary;
  for (qsizetype i = 0; i < all.size(); ++i) {
    screens.push_back(
        {historyWindowFrameOf(all[i]->geometry()), historyWindowFrameOf(all[i]->availableGeometry())});
    if (windowHandle() && windowHandle()->screen() == all[i]) own = static_cast<std::size_t>(i);
    if (QGuiApplication::primaryScreen() == all[i]) primary = static_cast<std::size_t>(i);
  }
  // A pointer nowhere known stands off every screen: the window's own, or
  // the primary one, takes it.
  const WindowPoint pointer = pointerPosition_().value_or(WindowPoint{INT_MIN, INT_MIN});
  const auto target = historyWindowTargetScreen(screens, pointer, own, primary);
  if (!target) return;  // the window system places it
  const WindowPoint origin = historyWindowCenteredOrigin(screens[*target].visible,
                                                         {frameGeometry().width(), frameGeometry().height()});
  move(origin.x, origin.y);
}

void HistoryWindow::closeAfterCatchingUp() {
  controller_->setOnboardingIsPending(false);
  resize(kHistoryWindowContentSize.width, kHistoryWindowContentSize.height);
  close();
}

void HistoryWindow::closeEvent(QCloseEvent* event) {
  controller_->windowWillClose();
  QWidget::closeEvent(event);
}

}  // namespace orlune
