#include "platform/atspi_mapping.h"

#include <atspi/atspi-constants.h>
#include <gtest/gtest.h>

namespace orlune {
namespace {

TEST(AtspiMappingTest, RolesAndSubrolesOfTheReaders) {
  struct Case {
    AtspiRole role;
    std::string_view axRole;
    std::optional<std::string_view> subrole;
  };
  const Case cases[] = {
      {ATSPI_ROLE_FRAME, "AXWindow", "AXStandardWindow"},
      {ATSPI_ROLE_DIALOG, "AXWindow", "AXDialog"},
      {ATSPI_ROLE_FILE_CHOOSER, "AXWindow", "AXDialog"},
      {ATSPI_ROLE_WINDOW, "AXWindow", "AXFloatingWindow"},
      {ATSPI_ROLE_DOCUMENT_WEB, "AXWebArea", std::nullopt},
      {ATSPI_ROLE_STATIC, "AXStaticText", std::nullopt},
      {ATSPI_ROLE_LABEL, "AXStaticText", std::nullopt},
      {ATSPI_ROLE_PUSH_BUTTON, "AXButton", std::nullopt},
      {ATSPI_ROLE_HEADING, "AXHeading", std::nullopt},
      {ATSPI_ROLE_LINK, "AXLink", std::nullopt},
      {ATSPI_ROLE_TOOL_BAR, "AXToolbar", std::nullopt},
      {ATSPI_ROLE_PANEL, "AXGroup", std::nullopt},
      {ATSPI_ROLE_DOCUMENT_FRAME, "AXGroup", std::nullopt},
      {ATSPI_ROLE_SLIDER, "AXUnknown", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(axRoleForAtspiRole(c.role), c.axRole) << c.role;
    EXPECT_EQ(axSubroleForAtspiRole(c.role), c.subrole) << c.role;
    EXPECT_EQ(isAtspiWindowRole(c.role), c.axRole == "AXWindow") << c.role;
  }
  EXPECT_EQ(axRoleForAtspiRole(100000), "AXUnknown");
}

}  // namespace
}  // namespace orlune
