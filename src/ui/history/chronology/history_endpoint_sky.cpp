#include "ui/history/chronology/history_endpoint_sky.h"

namespace orlune {

HistoryEndpointSky historyEndpointSky(int hour) {
  if (hour >= 5 && hour <= 11) return HistoryEndpointSky::morning;
  if (hour >= 12 && hour <= 17) return HistoryEndpointSky::midday;
  return HistoryEndpointSky::night;
}

}  // namespace orlune
