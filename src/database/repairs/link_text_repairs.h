#pragma once

namespace orlune {

class Connection;

// One-time repairs of stored link text, each run by its migration on the
// migration's connection and inside its transaction (they open and commit
// nothing). Both walk the same three passes — blocks (window title, entity),
// things (identity key, label), copy edges (both keys) — in ascending id,
// write a row only when its texts change, and merge a thing into the thing
// that already holds its new identity key. Both throw the first database
// error unchanged.

// Passes every link in those texts through the URL sanitiser (depth 0).
void sanitizeStoredURLs(Connection& connection);

// Appends the closing brackets those texts leave open.
void closeStoredBrackets(Connection& connection);

}  // namespace orlune
