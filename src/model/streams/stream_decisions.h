#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "model/streams/designation.h"

namespace orlune {

class Connection;

// The user's decisions about one stream that live as a pin mirrored in the
// stream's row: its name, its summary and its designation. Each runs inside
// the caller's write, so the stream's earlier pin of the kind, the new pin,
// the row and the edit log change together or not at all. Texts that are
// not valid UTF-8 are repaired (U+FFFD) before they are trimmed and stored.
// Each returns false, writing nothing, when the stream has no row; throws
// the database error.
namespace StreamDecisions {

// Names the stream (named by the user) and logs a rename edit, also when
// the name is unchanged. False, writing nothing, for a name that is empty
// after trimming white space and new lines.
bool rename(Connection& db, std::int64_t streamID, std::string_view name, std::int64_t nowMs);

// Sets the summary override to the trimmed text, or clears it when nothing
// is left; a summary edit is logged when the override changed.
bool setSummary(Connection& db, std::int64_t streamID, std::string_view text, std::int64_t nowMs);

// Designates the stream, or clears its designation; no edit is logged.
bool setDesignation(Connection& db, std::int64_t streamID, std::optional<Designation> designation,
                    std::int64_t nowMs);

}  // namespace StreamDecisions

}  // namespace orlune
