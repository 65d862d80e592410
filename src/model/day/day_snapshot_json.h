#pragma once

#include <string>
#include <string_view>

#include "model/day/day_snapshot.h"

namespace orlune {

// The JSON forms of the day snapshot and its parts, compact. Object keys are
// the field names; absent optionals are left out and read as absent when
// missing or null; every other key is required. Enumerations are written as
// their raw values (the calendar status and thing kind as stored). The
// working hours are a flat array alternating the ISO weekday number (1–7)
// and its range {"startMinute":…,"endMinute":…}.
//
// Decoding throws DecodingError (its column names the key) for text that is
// not JSON, a missing required key, a value of the wrong JSON type and an
// unknown raw value.

std::string encodeDaySnapshotJson(const DaySnapshot& snapshot);
DaySnapshot decodeDaySnapshotJson(std::string_view json);

std::string encodeDaySnapshotSegmentJson(const DaySnapshot::Segment& segment);
DaySnapshot::Segment decodeDaySnapshotSegmentJson(std::string_view json);

std::string encodeDaySnapshotMeetingJson(const DaySnapshot::Meeting& meeting);
DaySnapshot::Meeting decodeDaySnapshotMeetingJson(std::string_view json);

std::string encodeDaySnapshotIdleGapJson(const DaySnapshot::IdleGap& gap);
DaySnapshot::IdleGap decodeDaySnapshotIdleGapJson(std::string_view json);

std::string encodeDaySnapshotConfigJson(const DaySnapshot::Config& config);
DaySnapshot::Config decodeDaySnapshotConfigJson(std::string_view json);

std::string encodeDaySnapshotResourceJson(const DaySnapshot::ResourceRef& resource);
DaySnapshot::ResourceRef decodeDaySnapshotResourceJson(std::string_view json);

}  // namespace orlune
