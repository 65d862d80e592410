#pragma once

class QWidget;

namespace orlune {

// What screen readers hear of windows and of the containers that only lay
// pages out. A widget with the property "orluneAccessibleRole" set to
// "frame" or "dialog" is read as that kind of window (named by its window
// title, or by its accessible name when it is no window of its own, like
// the day's detail over its page); a stack of pages (QStackedWidget) is
// read as a plain container, which Orca passes over instead of saying
// "layered pane" before everything inside it. Installed once; later calls
// do nothing.
void installWindowAccessibility();

// Marks `widget` as a frame (the main window) or a dialog.
void setAccessibleWindowRole(QWidget* widget, bool dialog);

// Marks a checkable button as one radio button of its group (the theme's
// segments): read as a radio button, checked while it is.
void setAccessibleRadioRole(QWidget* button);

}  // namespace orlune
