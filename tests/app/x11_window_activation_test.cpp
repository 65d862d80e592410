#include "app/x11_window_activation.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace orlune {
namespace {

TEST(X11WindowActivationTest, AStartupIdsTimeIsItsLastTimeSuffix) {
  struct Case {
    std::string id;
    std::optional<std::uint32_t> time;
  };
  for (const Case& c :
       {Case{"gnome-shell/Orlune/12-0-vm_TIME2008146", 2008146U}, Case{"a_TIME1_TIME2", 2U},
        Case{"launch_TIME0", 0U}, Case{"token-without-time", std::nullopt}, Case{"launch_TIME", std::nullopt},
        Case{"launch_TIME12x", std::nullopt}, Case{"launch_TIME99999999999", std::nullopt}}) {
    EXPECT_EQ(startupIdTimestamp(c.id), c.time) << c.id;
  }
}

// The value is quoted, so that spaces, quotes and backslashes in a
// launcher's id reach the window manager as they were.
TEST(X11WindowActivationTest, TheRemovalMessageQuotesTheId) {
  EXPECT_EQ(startupRemovalMessage("gnome-shell/Orlune/12-0-vm_TIME2008146"),
            "remove: ID=\"gnome-shell/Orlune/12-0-vm_TIME2008146\"");
  EXPECT_EQ(startupRemovalMessage("a b\"c\\d"), "remove: ID=\"a b\\\"c\\\\d\"");
  EXPECT_EQ(startupRemovalMessage(""), "remove: ID=\"\"");
}

}  // namespace
}  // namespace orlune
