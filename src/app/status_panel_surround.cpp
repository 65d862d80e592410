#include "app/status_panel_surround.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>

namespace orlune {

namespace {

// A clear window that reports presses on it.
class StatusPanelSurroundPiece final : public QWidget {
 public:
  explicit StatusPanelSurroundPiece(StatusPanelSurround& owner)
      : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint |
                             Qt::WindowDoesNotAcceptFocus),
        owner_(owner) {
    setObjectName(QStringLiteral("statusPanelSurround"));
    setWindowTitle(QStringLiteral("Orlune Today surround"));
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
  }

 protected:
  void mousePressEvent(QMouseEvent* event) override {
    event->accept();
    if (owner_.onPressed) owner_.onPressed();
  }

 private:
  StatusPanelSurround& owner_;
};

QRect statusPanelDesktop() {
  QRect desktop;
  for (const QScreen* screen : QGuiApplication::screens()) desktop = desktop.united(screen->geometry());
  return desktop;
}

}  // namespace

std::vector<QRect> statusPanelSurroundingRects(const QRect& desktop, const QRect& panel) {
  const QRect inside = desktop.intersected(panel);
  if (inside.isEmpty()) return desktop.isEmpty() ? std::vector<QRect>{} : std::vector<QRect>{desktop};
  std::vector<QRect> rects;
  const auto add = [&](const QRect& rect) {
    if (!rect.isEmpty()) rects.push_back(rect);
  };
  add(QRect(QPoint(desktop.left(), desktop.top()), QPoint(desktop.right(), inside.top() - 1)));
  add(QRect(QPoint(desktop.left(), inside.bottom() + 1), QPoint(desktop.right(), desktop.bottom())));
  add(QRect(QPoint(desktop.left(), inside.top()), QPoint(inside.left() - 1, inside.bottom())));
  add(QRect(QPoint(inside.right() + 1, inside.top()), QPoint(desktop.right(), inside.bottom())));
  return rects;
}

StatusPanelSurround::StatusPanelSurround() {
  for (auto& piece : pieces_) piece = std::make_unique<StatusPanelSurroundPiece>(*this);
}

StatusPanelSurround::~StatusPanelSurround() = default;

void StatusPanelSurround::surround(const QRect& panel) {
  const std::vector<QRect> rects = statusPanelSurroundingRects(statusPanelDesktop(), panel);
  for (std::size_t i = 0; i < pieces_.size(); ++i) {
    QWidget& piece = *pieces_[i];
    if (i >= rects.size()) {
      piece.hide();
      continue;
    }
    piece.setGeometry(rects[i]);
    piece.show();
  }
}

void StatusPanelSurround::hide() {
  for (auto& piece : pieces_) piece->hide();
}

bool StatusPanelSurround::visible() const {
  for (const auto& piece : pieces_) {
    if (piece->isVisible()) return true;
  }
  return false;
}

}  // namespace orlune
