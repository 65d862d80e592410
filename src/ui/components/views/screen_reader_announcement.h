#pragma once

#include <QString>

class QWidget;

namespace orlune {

// Says `text` to a screen reader once, without moving the keyboard focus:
// the result of an action, the page now shown, the step reached. The text
// goes to a notification element of `anyWidget`'s window (made on first
// use, zero-sized and never focused) that is shown afresh for each text, so
// Orca reads it as it reads a desktop notification (with no assistive
// technology listening, showing it costs next to nothing). Main thread only.
void announceToScreenReader(QWidget* anyWidget, const QString& text);

// The same, once the burst of changes a new page sends screen readers has
// passed (Orca drops what arrives while it is flooded): after `delayMs`,
// unless the widget went meanwhile.
void announceToScreenReaderSoon(QWidget* anyWidget, const QString& text, int delayMs = 1200);

// What was said last from `anyWidget`'s window; empty when nothing was.
QString lastScreenReaderAnnouncement(QWidget* anyWidget);

}  // namespace orlune
