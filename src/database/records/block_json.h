#pragma once

#include <string>
#include <string_view>

#include "database/records/block.h"
#include "database/records/block_engagement.h"

namespace orlune {

// The keyed JSON forms of blocks and their engagement. Keys are the field
// names in field order; absent optionals are left out when encoding and may
// be missing or null when decoding. Decoding throws DecodingError (its column
// names the key) for missing required keys, values of the wrong type and
// unknown terminal agents.
//
// A typing onset is an object with exactly one key naming its case:
// {"measuredNoTyping":{}} or {"milliseconds":{"_0":1500}}; any other number
// of those keys fails with "Invalid number of keys found, expected one.".

std::string encodeTypingOnsetJson(const TypingOnset& onset);
TypingOnset decodeTypingOnsetJson(std::string_view json);

std::string encodeBlockEngagementJson(const BlockEngagement& engagement);
BlockEngagement decodeBlockEngagementJson(std::string_view json);

std::string encodeBlockJson(const Block& block);
Block decodeBlockJson(std::string_view json);

}  // namespace orlune
