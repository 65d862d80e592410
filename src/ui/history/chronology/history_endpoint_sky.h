#pragma once

namespace orlune {

// The sky an endpoint card of the chronology shows: the one of the hour its
// clock reads (a morning sky from 5 to 11, a daylight sky from 12 to 17, a
// night sky otherwise, as the Today panel's header), so a day begun at
// 12:07 AM opens under a night sky and one ended at 2 PM under daylight.
// The card draws each in the appearance's own colours.
enum class HistoryEndpointSky { morning, midday, night };

// `hour` 0–23; any other value reads as night.
HistoryEndpointSky historyEndpointSky(int hour);

}  // namespace orlune
