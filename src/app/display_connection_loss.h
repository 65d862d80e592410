#pragma once

#include <functional>

namespace orlune {

// The end of the session when the display goes away. Qt's X11 platform
// notices a broken connection to the X server at the next turn of the main
// loop, says so in a warning ("The X11 connection broke") and ends the
// process at once with exit(1): no quit request, no stop of capture, no
// teardown. That warning is the last moment the program runs code of its
// own, so this watches the toolkit's messages: when one arrives on the main
// thread while Qt's own connection to the display has failed, `endSession`
// runs there, once, and must end the process itself (it never returns to
// Qt). Every message still reaches the handler that was installed before.
class DisplayConnectionLoss {
 public:
  static void watch(std::function<void()> endSession);
  // True when the toolkit's connection to its X server has failed (false on
  // any other platform, and before the application exists).
  static bool displayConnectionFailed();
};

}  // namespace orlune
