#pragma once

class QAccessibleEvent;

namespace orlune {

// What screen readers are told of changes: without the ones that tell them
// nothing, and in an order they can follow.
//
// Qt sends a change for every call that sets a name or description, equal
// or not, and for widgets nobody can see yet: a page being built, or one
// that rebuilds itself after a reload, floods the screen reader, which then
// falls seconds behind the keys and, while flooded, drops what matters. A
// name or description change is passed on only for a widget on screen
// whose text differs from the one last told; a widget is read afresh when
// it appears, so nothing it missed while hidden is lost.
//
// A text field that takes focus tells of its caret and selection before
// its focus; Orca then moves to it without a word and takes the focus that
// follows for old news, so Tab into a field is silent. Caret and selection
// news of a focused widget whose focus was not told yet is left out: the
// focus that follows has the screen reader read the field, caret and all.
//
// A widget hidden together with its parent (a page that goes, with every
// card and label in it) is not told of one by one: the parent's own hide
// tells of all of it, and a page switch does not send the desktop's bridge
// one message per widget of the page.
//
// A page shown with every widget in it tells of the page only, as its
// hide does: the widgets that appear in one turn wait, those an ancestor
// shown next stands for are dropped, and the rest are told at the end of
// the turn or before any other change, in the order they came.
//
// Every other change passes unchanged. Installed once (later calls do
// nothing). Main thread only.
void installScreenReaderChangeFilter();

// Whether the filter passes one event on, for tests.
bool screenReaderHears(QAccessibleEvent& event);

}  // namespace orlune
