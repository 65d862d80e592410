#pragma once

namespace orlune {

// Whether the desktop says a screen reader runs: the accessibility bus's
// org.a11y.Status.ScreenReaderEnabled (set while Orca runs). False when the
// bus does not answer within a short wait.
bool craftDesktopScreenReaderEnabled();

}  // namespace orlune
