#pragma once

#include <string>

namespace orlune {

// The day of a crash as the crash offer shows it: the abbreviated date
// (abbreviated month name, day and year; no time) in the locale, its
// calendar and the time zone. An empty locale or zone means the user's.
// Unknown zone ids fall back to GMT, as ICU does.
std::string crashOfferDate(double crashedAtMs, const std::string& locale = {}, const std::string& zone = {});

}  // namespace orlune
