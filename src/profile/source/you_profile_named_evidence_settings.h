#pragma once

namespace orlune {

class Connection;

// The calendar and people features as the You profile's sources read them:
// on only when the stored value is exactly "1"; an absent value or a failed
// read counts as off.
struct YouProfileNamedEvidenceSettings {
  bool calendarOn = false;
  bool peopleOn = false;
  bool operator==(const YouProfileNamedEvidenceSettings&) const = default;
};

YouProfileNamedEvidenceSettings readYouProfileNamedEvidenceSettings(Connection& database);

}  // namespace orlune
