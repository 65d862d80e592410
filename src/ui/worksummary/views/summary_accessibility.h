#pragma once

namespace orlune {

// Gives the summary's painted views their roles for screen readers: the
// dial and the strip are images, a headline figure is one text. Once per
// process; main thread.
void installSummaryAccessibility();

}  // namespace orlune
