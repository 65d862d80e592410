#pragma once

#include <string>

#include "services/notifications/notification_service.h"

namespace orlune {

class Connection;

// The daily recap's figures of a day from its stored blocks: the day's
// recorded time, its largest category and its deep-focus time. Throws the
// database error.
RecapFigures dayRecapFigures(Connection& read, const std::string& day);

}  // namespace orlune
