#include "app/status_panel.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include "app/status_panel_surround.h"
#include "app/x11_focus_in_watch.h"
#include "platform/x11_panel_hints.h"

namespace orlune {

StatusPanel::StatusPanel(QWidget* content)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), content_(content) {
  setObjectName(QStringLiteral("statusPanel"));
  setWindowTitle(QStringLiteral("Orlune Today"));
  setAccessibleName(QStringLiteral("Orlune Today"));
  setFocusPolicy(Qt::StrongFocus);
  setAutoFillBackground(true);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  if (content_) layout->addWidget(content_);
  resize(390, 340);
}

StatusPanel::~StatusPanel() = default;

void StatusPanel::prepareWindow() {
  if (hinted_) return;
  hinted_ = true;
  if (QGuiApplication::platformName() != QLatin1String("xcb")) return;
  hints_ = std::make_unique<X11PanelHints>();
  const PanelWindowing windowing = hints_->windowing();
  // Set before the native window is made: Qt then maps it unmanaged.
  if (windowing == PanelWindowing::overrideRedirect) setWindowFlag(Qt::X11BypassWindowManagerHint);
  // A click outside the panel that moves no X11 focus is seen by clear
  // windows around it: wlroots gives XWayland the pointer only over
  // XWayland's windows, and mutter sends it no press over the desktop or its
  // own top bar.
  if (windowing == PanelWindowing::overrideRedirect || windowing == PanelWindowing::normalWindow) {
    surround_ = std::make_unique<StatusPanelSurround>();
    surround_->onPressed = [this] {
      if (isVisible() && onPressedOutside) onPressedOutside();
    };
  }
  if (windowing == PanelWindowing::normalWindow) {
    // Hidden with the keyboard, the panel stays Qt's focus window until X
    // tells it of a focus change; shown again and given the keyboard back,
    // Qt then sees no change and never activates it, so it would never be
    // deactivated either: the focus leaving its window closes it instead.
    connect(qApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow* focused) {
      if (!isVisible() || !onDeactivated) return;
      if (focused && (focused == windowHandle() || focused->transientParent() == windowHandle())) {
        focusedSinceShown_ = true;
        return;
      }
      if (!focusedSinceShown_) return;
      onDeactivated();
    });
  }
  hints_->applyBeforeMap(static_cast<unsigned long>(winId()));
  focusIns_ = std::make_unique<X11FocusInWatch>(static_cast<unsigned long>(winId()),
                                                [this] { focusedSinceShown_ = true; });
}

void StatusPanel::present() {
  prepareWindow();
  if (!isVisible()) focusedSinceShown_ = focusIns_ == nullptr;
  if (surround_) surround_->surround(geometry());
  show();
  raise();
  if (besideWindowManager()) {
    // A window manager that keeps X11 focus to itself (wlroots's) takes it
    // back from a window beside it at once, and the panel would close as
    // it loses it: the panel takes the keys by a grab instead, which the
    // compositor's keyboard focus on it lets through.
    grabKeyboard();
  } else {
    activateWindow();
    // The window manager's states and activation are asked once it has
    // mapped the window, at its first paint: a request for a window it
    // does not manage yet is dropped, and the app's own (Qt's) carries the
    // time of the app's last input, which a click on a tray drawn by the
    // shell (GNOME's, over D-Bus) never gave it, so focus-stealing
    // prevention refuses it. (Shown already, it paints again for them.)
    activateWhenExposed_ = hints_ != nullptr;
    if (activateWhenExposed_) update();
  }
  clearInnerFocus();
  QPointer<StatusPanel> self(this);
  QTimer::singleShot(0, this, [self] {
    if (self && self->isVisible()) self->clearInnerFocus();
  });
}

void StatusPanel::clearInnerFocus() {
  QWidget* focused = focusWidget();
  if (focused && focused != this) focused->clearFocus();
  setFocus(Qt::OtherFocusReason);
}

bool StatusPanel::besideWindowManager() const {
  return hints_ && hints_->windowing() == PanelWindowing::overrideRedirect;
}

void StatusPanel::hideEvent(QHideEvent* event) {
  if (besideWindowManager()) releaseKeyboard();
  if (surround_) surround_->hide();
  QWidget::hideEvent(event);
}

void StatusPanel::moveEvent(QMoveEvent* event) {
  QWidget::moveEvent(event);
  if (surround_ && isVisible()) surround_->surround(geometry());
}

void StatusPanel::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (surround_ && isVisible()) surround_->surround(geometry());
}

bool StatusPanel::event(QEvent* event) {
  if (event->type() == QEvent::WindowDeactivate && isVisible()) {
    if (besideWindowManager()) {
      // Never the window manager's focus, the panel loses its grab when a
      // click on it makes wlroots give X11 focus back to the window it last
      // focused: it takes the keys again. Clicks elsewhere reach its
      // surround, and nothing else moves X11 focus away from it there.
      grabKeyboard();
    } else if (onDeactivated && focusedSinceShown_) {
      onDeactivated();
    }
  }
  return QWidget::event(event);
}

void StatusPanel::paintEvent(QPaintEvent* event) {
  QWidget::paintEvent(event);
  if (activateWhenExposed_) {
    activateWhenExposed_ = false;
    hints_->applyAfterMap(static_cast<unsigned long>(winId()));
  }
  QPainter painter(this);
  painter.setPen(palette().color(QPalette::Mid));
  painter.drawRect(rect().adjusted(0, 0, -1, -1));
  painter.end();
  if (onPainted) onPainted();
}

}  // namespace orlune
