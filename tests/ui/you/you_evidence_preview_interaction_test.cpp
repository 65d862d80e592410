#include "ui/you/you_evidence_preview_interaction.h"

#include <gtest/gtest.h>

#include <map>
#include <random>

namespace orlune {
namespace {

using State = YouEvidencePreviewInteractionState;
using namespace std::chrono_literals;

// Close timers that run only when the test advances the clock.
class FakeScheduler final : public YouPreviewCloseScheduler {
 public:
  Handle schedule(std::chrono::milliseconds delay, std::function<void()> fn) override {
    const Handle handle = ++next_;
    pending_[handle] = {now_ + delay, std::move(fn)};
    return handle;
  }
  void cancel(Handle handle) override { pending_.erase(handle); }

  void advance(std::chrono::milliseconds by) {
    const auto until = now_ + by;
    for (;;) {
      auto due = pending_.end();
      for (auto it = pending_.begin(); it != pending_.end(); ++it) {
        if (it->second.at <= until && (due == pending_.end() || it->second.at < due->second.at)) due = it;
      }
      if (due == pending_.end()) break;
      now_ = due->second.at;
      auto fn = std::move(due->second.fn);
      pending_.erase(due);
      fn();
    }
    now_ = until;
  }
  std::size_t pendingCount() const { return pending_.size(); }

 private:
  struct Entry {
    std::chrono::milliseconds at;
    std::function<void()> fn;
  };
  Handle next_ = 0;
  std::chrono::milliseconds now_{0};
  std::map<Handle, Entry> pending_;
};

// Flags written as letters: P presented, T target hovered, C card hovered,
// F focused, N pinned, W close pending (waiting).
State flags(std::string_view letters) {
  State s;
  for (const char c : letters) {
    switch (c) {
      case 'P':
        s.isPresented = true;
        break;
      case 'T':
        s.isTargetHovered = true;
        break;
      case 'C':
        s.isCardHovered = true;
        break;
      case 'F':
        s.isFocused = true;
        break;
      case 'N':
        s.isPinned = true;
        break;
      case 'W':
        s.isClosePending = true;
        break;
      default:
        ADD_FAILURE() << "unknown flag " << c;
    }
  }
  return s;
}

std::string letters(const State& s) {
  std::string out;
  if (s.isPresented) out += 'P';
  if (s.isTargetHovered) out += 'T';
  if (s.isCardHovered) out += 'C';
  if (s.isFocused) out += 'F';
  if (s.isPinned) out += 'N';
  if (s.isClosePending) out += 'W';
  return out;
}

enum class Op {
  hoverOn,
  hoverOff,
  cardOn,
  cardOff,
  focusOn,
  focusOff,
  activate,
  show,
  dismiss,
  supersede,
  settle
};

// Runs one operation; returns whether it reported a presentation.
bool run(YouEvidencePreviewInteraction& i, Op op) {
  switch (op) {
    case Op::hoverOn:
      return i.targetHoverChanged(true);
    case Op::hoverOff:
      return i.targetHoverChanged(false);
    case Op::cardOn:
      i.cardHoverChanged(true);
      return false;
    case Op::cardOff:
      i.cardHoverChanged(false);
      return false;
    case Op::focusOn:
      return i.focusChanged(true);
    case Op::focusOff:
      return i.focusChanged(false);
    case Op::activate:
      return i.activate();
    case Op::show:
      return i.setPresented(true);
    case Op::dismiss:
      return i.setPresented(false);
    case Op::supersede:
      i.supersede();
      return false;
    case Op::settle:
      i.settlePendingClose();
      return false;
  }
  return false;
}

TEST(YouEvidencePreviewInteraction, TransitionTable) {
  struct Case {
    const char* from;
    Op op;
    const char* to;
    bool opened;
  };
  const Case cases[] = {
      {"", Op::hoverOn, "PT", true},      {"PT", Op::hoverOn, "PT", false},
      {"PT", Op::hoverOff, "PW", false},  {"PTW", Op::hoverOff, "PW", false},
      {"PTF", Op::hoverOff, "PF", false}, {"PTN", Op::hoverOff, "PN", false},
      {"PTC", Op::hoverOff, "PC", false}, {"T", Op::hoverOff, "", false},
      {"", Op::hoverOff, "", false},      {"PW", Op::hoverOn, "PT", false},
      {"PW", Op::cardOn, "PC", false},    {"P", Op::cardOn, "PC", false},
      {"PC", Op::cardOff, "PW", false},   {"PTC", Op::cardOff, "PT", false},
      {"PCN", Op::cardOff, "PN", false},  {"C", Op::cardOff, "", false},
      {"", Op::focusOn, "PF", true},      {"PW", Op::focusOn, "PF", false},
      {"PF", Op::focusOff, "", false},    {"PFN", Op::focusOff, "PN", false},
      {"PTF", Op::focusOff, "PT", false}, {"PCF", Op::focusOff, "PC", false},
      {"PT", Op::activate, "PTN", false}, {"", Op::activate, "PN", true},
      {"PW", Op::activate, "PN", false},  {"PN", Op::activate, "PN", false},
      {"", Op::show, "P", true},          {"PW", Op::show, "P", false},
      {"PTCFN", Op::dismiss, "", false},  {"PTCFN", Op::supersede, "TF", false},
      {"PW", Op::settle, "", false},      {"PTW", Op::settle, "PT", false},
      {"P", Op::settle, "P", false},
  };
  for (const auto& c : cases) {
    auto scheduler = std::make_shared<FakeScheduler>();
    auto interaction = YouEvidencePreviewInteraction::make(scheduler);
    interaction->update(flags(c.from));
    EXPECT_EQ(run(*interaction, c.op), c.opened) << c.from << " op " << static_cast<int>(c.op);
    EXPECT_EQ(letters(interaction->state()), c.to) << c.from << " op " << static_cast<int>(c.op);
    // A timer runs exactly while a close is pending.
    EXPECT_EQ(scheduler->pendingCount(), interaction->state().isClosePending ? 1u : 0u) << c.from;
  }
}

TEST(YouEvidencePreviewInteraction, CloseTimerGraceAndHandOffToTheCard) {
  auto scheduler = std::make_shared<FakeScheduler>();
  auto interaction = YouEvidencePreviewInteraction::make(scheduler);
  ASSERT_TRUE(interaction->targetHoverChanged(true));
  interaction->targetHoverChanged(false);
  scheduler->advance(300ms);
  interaction->cardHoverChanged(true);  // onto the card in time
  scheduler->advance(2s);
  EXPECT_TRUE(interaction->state().isPresented);
  interaction->cardHoverChanged(false);
  scheduler->advance(499ms);
  EXPECT_TRUE(interaction->state().isPresented);
  scheduler->advance(1ms);
  EXPECT_EQ(interaction->state(), State{});
  EXPECT_FALSE(interaction->hasCloseTimer());
  // Coming back within the grace keeps it; the old timer never fires.
  interaction->targetHoverChanged(true);
  interaction->targetHoverChanged(false);
  scheduler->advance(400ms);
  EXPECT_FALSE(interaction->targetHoverChanged(true));
  scheduler->advance(1s);
  EXPECT_TRUE(interaction->state().isPresented);
}

TEST(YouEvidencePreviewInteraction, ATimerOutlivingItsInteractionDoesNothing) {
  auto scheduler = std::make_shared<FakeScheduler>();
  auto interaction = YouEvidencePreviewInteraction::make(scheduler);
  interaction->targetHoverChanged(true);
  interaction->targetHoverChanged(false);
  ASSERT_EQ(scheduler->pendingCount(), 1u);
  interaction.reset();
  EXPECT_EQ(scheduler->pendingCount(), 0u);  // cancelled with it
  scheduler->advance(1s);                    // and nothing runs on freed memory
}

TEST(YouEvidencePreviewInteraction, CoordinatorKeepsOneCardOpen) {
  auto scheduler = std::make_shared<FakeScheduler>();
  auto coordinator = std::make_shared<YouEvidencePreviewCoordinator>();
  auto first = YouEvidencePreviewInteraction::make(scheduler);
  auto second = YouEvidencePreviewInteraction::make(scheduler);
  auto loose = YouEvidencePreviewInteraction::make(scheduler);
  first->attach(coordinator);
  second->attach(coordinator);
  first->focusChanged(true);
  first->activate();
  first->targetHoverChanged(true);
  first->targetHoverChanged(false);
  EXPECT_TRUE(second->targetHoverChanged(true));
  // The first closes at once, unpinned, its focus kept (its label stays active).
  EXPECT_EQ(letters(first->state()), "F");
  EXPECT_EQ(letters(second->state()), "PT");
  second->targetHoverChanged(false);
  EXPECT_EQ(scheduler->pendingCount(), 1u);
  EXPECT_TRUE(first->activate());
  EXPECT_EQ(letters(second->state()), "");
  EXPECT_EQ(scheduler->pendingCount(), 0u);
  // A trigger without a coordinator neither closes nor is closed.
  EXPECT_TRUE(loose->activate());
  EXPECT_TRUE(first->state().isPresented);
  EXPECT_EQ(coordinator->presented(), first);
}

// Random events over three triggers sharing one coordinator (and one
// without): the flags stay consistent, a timer runs exactly while a close is
// pending, at most one shared card is open, and each hidden-to-shown change
// is reported once.
TEST(YouEvidencePreviewInteraction, RandomSequencesKeepTheInvariants) {
  std::mt19937 random(88);
  for (int round = 0; round < 200; ++round) {
    auto scheduler = std::make_shared<FakeScheduler>();
    auto coordinator = std::make_shared<YouEvidencePreviewCoordinator>();
    std::vector<std::shared_ptr<YouEvidencePreviewInteraction>> triggers;
    std::vector<int> opened(4, 0);
    std::vector<int> reported(4, 0);
    for (int t = 0; t < 4; ++t) {
      triggers.push_back(YouEvidencePreviewInteraction::make(scheduler));
      if (t < 3) triggers.back()->attach(coordinator);
      auto* raw = triggers.back().get();
      auto wasShown = std::make_shared<bool>(false);
      raw->setOnChange([raw, wasShown, &opened, t] {
        if (!*wasShown && raw->state().isPresented) ++opened[static_cast<std::size_t>(t)];
        *wasShown = raw->state().isPresented;
      });
    }
    for (int step = 0; step < 60; ++step) {
      const auto t = static_cast<std::size_t>(random() % 4);
      const int choice = static_cast<int>(random() % 12);
      if (choice == 11) {
        scheduler->advance(std::chrono::milliseconds(random() % 700));
      } else if (run(*triggers[t], static_cast<Op>(choice == 10 ? random() % 9 : choice % 9))) {
        ++reported[t];
      }
      int sharedOpen = 0;
      for (std::size_t i = 0; i < 4; ++i) {
        const State& s = triggers[i]->state();
        if (s.isPinned) {
          EXPECT_TRUE(s.isPresented) << letters(s);
        }
        if (s.isClosePending) {
          EXPECT_TRUE(s.isPresented && !s.isPinned && !s.isFocused) << letters(s);
        }
        EXPECT_EQ(triggers[i]->hasCloseTimer(), s.isClosePending) << letters(s);
        if (i < 3 && s.isPresented) ++sharedOpen;
        EXPECT_EQ(reported[i], opened[i]) << "trigger " << i;
      }
      EXPECT_LE(sharedOpen, 1);
      std::size_t timers = 0;
      for (const auto& trigger : triggers) timers += trigger->hasCloseTimer() ? 1 : 0;
      EXPECT_EQ(scheduler->pendingCount(), timers);
    }
  }
}

}  // namespace
}  // namespace orlune
