#include "ui/work/stream_title_editor.h"

#include <gtest/gtest.h>

#include <random>

#include "stream_editing_fake.h"

namespace orlune {
namespace {

using testing::FakeStreamEditing;

TEST(SuggestionHighlightTest, MovesThroughTheListAndOffEitherEnd) {
  using K = SuggestionKey;
  struct Case {
    K key;
    std::size_t count;
    std::optional<std::size_t> from;
    SuggestionHighlightMove expected;
  };
  const Case cases[] = {
      {K::down, 0, std::nullopt, {std::nullopt, false}},  // nothing listed: the field gets the key
      {K::up, 0, 2, {2, false}},
      {K::down, 7, std::nullopt, {0, true}},
      {K::up, 7, std::nullopt, {6, true}},  // the last one, even without a row
      {K::down, 7, 4, {5, true}},           // past the fifth row
      {K::down, 7, 6, {std::nullopt, true}},
      {K::up, 7, 0, {std::nullopt, true}},
      {K::up, 7, 3, {2, true}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(moveSuggestionHighlight(c.key, c.count, c.from), c.expected)
        << static_cast<int>(c.key) << " " << c.count << " " << c.from.value_or(99);
  }
}

class StreamTitleEditorTest : public ::testing::Test {
 protected:
  StreamTitleEditorTest() { fake.candidateList = {{2, "Design Review"}, {3, "Deploy"}, {4, "Budget"}}; }
  StreamTitleEditor& editor(bool enabled = true) {
    if (!editor_) {
      editor_ = std::make_unique<StreamTitleEditor>(
          1, "Alpha", fake.value(enabled), StreamTitleEditor::Hooks{{}, [this] { ++focusRequests; }});
    }
    return *editor_;
  }
  std::vector<std::string> suggestionNames() {
    std::vector<std::string> names;
    for (const auto& c : editor().suggestions()) names.push_back(c.name);
    return names;
  }

  FakeStreamEditing fake;
  int focusRequests = 0;
  std::unique_ptr<StreamTitleEditor> editor_;
};

TEST_F(StreamTitleEditorTest, OpensWithTheNameAndNoSuggestionsUntilTheTextDiffers) {
  EXPECT_FALSE(editor(false).beginEditing());
  editor_.reset();
  ASSERT_TRUE(editor().beginEditing());
  EXPECT_EQ(editor().draft(), "Alpha");
  EXPECT_EQ(focusRequests, 1);
  EXPECT_EQ(fake.calls, std::vector<std::string>{"candidates 1"});
  EXPECT_TRUE(editor().suggestions().empty());
  editor().setDraft("Alpha ");
  EXPECT_TRUE(editor().suggestions().empty());  // nothing matches "Alpha"
  editor().setDraft("de");
  // Prefixes first, then a subsequence match, whatever the name order.
  EXPECT_EQ(suggestionNames(), (std::vector<std::string>{"Deploy", "Design Review", "Budget"}));
  editor().setDraft("");
  EXPECT_EQ(suggestionNames(), (std::vector<std::string>{"Budget", "Deploy", "Design Review"}));
}

// What a commit does, by what is typed.
TEST_F(StreamTitleEditorTest, CommitRenamesMergesOrRefuses) {
  struct Case {
    std::string typed;
    std::vector<std::string> calls;  // after "candidates 1"
    std::optional<std::string> pendingMerge;
    std::optional<TitleSaveFeedback> feedback;
    bool open;
  };
  const Case cases[] = {
      {"  Beta  ", {"rename 1 Beta"}, std::nullopt, std::nullopt, true},
      {"   ", {}, std::nullopt, TitleSaveFeedback::failed, true},
      {"design review", {}, "Design Review", std::nullopt, true},
      // Left as it was: nothing written, so no pin freezes the name.
      {"Alpha", {}, std::nullopt, std::nullopt, false},
      {" Alpha\n", {}, std::nullopt, std::nullopt, false},
  };
  for (const Case& c : cases) {
    editor_.reset();
    fake = FakeStreamEditing{};
    fake.candidateList = {{2, "Design Review"}};
    editor().beginEditing();
    editor().setDraft(c.typed);
    editor().commit(true);
    std::vector<std::string> calls = {"candidates 1"};
    calls.insert(calls.end(), c.calls.begin(), c.calls.end());
    EXPECT_EQ(fake.calls, calls) << c.typed;
    EXPECT_EQ(editor().pendingMerge() ? std::optional(editor().pendingMerge()->name) : std::nullopt,
              c.pendingMerge)
        << c.typed;
    EXPECT_EQ(editor().feedback(), c.feedback) << c.typed;
    EXPECT_EQ(editor().isOpen(), c.open) << c.typed;
  }
}

TEST_F(StreamTitleEditorTest, RenameAnswersCloseOrReopenWithTheTrimmedName) {
  editor().beginEditing();
  editor().setDraft("  Beta ");
  editor().commit(true);
  editor().commit(true);  // a second Return while the first is awaited
  editor().focusChanged(false);
  EXPECT_EQ(fake.renameAnswers.size(), 1u);
  FakeStreamEditing::answer(fake.renameAnswers, false);
  EXPECT_EQ(editor().draft(), "Beta");
  EXPECT_EQ(editor().feedback(), TitleSaveFeedback::failed);
  EXPECT_FALSE(editor().commitInFlight());
  const int generation = editor().feedbackGeneration();

  editor().commit(true);
  FakeStreamEditing::answer(fake.renameAnswers, true);
  EXPECT_FALSE(editor().isOpen());
  EXPECT_EQ(editor().feedback(), TitleSaveFeedback::saved);
  editor().expireFeedback(generation);  // an older timer clears nothing
  EXPECT_EQ(editor().feedback(), TitleSaveFeedback::saved);
  editor().expireFeedback(editor().feedbackGeneration());
  EXPECT_EQ(editor().feedback(), std::nullopt);
}

TEST_F(StreamTitleEditorTest, EscapeDuringARenameStillAppliesItsAnswerAndSendsNoSecond) {
  editor().beginEditing();
  editor().setDraft("Beta");
  editor().commit(false);
  editor().endEditing();
  EXPECT_FALSE(editor().isOpen());
  editor().beginEditing();
  editor().setDraft("Gamma");
  editor().commit(true);  // the first rename has not answered
  EXPECT_EQ(fake.renameAnswers.size(), 1u);
  FakeStreamEditing::answer(fake.renameAnswers, false);
  EXPECT_EQ(editor().draft(), "Beta");
}

TEST_F(StreamTitleEditorTest, HighlightedSuggestionAsksToMergeAndMergesOnlyAfterConfirming) {
  editor().beginEditing();
  editor().setDraft("de");
  EXPECT_TRUE(editor().moveHighlight(SuggestionKey::down));
  editor().commit(true);
  ASSERT_TRUE(editor().pendingMerge());
  EXPECT_EQ(editor().pendingMerge()->name, "Deploy");
  // The dialog takes the focus: no save.
  editor().focusChanged(false);
  editor().cancelMerge();
  EXPECT_EQ(editor().draft(), "de");
  EXPECT_EQ(fake.calls.size(), 1u);

  // Typing clears the highlight, so Return then saves the text.
  editor().moveHighlight(SuggestionKey::down);
  editor().setDraft("dep");
  EXPECT_EQ(editor().highlighted(), std::nullopt);

  editor().chooseSuggestion(0);
  editor().confirmMerge();
  EXPECT_EQ(fake.calls.back(), "merge 1 into 3");
  EXPECT_TRUE(editor().isOpen());  // until the merge answers
  FakeStreamEditing::answer(fake.mergeAnswers, true);
  EXPECT_FALSE(editor().isOpen());
  EXPECT_EQ(editor().feedback(), std::nullopt);
}

TEST_F(StreamTitleEditorTest, AFailedMergeKeepsTheEditorOpenWithFailedFeedback) {
  editor().beginEditing();
  editor().setDraft("bud");
  editor().chooseSuggestion(0);
  editor().confirmMerge();
  editor().endEditing();  // Escape while the merge runs
  FakeStreamEditing::answer(fake.mergeAnswers, false);
  EXPECT_EQ(editor().draft(), "bud");
  EXPECT_EQ(editor().feedback(), TitleSaveFeedback::failed);
  EXPECT_FALSE(editor().commitInFlight());
}

TEST_F(StreamTitleEditorTest, APressedControlNeverSwallowsALaterSave) {
  editor().beginEditing();
  editor().setDraft("   ");
  editor().pressControl();
  editor().commit(false);  // the save control, refused
  EXPECT_FALSE(editor().pressedEditorControl());
  editor().setDraft("Beta");
  editor().focusChanged(false);
  EXPECT_EQ(fake.calls.back(), "rename 1 Beta");

  editor_.reset();
  fake = FakeStreamEditing{};
  editor().beginEditing();
  editor().pressControl();
  editor().focusChanged(false);  // the pointer went down on a control: no save
  editor().focusChanged(true);   // back in the field
  editor().setDraft("Beta");
  editor().focusChanged(false);
  EXPECT_EQ(fake.calls.back(), "rename 1 Beta");
}

TEST_F(StreamTitleEditorTest, LateCandidatesForAnEarlierOpeningAreDropped) {
  fake.answerCandidatesAtOnce = false;
  editor().beginEditing();
  editor().endEditing();
  editor().beginEditing();
  fake.candidateAnswers.front()(fake.candidateList);  // for the first opening
  fake.candidateAnswers.pop_front();
  EXPECT_FALSE(editor().hasCandidates());
  fake.candidateAnswers.front()(fake.candidateList);
  EXPECT_TRUE(editor().hasCandidates());
}

// Random sequences of what the user and the editing service can do.
TEST_F(StreamTitleEditorTest, RandomEventsKeepTheEditorsPromises) {
  std::mt19937 random(83);
  for (int run = 0; run < 200; ++run) {
    editor_.reset();
    fake = FakeStreamEditing{};
    fake.candidateList = {{2, "Design Review"}, {3, "Deploy"}, {4, "Alpha Two"}};
    fake.answerCandidatesAtOnce = run % 2 == 0;
    bool confirmed = false;
    std::size_t merges = 0;
    const char* texts[] = {"", "  ", "Alpha", "de", "design review", "Beta", "alpha two"};
    for (int step = 0; step < 60; ++step) {
      const bool wasPending = editor().pendingMerge().has_value();
      switch (random() % 14) {
        case 0:
          editor().beginEditing();
          break;
        case 1:
          editor().setDraft(texts[random() % 7]);
          break;
        case 2:
          editor().moveHighlight(SuggestionKey::down);
          break;
        case 3:
          editor().moveHighlight(SuggestionKey::up);
          break;
        case 4:
          editor().commit(true);
          break;
        case 5:
          editor().commit(false);
          break;
        case 6:
          editor().focusChanged(random() % 2 == 0);
          break;
        case 7:
          editor().pressControl();
          break;
        case 8:
          editor().chooseSuggestion(random() % 3);
          break;
        case 9:
          editor().cancelMerge();
          break;
        case 10:
          confirmed = wasPending;
          editor().confirmMerge();
          break;
        case 11:
          editor().endEditing();
          break;
        case 12:
          if (!fake.renameAnswers.empty()) FakeStreamEditing::answer(fake.renameAnswers, random() % 2 == 0);
          if (!fake.mergeAnswers.empty()) FakeStreamEditing::answer(fake.mergeAnswers, random() % 2 == 0);
          break;
        case 13:
          if (!fake.candidateAnswers.empty())
            FakeStreamEditing::answer(fake.candidateAnswers, fake.candidateList);
          break;
      }
      EXPECT_LE(fake.renameAnswers.size() + fake.mergeAnswers.size(), 1u) << "two writes in flight";
      std::size_t mergeCalls = 0;
      for (const auto& call : fake.calls) mergeCalls += call.rfind("merge", 0) == 0;
      if (mergeCalls > merges) {
        EXPECT_TRUE(confirmed) << "merged without a confirmation";
        merges = mergeCalls;
      }
      confirmed = false;
      EXPECT_TRUE(!editor().pendingMerge() || editor().isOpen()) << "a confirmation without an editor";
      if (!editor().isOpen()) {
        EXPECT_FALSE(editor().commitInFlight());
        EXPECT_TRUE(editor().suggestions().empty());
      }
    }
  }
}

}  // namespace
}  // namespace orlune
