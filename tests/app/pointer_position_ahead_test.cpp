#include "app/pointer_position_ahead.h"

#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <thread>

namespace orlune {
namespace {

// Each lookup answers with a point of its own and counts its questions; the
// one asked ahead tells the thread it ran on.
struct Lookups {
  std::atomic<int> ahead{0};
  std::atomic<int> now{0};
  std::optional<WindowPoint> aheadAnswer = WindowPoint{10, 20};
  std::thread::id aheadThread;

  PointerPositionAhead make() {
    return PointerPositionAhead(
        [this] {
          aheadThread = std::this_thread::get_id();
          const int n = ++ahead;
          return aheadAnswer ? std::optional<WindowPoint>(WindowPoint{aheadAnswer->x + n - 1, aheadAnswer->y})
                             : std::nullopt;
        },
        [this] {
          ++now;
          return std::optional<WindowPoint>(WindowPoint{-1, -1});
        });
  }
};

TEST(PointerPositionAheadTest, AnAnswerAskedAheadServesTheShowingsUntilItIsForgotten) {
  Lookups lookups;
  PointerPositionAhead pointer = lookups.make();
  pointer.ask();
  EXPECT_EQ(pointer.position(), (WindowPoint{10, 20}));
  EXPECT_EQ(pointer.position(), (WindowPoint{10, 20}));
  EXPECT_EQ(lookups.ahead, 1);
  EXPECT_EQ(lookups.now, 0);
  EXPECT_NE(lookups.aheadThread, std::this_thread::get_id());

  pointer.forget();
  EXPECT_EQ(pointer.position(), (WindowPoint{-1, -1}));
  EXPECT_EQ(lookups.now, 1);
}

TEST(PointerPositionAheadTest, ANewQuestionReplacesTheEarlierAnswer) {
  Lookups lookups;
  PointerPositionAhead pointer = lookups.make();
  pointer.ask();
  pointer.ask();
  EXPECT_EQ(pointer.position(), (WindowPoint{11, 20}));
  EXPECT_EQ(lookups.now, 0);
}

// Nothing asked, no answer ahead, or no way to ask ahead: asked there and then.
TEST(PointerPositionAheadTest, WithoutAnAnswerAheadThePositionIsAskedOnTheSpot) {
  Lookups unasked;
  PointerPositionAhead pointer = unasked.make();
  EXPECT_EQ(pointer.position(), (WindowPoint{-1, -1}));
  EXPECT_EQ(unasked.ahead, 0);

  Lookups unanswered;
  unanswered.aheadAnswer = std::nullopt;
  PointerPositionAhead blank = unanswered.make();
  blank.ask();
  EXPECT_EQ(blank.position(), (WindowPoint{-1, -1}));
  EXPECT_EQ(unanswered.now, 1);

  int now = 0;
  PointerPositionAhead onlyNow({}, [&] {
    ++now;
    return std::optional<WindowPoint>(WindowPoint{3, 4});
  });
  onlyNow.ask();
  EXPECT_EQ(onlyNow.position(), (WindowPoint{3, 4}));
  EXPECT_EQ(now, 1);
}

}  // namespace
}  // namespace orlune
