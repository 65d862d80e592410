#include "database/days/date_conversion.h"

#include "base/clock.h"

namespace orlune::day_detail {

std::int64_t presentMs() { return roundedMs(SystemClock().nowMsPrecise()); }

}  // namespace orlune::day_detail
