#pragma once

#include <QAbstractNativeEventFilter>
#include <functional>

namespace orlune {

// Tells when the X server gives the keyboard focus to one window, as the
// event arrives and before Qt handles it. Qt delays a focus-out by a moment
// to see whether a focus-in follows and only then tells that no window has
// the focus: a window hidden and shown again within that moment hears of
// the old focus-out after it is shown, and only the X focus-in tells a new
// focus from it. Main thread only.
class X11FocusInWatch final : public QAbstractNativeEventFilter {
 public:
  X11FocusInWatch(unsigned long window, std::function<void()> onFocusIn);
  ~X11FocusInWatch() override;
  X11FocusInWatch(const X11FocusInWatch&) = delete;
  X11FocusInWatch& operator=(const X11FocusInWatch&) = delete;

  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

 private:
  unsigned long window_;
  std::function<void()> onFocusIn_;
};

}  // namespace orlune
