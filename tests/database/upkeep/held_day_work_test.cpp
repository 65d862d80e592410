#include "database/upkeep/held_day_work.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "database/sql/connection.h"
#include "testing/temp_dir.h"

namespace orlune {
namespace {

using testing::TempDir;

// Work held by a batch runs once as the batch ends, whatever the number of
// days that asked for it; outside a batch, or for another connection, it
// runs at once; a batch that fails (ends without running it) drops it, and
// an inner batch leaves its work to the outer one.
TEST(HeldDayWorkTest, HeldWorkRunsOnceAsTheOutermostBatchEnds) {
  TempDir dir;
  auto connection = Connection::open(dir / "a.db", {});
  auto other = Connection::open(dir / "b.db", {});
  std::vector<std::string> ran;
  const auto ask = [&](Connection& c, const std::string& name) {
    HeldDayWork::runOrHold(c, name, [&ran, name](Connection&) { ran.push_back(name); });
  };

  ask(*connection, "prune");
  EXPECT_EQ(ran, std::vector<std::string>{"prune"});
  ran.clear();

  {
    HeldDayWork batch(*connection);
    for (int day = 0; day < 3; ++day) ask(*connection, "prune");
    ask(*connection, "other");
    ask(*other, "elsewhere");
    {
      HeldDayWork inner(*connection);
      ask(*connection, "prune");
      ask(*connection, "inner");
      inner.runHeld();
    }
    EXPECT_EQ(ran, std::vector<std::string>{"elsewhere"});
    batch.runHeld();
  }
  EXPECT_EQ(ran, (std::vector<std::string>{"elsewhere", "prune", "other", "inner"}));
  ran.clear();

  {
    HeldDayWork failing(*connection);
    ask(*connection, "prune");
  }
  EXPECT_TRUE(ran.empty());
  ask(*connection, "prune");
  EXPECT_EQ(ran, std::vector<std::string>{"prune"});
}

}  // namespace
}  // namespace orlune
