#pragma once

#include <cstdint>
#include <string_view>

namespace orlune {

// How large a part is against its whole, largest first. The case names end
// the band-keyed text keys ("you.meetings.recurring.underQuarter").
enum class YouProfileShareBand { all, most, half, third, quarter, underQuarter, little };

std::string_view youProfileShareBandText(YouProfileShareBand band);

// The band of part / whole: at least 0.95 all, 0.6 most, 0.4 half, 0.29
// third, 0.2 quarter, 0.1 underQuarter, else little (also for a whole below
// 1 and a negative part).
YouProfileShareBand youProfileShareBandOf(std::int64_t part, std::int64_t whole);

}  // namespace orlune
