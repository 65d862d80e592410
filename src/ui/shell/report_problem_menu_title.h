#pragma once

#include <string>

namespace orlune {

// The title of the menu item that opens the report window, in the tray menu
// and the application menu alike. A build without a report service says
// what the item leads to: a report the user copies or saves, never one that
// is sent. A menu item's title is also its name to a screen reader.
std::string reportProblemMenuTitle(bool sendsReports);

}  // namespace orlune
