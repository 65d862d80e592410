#pragma once

namespace orlune {

class DatabaseQueue;
class Logger;

// The launch's refresh of the You profile's claim history: analyses the
// stored day facts as of today and saves the claims that changed. Meant for
// a background thread; a failure is logged and the next launch tries again.
void refreshClaimHistoryAtLaunch(DatabaseQueue& database, const Logger& logger);

}  // namespace orlune
