#pragma once

namespace orlune {

// Gives the thread's painted entries their roles for assistive
// technologies: notes, the live marker and tail cards read as static text,
// endpoint cards as pictures with their spoken label. Idempotent.
void installHistoryThreadAccessibility();

}  // namespace orlune
