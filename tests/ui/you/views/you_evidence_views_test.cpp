#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTextDocument>
#include <QVBoxLayout>
#include <algorithm>
#include <map>
#include <utility>

#include "ui/components/views/app_icon_view.h"
#include "ui/components/views/item_icon_source.h"
#include "ui/you/preview/you_preview_data.h"
#include "ui/you/views/you_content_view.h"
#include "ui/you/views/you_evidence_details_view.h"
#include "ui/you/views/you_evidence_preview.h"
#include "ui/you/views/you_page_view.h"
#include "ui/you/views/you_sentence_flow_view.h"
#include "ui/you/views/you_text_block.h"
#include "ui/you/views/you_word_layouts.h"
#include "ui/you/you_claim_sentence.h"
#include "you_view_test_support.h"

namespace orlune {
namespace you_evidence_views_test {

using namespace you_test;
using namespace std::chrono_literals;

// Close timers that run when the test says so.
class ManualScheduler final : public YouPreviewCloseScheduler {
 public:
  Handle schedule(std::chrono::milliseconds delay, std::function<void()> fn) override {
    pending[++next] = {delay, std::move(fn)};
    return next;
  }
  void cancel(Handle handle) override { pending.erase(handle); }
  void runAll() {
    while (!pending.empty()) {
      auto fn = std::move(pending.begin()->second.second);
      pending.erase(pending.begin());
      fn();
    }
  }
  Handle next = 0;
  std::map<Handle, std::pair<std::chrono::milliseconds, std::function<void()>>> pending;
};

struct Rig {
  explicit Rig(bool dark = false) : theme(qtTheme) { setYouTestAppearance(theme, dark); }
  QApplication& app = testing::qtTestApplication();
  QtTheme qtTheme;
  LiveTheme theme;
  Localizer localizer;
};

YouEvidencePreview* makeTrigger(Rig& rig, std::shared_ptr<YouPreviewCloseScheduler> scheduler,
                                const YouProfileEvidenceCopy& evidence, int* presented) {
  auto* trigger = new YouEvidencePreview(
      rig.theme, "Supporting evidence",
      QString::fromStdString(youEvidenceControlLabel(evidence, rig.localizer)), "Shows the evidence preview",
      "Visible", "Hidden",
      [&rig, evidence] {
        return new YouEvidenceDetailsView(rig.theme, rig.localizer, evidence, {}, nullptr);
      },
      std::move(scheduler));
  trigger->setOnPresent([presented] { ++*presented; });
  return trigger;
}

YouSentenceFlowView* makeFlow(Rig& rig, const std::string& text, YouEvidencePreview* trigger,
                              QWidget* parent = nullptr, std::shared_ptr<YouWordLayouts> words = nullptr) {
  const std::vector<YouProfileToolMark> marks{
      {"Claude", {YouProfileToolEntryPoint::desktop, YouProfileToolEntryPoint::terminal}, std::nullopt}};
  YouClaimSentence sentence = youClaimSentence(text, marks, std::nullopt, rig.localizer);
  return new YouSentenceFlowView(
      rig.theme, typography::bodyEditorial, TextRole::primary, std::move(sentence.chunks),
      QString::fromStdString(sentence.accessibilityText), trigger, parent, std::move(words));
}

const std::string kSentence =
    "Most weeks you move from Claude to Codex and on to GitHub several times an hour, and those loops "
    "cluster "
    "in the late morning.";

TEST(YouSentenceFlowView, FlowsAtEveryWidthWithTheTriggerAfterTheLastWord) {
  for (const bool dark : {false, true}) {
    Rig rig(dark);
    auto scheduler = std::make_shared<ManualScheduler>();
    int presented = 0;
    auto* trigger = makeTrigger(rig, scheduler, YouPreviewData::recentEvidence(), &presented);
    QWidget holder;
    QPalette palette = holder.palette();
    palette.setColor(QPalette::Window, rig.theme.color(ColorRef{ThemeColor::contentFill, 1.0}));
    holder.setPalette(palette);
    holder.setAutoFillBackground(true);
    auto* flow = makeFlow(rig, kSentence, trigger, &holder);
    int previousHeight = 0;
    for (const int width : {640, 360, 180}) {
      const int height = flow->heightForWidth(width);
      flow->setGeometry(8, 8, width, height);
      holder.resize(width + 16, height + 16);
      holder.show();
      QApplication::processEvents();
      EXPECT_GT(height, previousHeight) << width;  // narrower, more lines
      previousHeight = height;
      const YouFlowArrangement& arranged = flow->arrangementFor(width);
      // The trigger sits inside the flow, at the end of the last line.
      const QRect icon = trigger->geometry().adjusted(0, 7, 0, -7);
      EXPECT_LE(icon.right(), width) << width;
      EXPECT_LE(icon.bottom(), height + 1) << width;
      double lastLineTop = 0;
      for (const auto& offset : arranged.offsets) lastLineTop = std::max(lastLineTop, offset.y);
      EXPECT_GE(icon.top(), static_cast<int>(lastLineTop) - 2) << width;
      keepYouGrab(holder.grab().toImage(),
                  QStringLiteral("you-claim-flow-%1-%2").arg(width).arg(dark ? "dark" : "light"));
    }
    EXPECT_EQ(flow->chunkCount(), 24);  // one per word
  }
}

// Sentences that share their words' layouts look exactly like sentences
// made afresh with their own, in light and dark, at every width, also
// after the text scale changes the font; a word both use is shaped once.
TEST(YouSentenceFlowView, SharedWordLayoutsPaintAsTheSentencesOwn) {
  const std::vector<std::string> texts{
      kSentence, "Most weeks you move to GitHub and on to Claude in the late afternoon."};
  for (const bool dark : {false, true}) {
    Rig rig(dark);
    auto scheduler = std::make_shared<ManualScheduler>();
    int presented = 0;
    // Shared words on the left, for the whole test; sentences made afresh
    // with their own on the right, for each text scale.
    QWidget holder;
    QPalette palette = holder.palette();
    palette.setColor(QPalette::Window, rig.theme.color(ColorRef{ThemeColor::contentFill, 1.0}));
    holder.setPalette(palette);
    holder.setAutoFillBackground(true);
    auto flows = [&](std::shared_ptr<YouWordLayouts> words) {
      std::vector<YouSentenceFlowView*> made;
      for (const std::string& text : texts) {
        auto* trigger = makeTrigger(rig, scheduler, YouPreviewData::recentEvidence(), &presented);
        trigger->setFocusPolicy(Qt::NoFocus);  // no focus ring on the first one
        made.push_back(makeFlow(rig, text, trigger, &holder, words));
        made.back()->show();
      }
      return made;
    };
    auto words = std::make_shared<YouWordLayouts>();
    const std::vector<YouSentenceFlowView*> shared = flows(words);
    holder.show();
    int laidOut = 0;
    for (const double scale : {1.0, 1.4}) {
      setYouTestAppearance(rig.theme, dark, scale);
      const std::vector<YouSentenceFlowView*> own = flows(nullptr);
      for (const int width : {640, 260}) {
        int y = 0;
        for (std::size_t i = 0; i < shared.size(); ++i) {
          const int height = shared[i]->heightForWidth(width);
          EXPECT_EQ(height, own[i]->heightForWidth(width)) << scale << " " << width;
          shared[i]->setGeometry(0, y, width, height);
          own[i]->setGeometry(width, y, width, height);
          y += height;
        }
        holder.resize(2 * width, y);
        QApplication::processEvents();
        const QImage picture = holder.grab().toImage();
        keepYouGrab(
            picture,
            QStringLiteral("you-shared-words-%1-%2-%3").arg(scale).arg(width).arg(dark ? "dark" : "light"));
        EXPECT_EQ(picture.copy(0, 0, width, y), picture.copy(width, 0, width, y)) << scale << " " << width;
      }
      EXPECT_GT(words->count(), laidOut) << "the words in the new font";
      EXPECT_LT(words->count() - laidOut, shared[0]->chunkCount() + shared[1]->chunkCount())
          << "words both sentences use, laid out once";
      laidOut = words->count();
      for (auto* flow : own) delete flow;
    }
  }
}

TEST(YouEvidencePreview, PointerFocusAndKeysOpenPinAndClose) {
  Rig rig;
  auto scheduler = std::make_shared<ManualScheduler>();
  auto coordinator = std::make_shared<YouEvidencePreviewCoordinator>();
  int firstShown = 0;
  int secondShown = 0;
  QWidget window;
  auto* first = makeTrigger(rig, scheduler, YouPreviewData::recentEvidence(), &firstShown);
  auto* second = makeTrigger(rig, scheduler, YouPreviewData::recentEvidence(), &secondShown);
  first->setParent(&window);
  second->setParent(&window);
  first->move(20, 20);
  second->move(120, 20);
  first->setCoordinator(coordinator);
  second->setCoordinator(coordinator);
  auto* elsewhere = new QLineEdit(&window);  // holds the focus while the pointer tests run
  elsewhere->setGeometry(20, 80, 100, 24);
  window.resize(300, 120);
  window.show();
  window.activateWindow();
  elsewhere->setFocus();
  QApplication::processEvents();

  // Hover opens at once; moving onto the card keeps it; leaving closes it
  // once the timer runs.
  QEnterEvent enter(QPointF(5, 14), QPointF(5, 14), QPointF(5, 14));
  QApplication::sendEvent(first, &enter);
  ASSERT_NE(first->card(), nullptr);
  EXPECT_TRUE(first->card()->isVisible());
  EXPECT_EQ(first->card()->width(), YouEvidencePreviewCard::kWidth);
  EXPECT_EQ(firstShown, 1);
  // Screen readers: the trigger says what it does and whether its card is
  // shown; the card is named by its heading and described by its content.
  QAccessibleInterface* control = QAccessible::queryAccessibleInterface(first);
  EXPECT_EQ(control->role(), QAccessible::Button);
  EXPECT_EQ(control->text(QAccessible::Value), "Visible");
  EXPECT_EQ(control->text(QAccessible::Description), "Shows the evidence preview");
  EXPECT_EQ(control->text(QAccessible::Name).toStdString(),
            youEvidenceControlLabel(YouPreviewData::recentEvidence(), rig.localizer));
  QAccessibleInterface* cardNode = QAccessible::queryAccessibleInterface(first->card());
  EXPECT_EQ(cardNode->text(QAccessible::Name), "Supporting evidence");
  EXPECT_TRUE(cardNode->text(QAccessible::Description)
                  .startsWith(QString::fromStdString(YouPreviewData::recentEvidence().summary())));
  EXPECT_TRUE(cardNode->text(QAccessible::Description).contains("Period: "));
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(first, &leave);
  ASSERT_EQ(scheduler->pending.size(), 1u);
  EXPECT_EQ(scheduler->pending.begin()->second.first, 500ms);
  QApplication::sendEvent(first->card(), &enter);
  EXPECT_TRUE(scheduler->pending.empty());
  QApplication::sendEvent(first->card(), &leave);
  scheduler->runAll();
  EXPECT_EQ(first->card(), nullptr);
  EXPECT_EQ(first->property("youAccessibleValue").toString(), "Hidden");

  // A click pins; a second card closes the first.
  QTest::mouseClick(first, Qt::LeftButton, {}, QPoint(7, 14));
  EXPECT_TRUE(first->state().isPinned);
  EXPECT_EQ(firstShown, 2);
  QTest::mouseClick(second, Qt::LeftButton, {}, QPoint(7, 14));
  EXPECT_EQ(first->card(), nullptr);
  EXPECT_NE(second->card(), nullptr);
  EXPECT_EQ(secondShown, 1);
  // A press outside the card dismisses it, pin and all.
  QTest::mousePress(&window, Qt::LeftButton, {}, QPoint(250, 100));
  EXPECT_EQ(second->card(), nullptr);
  EXPECT_EQ(second->state(), YouEvidencePreviewInteractionState{});

  // Keyboard: focus opens, Space pins, focus leaving keeps a pinned card,
  // Escape closes.
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  first->setFocus(Qt::TabFocusReason);
  QApplication::processEvents();
  EXPECT_TRUE(first->state().isFocused);
  EXPECT_NE(first->card(), nullptr);
  EXPECT_EQ(firstShown, 3);
  QTest::keyClick(first, Qt::Key_Space);
  EXPECT_TRUE(first->state().isPinned);
  EXPECT_EQ(firstShown, 3);
  QTest::keyClick(first, Qt::Key_Escape);
  EXPECT_EQ(first->card(), nullptr);
  QTest::keyClick(first, Qt::Key_Return);
  EXPECT_NE(first->card(), nullptr);
  EXPECT_EQ(firstShown, 4);
  // Leaving the screen closes it.
  window.hide();
  EXPECT_EQ(first->card(), nullptr);
}

// The focus changes of the application while it lives.
struct FocusLog {
  FocusLog()
      : watch(QObject::connect(qApp, &QApplication::focusChanged,
                               [this](QWidget*, QWidget* now) { moves.push_back(now); })) {}
  ~FocusLog() { QObject::disconnect(watch); }
  std::vector<QWidget*> take() { return std::exchange(moves, {}); }
  std::string names() const {
    std::string out;
    for (QWidget* w : moves) out += std::string(w ? w->metaObject()->className() : "null") + " ";
    return out;
  }
  std::vector<QWidget*> moves;
  QMetaObject::Connection watch;
};

// The nearest element above `node` with `role`, or null.
QAccessibleInterface* ancestorWithRole(QAccessibleInterface* node, QAccessible::Role role) {
  for (QAccessibleInterface* up = node != nullptr ? node->parent() : nullptr; up != nullptr;
       up = up->parent()) {
    if (up->role() == role) return up;
  }
  return nullptr;
}

// Offscreen, showing a preview's window makes it the active window, which
// no desktop does for a window that takes no focus (the desktop tests show
// it); the window under test is made active again.
void reactivate(QWidget& window) {
  QApplication::processEvents();
  QApplication::setActiveWindow(&window);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
}

// From the keyboard the card is a dialog the keys enter: Return on a
// focused trigger opens it with the focus on its first row, read as a
// named row of a list inside a dialog named by the heading; the arrows move
// through the rows and Tab stays inside; Escape closes it and the focus
// goes back once, to the trigger, which opens nothing more.
TEST(YouEvidencePreview, TheKeyboardEntersTheCardAndEscapeReturnsFocusOnce) {
  Rig rig;
  FakeYouStore store;
  store.state = YouLoadState{YouLoadState::Ready{YouPreviewData::snapshot()}};
  YouPageView page(rig.theme, rig.localizer, store);
  page.resize(1194, 938);
  page.show();
  QApplication::setActiveWindow(&page);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&page));
  ASSERT_NE(page.content(), nullptr);
  YouEvidencePreview* trigger = nullptr;
  for (auto* sentence : page.content()->claimSentences()) {
    if (trigger == nullptr && sentence->accessibleName().contains("Claude")) trigger = sentence->trigger();
  }
  ASSERT_NE(trigger, nullptr);
  page.scrollArea()->ensureWidgetVisible(trigger, 0, 300);
  trigger->setFocus(Qt::TabFocusReason);
  ASSERT_NE(trigger->card(), nullptr);
  EXPECT_EQ(trigger->card()->kind(), YouEvidencePreviewCard::Kind::preview) << "focus alone shows a preview";
  reactivate(page);
  ASSERT_EQ(QApplication::focusWidget(), trigger);
  const std::size_t viewsBefore = store.events.size();
  QAccessibleInterface* control = QAccessible::queryAccessibleInterface(trigger);
  const QString controlName = control->text(QAccessible::Name);

  for (const Qt::Key opening : {Qt::Key_Return, Qt::Key_Space}) {
    SCOPED_TRACE(opening == Qt::Key_Return ? "Return" : "Space");
    FocusLog focus;
    QTest::keyClick(QApplication::focusWidget(), opening);
    YouEvidencePreviewCard* card = trigger->card();
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->kind(), YouEvidencePreviewCard::Kind::dialog);
    EXPECT_TRUE(card->isVisible());
    EXPECT_EQ(card->window(), &page);
    EXPECT_TRUE(page.rect().contains(card->geometry())) << "over the page, inside it";
    EXPECT_TRUE(trigger->state().isPinned);
    EXPECT_EQ(control->text(QAccessible::Value), "Visible");
    // Announced as a dialog named by its heading.
    QAccessibleInterface* dialog = QAccessible::queryAccessibleInterface(card);
    EXPECT_EQ(dialog->role(), QAccessible::Dialog);
    EXPECT_EQ(dialog->text(QAccessible::Name), "Supporting evidence");
    // One focus change, straight onto the first row.
    const QList<QWidget*> rows = card->rows();
    ASSERT_GE(rows.size(), 3);  // what it says, the loop figure, the period
    EXPECT_EQ(focus.take(), std::vector<QWidget*>{rows.front()});
    ASSERT_EQ(QApplication::focusWidget(), rows.front());
    QAccessibleInterface* first = QAccessible::queryAccessibleInterface(rows.front());
    EXPECT_EQ(first->role(), QAccessible::ListItem);
    EXPECT_TRUE(first->state().focused);
    EXPECT_EQ("Supporting evidence. " + first->text(QAccessible::Name), controlName)
        << "the first row says what the claim's control promised";
    QAccessibleInterface* list = first->parent();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->role(), QAccessible::List);
    EXPECT_EQ(list->childCount(), rows.size());
    EXPECT_EQ(ancestorWithRole(first, QAccessible::Dialog), dialog);
    // Every row is a named item of the list, the loop figure by its words.
    QStringList names;
    for (int i = 0; i < list->childCount(); ++i) {
      QAccessibleInterface* item = list->child(i);
      EXPECT_EQ(item->role(), QAccessible::ListItem) << i;
      EXPECT_TRUE(item->state().focusable) << i;
      EXPECT_FALSE(item->text(QAccessible::Name).isEmpty()) << i;
      names << item->text(QAccessible::Name);
    }
    const auto evidence =
        YouPreviewData::snapshot().section(YouProfileSectionID::toolsAndFlow)->evidence->loopMoves();
    EXPECT_TRUE(names.contains(QString::fromStdString(evidence->accessibilityLabel())))
        << names.join(" | ").toStdString();
    EXPECT_TRUE(std::any_of(names.begin(), names.end(), [](const QString& n) {
      return n.startsWith("Period: ");
    })) << names.join(" | ").toStdString();
    EXPECT_TRUE(unnamedFocusable(card).empty());

    // The keys move through the rows, one focus change each, and stay at
    // the ends.
    struct Move {
      Qt::Key key;
      int row;  // -1: the last
      int changes;
    };
    for (const Move& move : {Move{Qt::Key_Down, 1, 1}, Move{Qt::Key_End, -1, 1}, Move{Qt::Key_Down, -1, 0},
                             Move{Qt::Key_Home, 0, 1}, Move{Qt::Key_Up, 0, 0}, Move{Qt::Key_Tab, 1, 1}}) {
      QTest::keyClick(QApplication::focusWidget(), move.key);
      QWidget* want = move.row < 0 ? rows.back() : rows[move.row];
      EXPECT_EQ(QApplication::focusWidget(), want) << move.key;
      EXPECT_EQ(static_cast<int>(focus.take().size()), move.changes) << move.key;
      EXPECT_TRUE(QAccessible::queryAccessibleInterface(want)->state().focused) << move.key;
    }
    // Tab goes round inside the card.
    for (int i = 0; i < rows.size(); ++i) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_TRUE(card->isAncestorOf(QApplication::focusWidget()));
    focus.take();

    // Escape: the card goes and the focus returns once, to the trigger.
    QPointer<YouEvidencePreviewCard> closing = card;
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_EQ(focus.take(), std::vector<QWidget*>{trigger});
    EXPECT_EQ(QApplication::focusWidget(), trigger);
    EXPECT_TRUE(control->state().focused);
    EXPECT_EQ(trigger->card(), nullptr);
    EXPECT_EQ(control->text(QAccessible::Value), "Hidden");
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(closing.isNull());
    // Nothing reopens it and the focus stays put.
    QTest::qWait(20);
    EXPECT_EQ(trigger->card(), nullptr);
    EXPECT_TRUE(focus.moves.empty()) << focus.names();
  }
  // The first opening turned the preview into the dialog (one view); the
  // second opened it afresh.
  EXPECT_EQ(store.events.size(), viewsBefore + 1);
}

// A dialog goes whichever way it is left, and the focus comes back to the
// trigger: a press outside it, the card closed; when the trigger itself
// goes, the focus moves on once; a click still pins a preview that never
// takes the keys.
TEST(YouEvidencePreview, ADialogLeftAnyWayGivesTheFocusBack) {
  Rig rig;
  auto scheduler = std::make_shared<ManualScheduler>();
  int shown = 0;
  QWidget window;
  auto* trigger = makeTrigger(rig, scheduler, YouPreviewData::recentEvidence(), &shown);
  trigger->setParent(&window);
  trigger->move(20, 20);
  auto* other = new QLineEdit(&window);
  other->setGeometry(20, 80, 100, 24);
  window.resize(600, 600);
  window.show();
  QApplication::setActiveWindow(&window);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

  enum class Leave { pressOutside, closed };
  for (const Leave leave : {Leave::pressOutside, Leave::closed}) {
    trigger->setFocus(Qt::TabFocusReason);
    reactivate(window);
    QTest::keyClick(trigger, Qt::Key_Return);
    ASSERT_NE(trigger->card(), nullptr);
    ASSERT_EQ(trigger->card()->kind(), YouEvidencePreviewCard::Kind::dialog);
    ASSERT_TRUE(trigger->card()->isAncestorOf(QApplication::focusWidget()));
    FocusLog focus;
    if (leave == Leave::pressOutside) {
      QTest::mouseClick(&window, Qt::LeftButton, {}, QPoint(500, 560));
    } else {
      trigger->card()->close();
    }
    EXPECT_EQ(trigger->card(), nullptr);
    EXPECT_EQ(trigger->state(), YouEvidencePreviewInteractionState{});
    EXPECT_EQ(focus.take(), std::vector<QWidget*>{trigger});
    // Tab away and back shows the preview again, as Tab always does.
    other->setFocus(Qt::TabFocusReason);
    trigger->setFocus(Qt::BacktabFocusReason);
    ASSERT_NE(trigger->card(), nullptr);
    EXPECT_EQ(trigger->card()->kind(), YouEvidencePreviewCard::Kind::preview);
    reactivate(window);
    QTest::keyClick(trigger, Qt::Key_Escape);
    EXPECT_EQ(trigger->card(), nullptr);
  }
  // The trigger itself going (its page hidden) takes the dialog with it;
  // the focus moves once, along the window, never into the card going.
  trigger->setFocus(Qt::TabFocusReason);
  QTest::keyClick(trigger, Qt::Key_Return);
  QPointer<YouEvidencePreviewCard> going = trigger->card();
  ASSERT_TRUE(going && going->isAncestorOf(QApplication::focusWidget()));
  {
    FocusLog focus;
    trigger->hide();
    EXPECT_EQ(trigger->card(), nullptr);
    EXPECT_EQ(focus.take(), std::vector<QWidget*>{other});
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(going.isNull());
  }
  trigger->show();
  // A click pins a preview; the keyboard stays where it was.
  other->setFocus(Qt::TabFocusReason);
  QTest::mouseClick(trigger, Qt::LeftButton, {}, QPoint(7, 14));
  ASSERT_NE(trigger->card(), nullptr);
  EXPECT_TRUE(trigger->state().isPinned);
  EXPECT_EQ(trigger->card()->kind(), YouEvidencePreviewCard::Kind::preview);
  EXPECT_EQ(QApplication::focusWidget(), other);
}

TEST(YouEvidencePreviewCard, FixedWidthAndScrollingHeight) {
  Rig rig;
  for (const int lines : {1, 80}) {
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    for (int i = 0; i < lines; ++i) {
      auto* text = new YouTextBlock(rig.theme, typography::caption, TextRole::primary, content);
      text->setText("A line of evidence that is long enough to wrap inside the card's width at least once.");
      layout->addWidget(text);
    }
    QWidget anchor;
    anchor.resize(40, 40);
    anchor.show();
    YouEvidencePreviewCard card(rig.theme, "Supporting evidence", content);
    card.setAttribute(Qt::WA_DeleteOnClose, false);
    card.showFor(&anchor);
    EXPECT_EQ(card.width(), 360);
    if (lines == 1) {
      EXPECT_LT(card.height(), YouEvidencePreviewCard::kMaxHeight);
      EXPECT_EQ(card.scrollArea()->verticalScrollBar()->maximum(), 0);
    } else {
      EXPECT_EQ(card.height(), YouEvidencePreviewCard::kMaxHeight + YouEvidencePreviewCard::kArrow);
      EXPECT_GT(card.scrollArea()->verticalScrollBar()->maximum(), 0);
    }
    EXPECT_EQ(card.accessibleName(), "Supporting evidence");
  }
}

TEST(YouLoopMovesView, PlacesIconsAndListsEveryMove) {
  Rig rig;
  const auto evidence = YouPreviewData::snapshot().section(YouProfileSectionID::toolsAndFlow)->evidence;
  ASSERT_TRUE(evidence && evidence->loopMoves());
  int asked = 0;
  YouEvidenceDetailsView details(
      rig.theme, rig.localizer, *evidence,
      [&asked](const YouProfileToolIcon&) {
        ++asked;
        return YouToolIconImages{};
      },
      nullptr);
  details.resize(328, details.heightForWidth(328));
  details.show();
  QApplication::processEvents();
  ASSERT_NE(details.loopMoves(), nullptr);
  EXPECT_EQ(details.loopMoves()->drawing()->height(), 150);
  EXPECT_EQ(details.loopMoves()->iconViews().size(), 3u);
  EXPECT_EQ(asked, 3);
  // The first tool at the top centre of the triangle.
  const QPoint top = details.loopMoves()->iconViews()[0]->geometry().center();
  EXPECT_NEAR(top.x(), details.loopMoves()->drawing()->width() / 2, 1);
  EXPECT_NEAR(top.y(), 33, 1);
  EXPECT_EQ(details.loopMoves()->accessibleName(),
            QString::fromStdString(evidence->loopMoves()->accessibilityLabel()));
}

// A tool's icon names its app in a tooltip as the app is written, whatever
// characters the name holds: tooltips take a text that might be rich text
// as rich text and show any other as it stands.
TEST(YouLoopMovesView, AnIconsTooltipShowsItsAppsNameAsWritten) {
  Rig rig;
  const auto evidence = YouPreviewData::snapshot().section(YouProfileSectionID::toolsAndFlow)->evidence;
  ASSERT_TRUE(evidence && evidence->loopMoves());
  auto moves = *evidence->loopMoves();
  const std::vector<std::string> names = {"R&D Notes", "<b>Mail</b> & Co", "Tom &amp; Jerry"};
  ASSERT_GE(moves.icons.size(), names.size());
  for (std::size_t i = 0; i < names.size(); ++i) moves.icons[i].name = names[i];
  YouLoopMovesView view(
      rig.theme, moves, [](const YouProfileToolIcon&) { return YouToolIconImages{}; }, nullptr);
  ASSERT_GE(view.iconViews().size(), names.size());
  for (std::size_t i = 0; i < names.size(); ++i) {
    const QString tip = view.iconViews()[i]->toolTip();
    QString shown = tip;
    if (Qt::mightBeRichText(tip)) {
      QTextDocument document;
      document.setHtml(tip);
      shown = document.toPlainText();
    }
    EXPECT_EQ(shown.toStdString(), names[i]);
  }
}

TEST(YouToolIcons, DomainAndBundleAreLookedUpIndependently) {
  Rig rig;
  QPixmap site(16, 16);
  site.fill(Qt::red);
  QPixmap application(16, 16);
  application.fill(Qt::blue);
  ItemIconSource source(
      [&](const std::string& domain) { return domain == "github.com" ? site : QPixmap(); },
      [&](const std::string& bundle) { return bundle == "com.openai.codex" ? application : QPixmap(); });
  struct Case {
    YouProfileToolIcon tool;
    bool favicon;
    bool appIcon;
  };
  const Case cases[] = {
      {{"Both", "github.com", "com.openai.codex"}, true, true},
      {{"Site", "github.com", std::nullopt}, true, false},
      {{"App", std::nullopt, "com.openai.codex"}, false, true},
      {{"Unknown site", "example.com", std::nullopt}, false, false},
      {{"Nothing", std::nullopt, std::nullopt}, false, false},
  };
  for (const auto& c : cases) {
    const YouToolIconImages images = youToolIcons(&source, c.tool);
    EXPECT_EQ(!images.favicon.isNull(), c.favicon) << c.tool.name;
    EXPECT_EQ(!images.appIcon.isNull(), c.appIcon) << c.tool.name;
    const YouToolIconImages none = youToolIcons(nullptr, c.tool);
    EXPECT_TRUE(none.favicon.isNull() && none.appIcon.isNull()) << c.tool.name;
  }
}

// The page reports one evidence view per presentation, with each claim's
// scope, and keeps one card open.
TEST(YouContentView, EveryClaimWithEvidenceOpensItsCardAndReports) {
  Rig rig;
  FakeYouStore store;
  store.state = YouLoadState{YouLoadState::Ready{YouPreviewData::snapshot()}};
  YouPageView page(rig.theme, rig.localizer, store);
  page.resize(1194, 938);
  page.show();
  QApplication::processEvents();
  ASSERT_NE(page.content(), nullptr);
  const auto sentences = page.content()->claimSentences();
  ASSERT_GE(sentences.size(), 10u);
  store.events.clear();
  int open = 0;
  for (auto* sentence : sentences) {
    QTest::mouseClick(sentence->trigger(), Qt::LeftButton, {}, QPoint(7, 14));
    ASSERT_NE(sentence->trigger()->card(), nullptr) << sentence->accessibleName().toStdString();
    open = 0;
    for (auto* other : sentences) open += other->trigger()->card() != nullptr ? 1 : 0;
    EXPECT_EQ(open, 1);
  }
  EXPECT_EQ(store.events.size(), sentences.size());
  std::map<YouClaimScope, int> scopes;
  for (const auto& event : store.events) {
    const auto& viewed = std::get<YouEngagementEvent::EvidenceViewed>(event.value);
    ++scopes[viewed.scope];
    EXPECT_EQ(viewed.section.has_value(), viewed.scope != YouClaimScope::synthesis);
  }
  EXPECT_EQ(scopes[YouClaimScope::synthesis], 1);
  EXPECT_GE(scopes[YouClaimScope::section], 1);
  EXPECT_GE(scopes[YouClaimScope::variant], 1);
  EXPECT_GE(scopes[YouClaimScope::bullet], 1);
  // Presenting the same card again reports again.
  QTest::mouseClick(sentences[0]->trigger(), Qt::LeftButton, {}, QPoint(7, 14));
  EXPECT_EQ(store.events.size(), sentences.size() + 1);
}

// Pictures of the receipt label at rest, hovered and focused, and of the
// page with a card open, the card drawn where it opens.
TEST(YouEvidencePreview, Grabs) {
  for (const bool dark : {false, true}) {
    Rig rig(dark);
    const QString mode = dark ? "dark" : "light";
    FakeYouStore store;
    store.state = YouLoadState{YouLoadState::Ready{YouPreviewData::snapshot()}};
    YouPageView page(rig.theme, rig.localizer, store);
    page.resize(1194, 938);
    page.show();
    QApplication::processEvents();
    const auto sentences = page.content()->claimSentences();
    auto cardShot = [&](YouSentenceFlowView* sentence, const QString& name) {
      page.scrollArea()->ensureWidgetVisible(sentence, 0, 300);
      QApplication::processEvents();
      QTest::mouseClick(sentence->trigger(), Qt::LeftButton, {}, QPoint(7, 14));
      QApplication::processEvents();
      YouEvidencePreviewCard* card = sentence->trigger()->card();
      ASSERT_NE(card, nullptr);
      QImage image = page.grab().toImage();
      QPainter painter(&image);
      const QPoint at = page.mapFromGlobal(card->pos());
      painter.setClipRegion(card->mask().translated(at));  // the window's shape, as a display cuts it
      painter.drawPixmap(at, card->grab());
      painter.end();
      keepYouGrab(image, name + "-" + mode);
      keepYouGrab(card->grab().toImage(), name + "-card-" + mode);
    };
    for (auto* sentence : sentences) {
      if (sentence->accessibleName().contains("Claude")) {
        cardShot(sentence, "you-card-loop");
        break;
      }
    }
    // The chapter with a trend chart under its main claim.
    auto* changing = page.content()->findChild<QWidget*>(
        QStringLiteral("youChapter.") +
        QString::fromStdString(std::string(youProfileSectionIDText(YouProfileSectionID::whatIsChanging))));
    ASSERT_NE(changing, nullptr);
    const auto changingSentences = changing->findChildren<YouSentenceFlowView*>();
    ASSERT_FALSE(changingSentences.isEmpty());
    cardShot(changingSentences.first(), "you-card-trend");
    // The receipt label at rest, hovered and focused.
    auto* trigger = sentences.back()->trigger();
    QTest::keyClick(trigger, Qt::Key_Escape);
    auto labelShot = [&](const QString& name) {
      QApplication::processEvents();
      QWidget* flow = sentences.back();
      keepYouGrab(flow->grab().toImage(), name + "-" + mode);
    };
    labelShot("you-receipt-rest");
    QEnterEvent enter(QPointF(5, 14), QPointF(5, 14), QPointF(5, 14));
    QApplication::sendEvent(trigger, &enter);
    EXPECT_TRUE(trigger->isActive());
    labelShot("you-receipt-hovered");
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(trigger, &leave);
    trigger->setFocus(Qt::TabFocusReason);
    labelShot("you-receipt-focused");
    QTest::keyClick(trigger, Qt::Key_Escape);
    // The dialog the keyboard opens over the page, its second row outlined.
    for (auto* sentence : sentences) {
      if (!sentence->accessibleName().contains("Claude")) continue;
      page.scrollArea()->ensureWidgetVisible(sentence, 0, 300);
      reactivate(page);
      sentence->trigger()->setFocus(Qt::TabFocusReason);
      reactivate(page);
      QTest::keyClick(sentence->trigger(), Qt::Key_Return);
      ASSERT_NE(sentence->trigger()->card(), nullptr);
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
      QApplication::processEvents();
      keepYouGrab(page.grab().toImage(), "you-card-dialog-" + mode);
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
      break;
    }
  }
}

}  // namespace you_evidence_views_test
}  // namespace orlune
