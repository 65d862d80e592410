#pragma once

namespace orlune {

class Connection;
class ThingResolution;

// Re-resolves the things stored as documents of a terminal application
// ("doc:" + a known terminal's bundle identifier + ":" …) from their most
// recent block, with no site names. Each is rewritten under its new key, or
// merged into the thing already holding that key (which takes the resolved
// label, kind, anchors and project root). Its blocks take the new label as
// title and entity (none for an application thing), its memberships and
// membership evidence are deleted, copy edges follow the key change, and the
// summaries of its days are deleted.
//
// Runs on the caller's connection inside its transaction and throws the first
// database error.
void rederiveTerminalDocThings(Connection& connection, const ThingResolution& resolution);

}  // namespace orlune
