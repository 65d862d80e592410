#pragma once

namespace orlune {

// Where a proposed move stands in the current calendar: the meeting is still
// where it was, where the proposal put it, or gone, changed or no longer
// movable.
enum class CraftMoveObservation { atSource, atDestination, unavailable };

}  // namespace orlune
