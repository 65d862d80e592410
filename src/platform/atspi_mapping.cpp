#include "platform/atspi_mapping.h"

#include <atspi/atspi-constants.h>

namespace orlune {

std::string_view axRoleForAtspiRole(std::uint32_t atspiRole) {
  switch (static_cast<AtspiRole>(atspiRole)) {
    case ATSPI_ROLE_FRAME:
    case ATSPI_ROLE_DIALOG:
    case ATSPI_ROLE_WINDOW:
    case ATSPI_ROLE_ALERT:
    case ATSPI_ROLE_FILE_CHOOSER:
      return "AXWindow";
    case ATSPI_ROLE_DOCUMENT_WEB:
      return "AXWebArea";
    case ATSPI_ROLE_STATIC:
    case ATSPI_ROLE_LABEL:
      return "AXStaticText";
    case ATSPI_ROLE_PUSH_BUTTON:
    case ATSPI_ROLE_TOGGLE_BUTTON:
      return "AXButton";
    case ATSPI_ROLE_HEADING:
      return "AXHeading";
    case ATSPI_ROLE_LINK:
      return "AXLink";
    case ATSPI_ROLE_TOOL_BAR:
      return "AXToolbar";
    case ATSPI_ROLE_ENTRY:
    case ATSPI_ROLE_PASSWORD_TEXT:
      return "AXTextField";
    case ATSPI_ROLE_APPLICATION:
      return "AXApplication";
    case ATSPI_ROLE_PANEL:
    case ATSPI_ROLE_SECTION:
    case ATSPI_ROLE_FILLER:
    case ATSPI_ROLE_GROUPING:
    case ATSPI_ROLE_SCROLL_PANE:
    case ATSPI_ROLE_DOCUMENT_FRAME:
      return "AXGroup";
    default:
      return "AXUnknown";
  }
}

std::optional<std::string_view> axSubroleForAtspiRole(std::uint32_t atspiRole) {
  switch (static_cast<AtspiRole>(atspiRole)) {
    case ATSPI_ROLE_FRAME:
      return "AXStandardWindow";
    case ATSPI_ROLE_DIALOG:
    case ATSPI_ROLE_ALERT:
    case ATSPI_ROLE_FILE_CHOOSER:
      return "AXDialog";
    case ATSPI_ROLE_WINDOW:
      return "AXFloatingWindow";
    default:
      return std::nullopt;
  }
}

bool isAtspiWindowRole(std::uint32_t atspiRole) { return axRoleForAtspiRole(atspiRole) == "AXWindow"; }

}  // namespace orlune
