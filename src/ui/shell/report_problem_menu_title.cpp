#include "ui/shell/report_problem_menu_title.h"

namespace orlune {

std::string reportProblemMenuTitle(bool sendsReports) {
  return sendsReports ? "Report a Problem\u2026" : "Copy or Save a Problem Report\u2026";
}

}  // namespace orlune
