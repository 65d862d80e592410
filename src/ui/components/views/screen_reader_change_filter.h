#pragma once

class QAccessibleEvent;

namespace orlune {

// What screen readers are told of names and descriptions, without the
// changes that tell them nothing. Qt sends a change for every call that
// sets a name or description, equal or not, and for widgets nobody can see
// yet: a page being built, or one that rebuilds itself after a reload,
// floods the screen reader, which then falls seconds behind the keys and,
// while flooded, drops what matters. Installed once (later calls do
// nothing), the filter lets a name or description change through only for
// a widget on screen whose text differs from the one last told; a widget
// is read afresh when it appears, so nothing it missed while hidden is
// lost. Every other change passes unchanged. Main thread only.
void installScreenReaderChangeFilter();

// The filter's decision for one event, for tests: true when it is told.
bool screenReaderHearsChange(QAccessibleEvent& event);

}  // namespace orlune
