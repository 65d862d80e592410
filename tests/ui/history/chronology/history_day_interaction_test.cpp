#include "ui/history/chronology/history_day_interaction.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace orlune {
namespace {

using State = HistoryDayInteractionState;
using Op = std::function<void(State&)>;

const HistoryStretchIdentity A{1, 1000};
const HistoryStretchIdentity B{2, 5000};
const HistoryStretchIdentity C{3, 9000};

Op sourceIn(HistoryStretchIdentity s) {
  return [s](State& st) { st.beginSourceHover(s); };
}
Op sourceOut(HistoryStretchIdentity s) {
  return [s](State& st) { st.endSourceHover(s); };
}
Op companionIn(HistoryStretchIdentity s) {
  return [s](State& st) { st.beginCompanionHover(s); };
}
Op companionOut(HistoryStretchIdentity s) {
  return [s](State& st) { st.endCompanionHover(s); };
}
Op focus(std::optional<HistoryDayFocus> f) {
  return [f](State& st) { st.focusDidChange(f); };
}
Op open(HistoryDayDetailAnchor a, bool keyboard = false) {
  return [a, keyboard](State& st) { st.openDetail(a, keyboard); };
}
Op commitPending() {
  return [](State& st) {
    if (st.pendingDismissal) st.commitCompanionDismissal(*st.pendingDismissal);
  };
}

State run(const std::vector<Op>& ops) {
  State st;
  for (const Op& op : ops) op(st);
  return st;
}

struct PointerCase {
  std::string name;
  std::vector<Op> ops;
  std::optional<HistoryStretchIdentity> owner;
  std::optional<HistoryStretchIdentity> pending;  // identity of the pending dismissal
  std::optional<HistoryStretchIdentity> companionHovered;
};

TEST(HistoryDayInteractionState, PointerOwnershipFollowsCardsAndCompanions) {
  const std::vector<PointerCase> cases = {
      {"card to its companion keeps the owner", {sourceIn(A), sourceOut(A), companionIn(A)}, A, {}, A},
      {"leaving the card lingers", {sourceIn(A), sourceOut(A)}, A, A, {}},
      {"the dismissal ends ownership", {sourceIn(A), sourceOut(A), commitPending()}, {}, {}, {}},
      {"coming back cancels the dismissal", {sourceIn(A), sourceOut(A), sourceIn(A)}, A, {}, {}},
      {"card end while its companion is hovered schedules nothing",
       {sourceIn(A), companionIn(A), sourceOut(A)},
       A,
       {},
       A},
      {"leaving the companion lingers", {sourceIn(A), companionIn(A), companionOut(A)}, A, A, {}},
      {"another stretch's companion cannot be taken", {sourceIn(A), companionIn(B)}, A, {}, {}},
      {"the focused stretch's companion can be taken",
       {focus(HistoryDayFocus::source(B)), companionIn(B)},
       B,
       {},
       B},
      {"moving to another card changes owner", {sourceIn(A), sourceOut(A), sourceIn(B)}, B, {}, {}},
      {"no ownership while a detail is open",
       {open(HistoryDayDetailAnchor::stretchCard(C)), sourceIn(A)},
       {},
       {},
       {}},
      {"focus onto the lingering stretch cancels its dismissal",
       {sourceIn(A), sourceOut(A), focus(HistoryDayFocus::source(A))},
       A,
       {},
       {}},
      {"focus onto another stretch keeps the dismissal",
       {sourceIn(A), sourceOut(A), focus(HistoryDayFocus::source(B))},
       A,
       A,
       {}},
      {"focus leaving every stretch with nothing hovered releases at once",
       {sourceIn(A), sourceOut(A), focus(HistoryDayFocus::source(A)), focus(std::nullopt)},
       {},
       {},
       {}},
      {"focus on the day card while the card is hovered keeps the owner",
       {focus(HistoryDayFocus::source(B)), sourceIn(A), focus(HistoryDayFocus::day())},
       A,
       {},
       {}},
  };
  for (const PointerCase& c : cases) {
    SCOPED_TRACE(c.name);
    const State st = run(c.ops);
    EXPECT_EQ(st.pointerOwner, c.owner);
    EXPECT_EQ(st.pendingDismissal ? std::optional(st.pendingDismissal->identity) : std::nullopt, c.pending);
    EXPECT_EQ(st.hoveredCompanion, c.companionHovered);
  }
}

TEST(HistoryDayInteractionState, RepeatedHoverOfOneCardChangesNothing) {
  State st = run({sourceIn(A)});
  const State before = st;
  st.beginSourceHover(A);
  EXPECT_EQ(st, before);
}

TEST(HistoryDayInteractionState, StaleOrRestampedDismissalsChangeNothing) {
  State st;
  st.beginSourceHover(A);
  const auto first = st.endSourceHover(A);
  ASSERT_TRUE(first);
  st.beginSourceHover(A);
  const auto second = st.endSourceHover(A);
  ASSERT_TRUE(second);
  State before = st;
  st.commitCompanionDismissal(*first);
  EXPECT_EQ(st, before) << "an earlier dismissal";

  // A focus change restamps the dismissal: the old stamp no longer commits.
  st.focusDidChange(HistoryDayFocus::source(B));
  ASSERT_TRUE(st.pendingDismissal);
  EXPECT_GT(st.pendingDismissal->generation, second->generation);
  before = st;
  st.commitCompanionDismissal(*second);
  EXPECT_EQ(st, before) << "a restamped dismissal";
  st.commitCompanionDismissal(*st.pendingDismissal);
  EXPECT_FALSE(st.pointerOwner);
  EXPECT_EQ(st.ownershipGeneration, before.ownershipGeneration + 1);
}

TEST(HistoryDayInteractionState, OpeningADetail) {
  struct Case {
    std::string name;
    std::vector<Op> ops;
    std::optional<HistoryDayDetailAnchor> anchor;
    bool fromKeyboard;
  };
  const std::vector<Case> cases = {
      {"the day anchor opens nothing", {open(HistoryDayDetailAnchor::day())}, {}, false},
      {"the day detail", {[](State& st) { st.openDayDetail(); }}, HistoryDayDetailAnchor::day(), false},
      {"a card",
       {sourceIn(A), open(HistoryDayDetailAnchor::stretchCard(A))},
       HistoryDayDetailAnchor::stretchCard(A),
       false},
      {"a card never counts as keyboard-opened",
       {open(HistoryDayDetailAnchor::stretchTail(A), true)},
       HistoryDayDetailAnchor::stretchTail(A),
       false},
      {"the companion with the keyboard",
       {open(HistoryDayDetailAnchor::companion(A), true)},
       HistoryDayDetailAnchor::companion(A),
       true},
      {"a second open while open",
       {open(HistoryDayDetailAnchor::stretchCard(A)), open(HistoryDayDetailAnchor::stretchCard(B))},
       HistoryDayDetailAnchor::stretchCard(A),
       false},
      {"a day open while open",
       {open(HistoryDayDetailAnchor::stretchCard(A)), [](State& st) { st.openDayDetail(); }},
       HistoryDayDetailAnchor::stretchCard(A),
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const State st = run(c.ops);
    EXPECT_EQ(st.detailAnchor, c.anchor);
    EXPECT_EQ(st.detailWasOpenedFromKeyboardFocus, c.fromKeyboard);
    EXPECT_FALSE(st.pointerOwner);
    EXPECT_FALSE(st.hoveredSource);
  }
}

TEST(HistoryDayInteractionState, EndReportsWhileOpenOnlyRelease) {
  State st = run({focus(HistoryDayFocus::source(A)), sourceIn(A), sourceOut(A)});
  ASSERT_TRUE(st.pendingDismissal);
  // Open the day detail: ownership and the dismissal go.
  st.openDayDetail();
  EXPECT_FALSE(st.pendingDismissal);
  EXPECT_FALSE(st.pointerOwner);
  const State before = st;
  EXPECT_FALSE(st.endSourceHover(A));
  EXPECT_FALSE(st.endCompanionHover(A));
  st.beginCompanionHover(A);
  EXPECT_EQ(st, before);
}

struct CloseCase {
  std::string name;
  HistoryDayDetailAnchor opened;
  HistoryStretchIdentitySet ids;
  HistoryDayDetailAnchorSet anchors;
  bool recorded;
  bool gutterExpanded;
  std::optional<HistoryDayFocus> restoration;
  HistoryDayDetailAnchor anchorAfter;
};

TEST(HistoryDayInteractionState, BeginningACloseChoosesWhereFocusReturns) {
  using Anchor = HistoryDayDetailAnchor;
  using Focus = HistoryDayFocus;
  const HistoryDayDetailAnchorSet split = {Anchor::stretchCard(A), Anchor::stretchTail(A)};
  const HistoryDayDetailAnchorSet whole = {Anchor::stretchCard(A)};
  const std::vector<CloseCase> cases = {
      {"card", Anchor::stretchCard(A), {A}, whole, true, true, Focus::source(A), Anchor::stretchCard(A)},
      {"tail still split",
       Anchor::stretchTail(A),
       {A},
       split,
       true,
       true,
       Focus::tail(A),
       Anchor::stretchTail(A)},
      {"tail no longer split",
       Anchor::stretchTail(A),
       {A},
       whole,
       true,
       true,
       Focus::source(A),
       Anchor::stretchCard(A)},
      {"companion, gutter expanded",
       Anchor::companion(A),
       {A},
       whole,
       true,
       true,
       Focus::companion(A),
       Anchor::companion(A)},
      {"companion, gutter collapsed",
       Anchor::companion(A),
       {A},
       whole,
       true,
       false,
       Focus::source(A),
       Anchor::stretchCard(A)},
      {"stretch gone, day recorded",
       Anchor::stretchCard(A),
       {B},
       {},
       true,
       true,
       Focus::day(),
       Anchor::stretchCard(A)},
      {"stretch gone, nothing recorded",
       Anchor::stretchCard(A),
       {B},
       {},
       false,
       true,
       {},
       Anchor::stretchCard(A)},
      {"day, recorded", Anchor::day(), {A}, whole, true, true, Focus::day(), Anchor::day()},
      {"day, nothing recorded", Anchor::day(), {}, {}, false, true, {}, Anchor::day()},
  };
  for (const CloseCase& c : cases) {
    SCOPED_TRACE(c.name);
    State st;
    if (c.opened.kind == Anchor::Kind::day) {
      st.openDayDetail();
    } else {
      st.openDetail(c.opened, false);
    }
    const auto transition = st.beginDetailClose(c.ids, c.anchors, c.recorded, c.gutterExpanded);
    ASSERT_TRUE(transition);
    EXPECT_EQ(transition->identity, c.opened.detail());
    EXPECT_EQ(transition->generation, st.detailGeneration);
    EXPECT_EQ(st.pendingFocusRestoration, c.restoration);
    EXPECT_EQ(st.detailAnchor, c.anchorAfter);
    EXPECT_FALSE(st.beginDetailClose(c.ids, c.anchors, c.recorded, c.gutterExpanded)) << "a second close";
    EXPECT_EQ(st.completeDetailClose(*transition), c.restoration);
    EXPECT_FALSE(st.isDetailOpenOrClosing());
  }
}

TEST(HistoryDayInteractionState, StaleCloseCompletionsChangeNothing) {
  State st;
  st.openDetail(HistoryDayDetailAnchor::stretchCard(A), false);
  const auto first = st.beginDetailClose({A}, {HistoryDayDetailAnchor::stretchCard(A)}, true, true);
  ASSERT_TRUE(first);
  ASSERT_TRUE(st.completeDetailClose(*first));
  st.openDetail(HistoryDayDetailAnchor::stretchCard(A), false);
  const auto second = st.beginDetailClose({A}, {HistoryDayDetailAnchor::stretchCard(A)}, true, true);
  ASSERT_TRUE(second);

  const std::vector<HistoryDetailCloseTransition> stale = {
      *first,
      {second->identity, second->generation - 1},
      {HistoryDayDetailIdentity::ofStretch(B), second->generation},
  };
  for (const auto& t : stale) {
    const State before = st;
    EXPECT_FALSE(st.completeDetailClose(t));
    EXPECT_EQ(st, before);
  }
  EXPECT_EQ(st.completeDetailClose(*second), HistoryDayFocus::source(A));
}

TEST(HistoryDayInteractionState, CompanionDetailOpenedWithThePointerLingersAfterClosing) {
  for (const bool keyboard : {false, true}) {
    SCOPED_TRACE(keyboard ? "keyboard" : "pointer");
    State st;
    st.focusDidChange(HistoryDayFocus::source(A));
    st.beginCompanionHover(A);
    st.openDetail(HistoryDayDetailAnchor::companion(A), keyboard);
    const auto t = st.beginDetailClose({A}, {HistoryDayDetailAnchor::stretchCard(A)}, true, true);
    ASSERT_TRUE(t);
    EXPECT_EQ(st.completeDetailClose(*t), HistoryDayFocus::companion(A));
    if (keyboard) {
      EXPECT_FALSE(st.pointerOwner);
      EXPECT_FALSE(st.pendingDismissal);
      EXPECT_FALSE(st.pendingFocusRestoration);
      continue;
    }
    EXPECT_EQ(st.pointerOwner, A);
    ASSERT_TRUE(st.pendingDismissal);
    // The page moves focus to the restored companion: that only clears the
    // restoration and keeps the dismissal running.
    const HistoryCompanionDismissal pending = *st.pendingDismissal;
    st.focusDidChange(HistoryDayFocus::companion(A));
    EXPECT_FALSE(st.pendingFocusRestoration);
    EXPECT_EQ(st.pendingDismissal, pending);
    EXPECT_EQ(st.focusedStretch, A) << "focus was on the stretch before the detail";
    st.commitCompanionDismissal(pending);
    EXPECT_FALSE(st.pointerOwner);
  }
}

struct SyncCase {
  std::string name;
  std::vector<Op> before;
  HistoryDaySourceSnapshot snapshot;
  std::optional<HistoryDayFocus> result;
  bool detailOpen;
  std::optional<HistoryStretchIdentity> focused;
  std::optional<HistoryStretchIdentity> owner;
};

TEST(HistoryDayInteractionState, SyncDropsWhatLeftTheDay) {
  const auto sync = [](std::string day, std::vector<HistoryStretchIdentity> ids, bool recorded) {
    std::vector<HistoryDayDetailAnchor> anchors;
    for (const auto& id : ids) anchors.push_back(HistoryDayDetailAnchor::stretchCard(id));
    return HistoryDaySourceSnapshot{std::move(day), std::move(ids), std::move(anchors), recorded};
  };
  const Op onDay = [](State& st) { st.sync("2026-03-02", {A, B}, {}, true); };
  const std::vector<SyncCase> cases = {
      {"another day with nothing set",
       {onDay, sourceIn(A), sourceOut(A), commitPending()},
       sync("2026-03-03", {A}, true),
       {},
       false,
       {},
       {}},
      {"another day with a focused stretch",
       {onDay, focus(HistoryDayFocus::source(A))},
       sync("2026-03-03", {A}, true),
       HistoryDayFocus::day(),
       false,
       {},
       {}},
      {"another day with an open detail, nothing recorded",
       {onDay, open(HistoryDayDetailAnchor::stretchCard(A))},
       sync("2026-03-03", {}, false),
       {},
       false,
       {},
       {}},
      {"same day, hovered stretch gone",
       {onDay, sourceIn(A)},
       sync("2026-03-02", {B}, true),
       {},
       false,
       {},
       {}},
      {"same day, focused stretch gone",
       {onDay, focus(HistoryDayFocus::source(A)), sourceIn(B)},
       sync("2026-03-02", {B}, true),
       HistoryDayFocus::day(),
       false,
       {},
       B},
      {"same day, detail's stretch gone",
       {onDay, open(HistoryDayDetailAnchor::stretchCard(A))},
       sync("2026-03-02", {B}, true),
       HistoryDayFocus::day(),
       false,
       {},
       {}},
      {"same day, detail's stretch gone, nothing recorded",
       {onDay, open(HistoryDayDetailAnchor::stretchCard(A))},
       sync("2026-03-02", {}, false),
       {},
       false,
       {},
       {}},
      {"same day, day detail and nothing recorded",
       {onDay, [](State& st) { st.openDayDetail(); }},
       sync("2026-03-02", {}, false),
       {},
       false,
       {},
       {}},
      {"same day, closing detail's stretch gone",
       {onDay, open(HistoryDayDetailAnchor::stretchCard(A)),
        [](State& st) { st.beginDetailClose({A}, {HistoryDayDetailAnchor::stretchCard(A)}, true, true); }},
       sync("2026-03-02", {B}, true),
       HistoryDayFocus::day(),
       false,
       {},
       {}},
      {"same day, everything still there",
       {onDay, focus(HistoryDayFocus::source(A)), open(HistoryDayDetailAnchor::stretchCard(B))},
       sync("2026-03-02", {A, B}, true),
       {},
       true,
       A,
       {}},
  };
  for (const SyncCase& c : cases) {
    SCOPED_TRACE(c.name);
    State st = run(c.before);
    const std::uint64_t generation = st.ownershipGeneration;
    const HistoryStretchIdentitySet ids(c.snapshot.stretchIdentities.begin(),
                                        c.snapshot.stretchIdentities.end());
    const HistoryDayDetailAnchorSet anchors(c.snapshot.detailAnchors.begin(), c.snapshot.detailAnchors.end());
    EXPECT_EQ(st.sync(c.snapshot.day, ids, anchors, c.snapshot.hasRecordedActivity), c.result);
    EXPECT_EQ(st.selectedDay, c.snapshot.day);
    EXPECT_EQ(st.isDetailOpenOrClosing(), c.detailOpen);
    EXPECT_EQ(st.focusedStretch, c.focused);
    EXPECT_EQ(st.pointerOwner, c.owner);
    EXPECT_GE(st.ownershipGeneration, generation);
  }
}

// A scheduler that keeps its tasks for the test to fire.
struct FakeScheduler {
  struct Entry {
    HistoryCompanionDismissal dismissal;
    std::function<void()> action;
    bool cancelled = false;
  };
  struct Task final : HistoryDismissalTask {
    std::shared_ptr<Entry> entry;
    void cancel() override { entry->cancelled = true; }
  };
  std::vector<std::shared_ptr<Entry>> entries;

  HistoryDismissalScheduler scheduler() {
    return [this](const HistoryCompanionDismissal& d, std::function<void()> action) {
      auto entry = std::make_shared<Entry>(Entry{d, std::move(action)});
      entries.push_back(entry);
      auto task = std::make_unique<Task>();
      task->entry = entry;
      return std::unique_ptr<HistoryDismissalTask>(std::move(task));
    };
  }
  std::vector<std::shared_ptr<Entry>> live() const {
    std::vector<std::shared_ptr<Entry>> out;
    for (const auto& e : entries) {
      if (!e->cancelled) out.push_back(e);
    }
    return out;
  }
};

TEST(HistoryDayInteraction, SchedulesOneDismissalAndNotifiesOnlyOnChange) {
  FakeScheduler fake;
  HistoryDayInteraction interaction(fake.scheduler());
  int notified = 0;
  interaction.observe([&](const State&) { ++notified; });

  interaction.beginSourceHover(A);
  for (int i = 0; i < 50; ++i) interaction.beginSourceHover(A);
  EXPECT_EQ(notified, 1);
  interaction.endSourceHover(A);
  ASSERT_EQ(fake.live().size(), 1u);
  interaction.focusDidChange(HistoryDayFocus::source(B));  // restamps: the task starts over
  ASSERT_EQ(fake.entries.size(), 2u);
  EXPECT_TRUE(fake.entries[0]->cancelled);
  fake.entries[0]->action();  // fired too late to be cancelled: changes nothing
  EXPECT_EQ(interaction.state().pointerOwner, A);
  fake.entries[1]->action();
  EXPECT_FALSE(interaction.state().pointerOwner);
  EXPECT_EQ(fake.entries.size(), 2u) << "a committed dismissal schedules nothing new";
}

TEST(HistoryDayInteraction, ADismissalFiringAfterTheObjectIsGoneDoesNothing) {
  FakeScheduler fake;
  {
    HistoryDayInteraction interaction(fake.scheduler());
    interaction.beginSourceHover(A);
    interaction.endSourceHover(A);
  }
  ASSERT_EQ(fake.entries.size(), 1u);
  EXPECT_FALSE(fake.entries[0]->cancelled) << "released, not cancelled";
  fake.entries[0]->action();
}

TEST(HistoryDayInteraction, RandomOperationSequencesKeepTheStateConsistent) {
  const std::vector<HistoryStretchIdentity> stretches = {A, B, C};
  const std::vector<std::string> days = {"2026-03-02", "2026-03-03"};
  for (unsigned seed = 1; seed <= 40; ++seed) {
    SCOPED_TRACE(seed);
    std::mt19937 rng(seed);
    const auto pick = [&](std::size_t n) {
      return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng);
    };
    FakeScheduler fake;
    HistoryDayInteraction interaction(fake.scheduler());
    std::vector<HistoryDetailCloseTransition> transitions;
    std::vector<HistoryStretchIdentity> present = stretches;
    std::string day = days[0];

    for (int step = 0; step < 400; ++step) {
      const State before = interaction.state();
      const HistoryStretchIdentity s = stretches[pick(3)];
      const auto snapshot = [&] {
        std::vector<HistoryDayDetailAnchor> anchors;
        for (const auto& id : present) {
          anchors.push_back(HistoryDayDetailAnchor::stretchCard(id));
          if (id == B) anchors.push_back(HistoryDayDetailAnchor::stretchTail(id));
        }
        return HistoryDaySourceSnapshot{day, present, anchors, !present.empty()};
      };
      bool staleCompletion = false;
      switch (pick(13)) {
        case 0:
          interaction.beginSourceHover(s);
          break;
        case 1:
          interaction.endSourceHover(s);
          break;
        case 2:
          interaction.beginCompanionHover(s);
          break;
        case 3:
          interaction.endCompanionHover(s);
          break;
        case 4: {
          const auto live = fake.live();
          if (!live.empty()) live.back()->action();
          break;
        }
        case 5: {
          const std::vector<std::optional<HistoryDayFocus>> focuses = {
              std::nullopt, HistoryDayFocus::day(), HistoryDayFocus::source(s), HistoryDayFocus::tail(s),
              HistoryDayFocus::companion(s)};
          interaction.focusDidChange(focuses[pick(focuses.size())]);
          break;
        }
        case 6: {
          const std::vector<HistoryDayDetailAnchor> anchors = {
              HistoryDayDetailAnchor::day(), HistoryDayDetailAnchor::stretchCard(s),
              HistoryDayDetailAnchor::stretchTail(s), HistoryDayDetailAnchor::companion(s)};
          interaction.openDetail(anchors[pick(anchors.size())], pick(2) == 0);
          break;
        }
        case 7:
          interaction.openDayDetail();
          break;
        case 8: {
          const auto snap = snapshot();
          const auto t = interaction.beginDetailClose(
              HistoryStretchIdentitySet(snap.stretchIdentities.begin(), snap.stretchIdentities.end()),
              HistoryDayDetailAnchorSet(snap.detailAnchors.begin(), snap.detailAnchors.end()),
              snap.hasRecordedActivity, pick(2) == 0);
          if (t) transitions.push_back(*t);
          EXPECT_EQ(t.has_value(), before.detailAnchor && !before.closingDetail);
          break;
        }
        case 9: {
          if (transitions.empty()) break;
          const HistoryDetailCloseTransition t = transitions[pick(transitions.size())];
          staleCompletion = before.closingDetail != t;
          const auto focus = interaction.completeDetailClose(t);
          if (staleCompletion) {
            EXPECT_FALSE(focus);
          }
          break;
        }
        case 10:
          if (pick(3) == 0) day = days[pick(2)];
          present.clear();
          for (const auto& id : stretches) {
            if (pick(4) != 0) present.push_back(id);
          }
          interaction.sync(snapshot());
          break;
        case 11:
          interaction.sync(snapshot());
          break;
        case 12:
          if (pick(10) == 0) interaction.reset();
          break;
      }

      const State& st = interaction.state();
      if (staleCompletion) {
        EXPECT_EQ(st, before) << "a stale completion changed the state";
      }
      EXPECT_GE(st.ownershipGeneration, before.ownershipGeneration);
      EXPECT_GE(st.detailGeneration, before.detailGeneration);
      if (st.closingDetail) {
        ASSERT_TRUE(st.detailAnchor) << "closing without an anchor";
        EXPECT_EQ(st.closingDetail->identity, st.detailAnchor->detail());
        EXPECT_EQ(st.closingDetail->generation, st.detailGeneration);
      }
      if (st.detailAnchor) {
        EXPECT_FALSE(st.pointerOwner) << "no pointer owner while a detail is shown";
      }
      if (st.hoveredSource) {
        EXPECT_EQ(st.pointerOwner, st.hoveredSource);
      }
      if (st.hoveredCompanion) {
        EXPECT_EQ(st.pointerOwner, st.hoveredCompanion);
      }
      const auto live = fake.live();
      if (st.pendingDismissal) {
        EXPECT_EQ(st.pointerOwner, st.pendingDismissal->identity);
        EXPECT_LE(st.pendingDismissal->generation, st.ownershipGeneration);
        ASSERT_GE(live.size(), 1u);
        EXPECT_EQ(live.back()->dismissal, *st.pendingDismissal);
      }
      std::size_t unfired = 0;
      for (const auto& e : live) {
        if (e->dismissal == st.pendingDismissal) ++unfired;
      }
      EXPECT_LE(unfired, 1u) << "at most one dismissal pending";
      // Every task but the newest was cancelled or has fired.
      for (std::size_t i = 0; i + 1 < fake.entries.size(); ++i) {
        if (!fake.entries[i]->cancelled) {
          EXPECT_NE(fake.entries[i]->dismissal, st.pendingDismissal);
        }
      }
    }
  }
}

TEST(HistoryDayInteraction, SyncAndResetThroughTheObject) {
  FakeScheduler fake;
  HistoryDayInteraction interaction(fake.scheduler());
  const HistoryDaySourceSnapshot snapshot{"2026-03-02", {A}, {HistoryDayDetailAnchor::stretchCard(A)}, true};
  EXPECT_FALSE(interaction.sync(snapshot));
  interaction.focusDidChange(HistoryDayFocus::source(A));
  interaction.openDetail(HistoryDayDetailAnchor::stretchCard(A), false);
  EXPECT_EQ(interaction.sync({"2026-03-03", {}, {}, true}), HistoryDayFocus::day());
  EXPECT_FALSE(interaction.state().isDetailOpenOrClosing());
  interaction.reset();
  EXPECT_FALSE(interaction.state().selectedDay);
}

}  // namespace
}  // namespace orlune
