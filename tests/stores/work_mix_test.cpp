#include "stores/work_mix.h"

#include <gtest/gtest.h>

namespace orlune {
namespace {

TEST(WorkMixShares, BandsSharesAndTotal) {
  const auto mix = WorkMix::init({{"Meeting", 600'000}, {"Coding", 1'800'000}, {"Reading", 600'000}});
  EXPECT_EQ(mix.totalMs, 3'000'000);
  ASSERT_EQ(mix.bands.size(), 4u);
  EXPECT_EQ(mix.bands[0], (WorkMix::Band{WorkMix::Kind::meetings, 600'000, 0.2}));
  EXPECT_EQ(mix.bands[1], (WorkMix::Band{WorkMix::Kind::messaging, 0, 0.0}));
  EXPECT_EQ(mix.bands[2], (WorkMix::Band{WorkMix::Kind::output, 1'800'000, 0.6}));
  EXPECT_EQ(mix.bands[3], (WorkMix::Band{WorkMix::Kind::intake, 600'000, 0.2}));
}

TEST(WorkMixShares, EmptyAndNonPositiveTotalsGiveFourEmptyBands) {
  for (const auto& totals : {std::vector<Total>{}, std::vector<Total>{{"Coding", 0}, {"Meeting", -500}}}) {
    const auto mix = WorkMix::init(totals);
    EXPECT_EQ(mix.totalMs, 0);
    ASSERT_EQ(mix.bands.size(), 4u);
    for (const auto& band : mix.bands) {
      EXPECT_EQ(band.durationMs, 0);
      EXPECT_EQ(band.share, 0.0);
    }
  }
  // A negative total does not lower another band.
  const auto mix = WorkMix::init({{"Coding", 100}, {"Writing", -50}});
  EXPECT_EQ(mix.durationMs(WorkMix::Kind::output), 100);
  EXPECT_EQ(mix.totalMs, 100);
}

TEST(WorkMixShares, BandOfAWorkTypeIsExactAndCaseSensitive) {
  struct Case {
    const char* name;
    WorkMix::Kind kind;
  };
  const Case cases[] = {
      {"Meeting", WorkMix::Kind::meetings}, {"Chatting", WorkMix::Kind::messaging},
      {"Coding", WorkMix::Kind::output},    {"Writing", WorkMix::Kind::output},
      {"Designing", WorkMix::Kind::output}, {"Planning", WorkMix::Kind::intake},
      {"Watching", WorkMix::Kind::intake},  {"meeting", WorkMix::Kind::intake},
      {"", WorkMix::Kind::intake},          {"Something new", WorkMix::Kind::intake},
  };
  for (const auto& c : cases) EXPECT_EQ(WorkMix::band(c.name), c.kind) << c.name;
}

}  // namespace
}  // namespace orlune
