#include "ui/work/stream_summary_editor.h"

#include <gtest/gtest.h>

#include "stream_editing_fake.h"

namespace orlune {
namespace {

using testing::FakeStreamEditing;

TEST(StreamSummaryEditorTest, SendsTheDraftOnlyWhenItChangedBeyondItsEnds) {
  struct Case {
    std::string opened;
    std::string draft;
    std::optional<std::string> sent;
  };
  const Case cases[] = {
      {"Ships the ledger", "Ships the ledger", std::nullopt},
      {"Ships the ledger", "  Ships the ledger\n", std::nullopt},
      {"Ships the ledger", "Ships the ledger v2 ", "Ships the ledger v2 "},  // untrimmed: the editor trims
      {"Ships the ledger", "", ""},                                          // clears it
      {"Ships the ledger", " \n ", " \n "},
      {"", "   ", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(StreamSummaryEditor::changedDraft(c.opened, c.draft), c.sent) << c.draft;
    FakeStreamEditing fake;
    StreamSummaryEditor editor(7, fake.value());
    ASSERT_TRUE(editor.beginEditing(c.opened));
    editor.setDraft(c.draft);
    editor.commit();
    editor.commit();  // Return, then the focus loss it causes
    EXPECT_FALSE(editor.isOpen());
    const std::vector<std::string> expected =
        c.sent ? std::vector<std::string>{"summary 7 [" + *c.sent + "]"} : std::vector<std::string>{};
    EXPECT_EQ(fake.calls, expected) << c.draft;
  }
}

TEST(StreamSummaryEditorTest, EscapeDiscardsAndDisabledEditingNeverOpens) {
  FakeStreamEditing fake;
  StreamSummaryEditor editor(7, fake.value());
  editor.beginEditing("Old");
  EXPECT_FALSE(editor.beginEditing("Other"));
  editor.setDraft("New");
  editor.cancel();
  editor.commit();
  EXPECT_TRUE(fake.calls.empty());

  StreamSummaryEditor off(7, fake.value(false));
  EXPECT_FALSE(off.beginEditing("Old"));
  EXPECT_FALSE(off.isOpen());
}

}  // namespace
}  // namespace orlune
