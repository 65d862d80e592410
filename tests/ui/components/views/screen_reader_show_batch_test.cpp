#include "ui/components/views/screen_reader_show_batch.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QWidget>
#include <memory>
#include <vector>

#include "testing/qt_test_application.h"

namespace orlune {
namespace {

// Widgets that appear, in the order Qt tells of them (each one's show
// event comes right before its news for screen readers, children before
// their parent), fed to a batch whose tells are recorded.
class ShownRecorder : public QObject {
 public:
  ShownRecorder() {
    testing::qtTestApplication();
    QCoreApplication::instance()->installEventFilter(this);
  }
  ~ShownRecorder() override { QCoreApplication::instance()->removeEventFilter(this); }
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show && !event->spontaneous()) {
      sent.push_back(watched);
      batch.shown(watched);
    }
    return false;
  }
  std::vector<QObject*> sent;
  std::vector<QObject*> told;
  ScreenReaderShowBatch batch{[this](QObject* object) { told.push_back(object); }};
};

class ScreenReaderShowBatchTest : public ::testing::Test {
 protected:
  ShownRecorder record_;
};

// A page shown with its cards and labels tells of the page only; a widget
// shown on its own next to it is told as well, after it; two pages shown
// one after the other are both told, in order.
TEST_F(ScreenReaderShowBatchTest, APageShownTellsOfItselfAndNotOfEachWidgetInIt) {
  QWidget window;
  auto* page = new QWidget(&window);
  auto* card = new QWidget(page);
  new QLabel(QStringLiteral("Stream 7"), card);
  new QLabel(QStringLiteral("Meetings"), page);
  auto* other = new QWidget(&window);
  new QLabel(QStringLiteral("Plan"), other);
  auto* alone = new QLabel(QStringLiteral("Loading"), &window);
  page->hide();
  other->hide();
  alone->hide();
  window.show();
  record_.batch.flush();
  record_.told.clear();
  record_.sent.clear();

  page->show();
  alone->show();
  other->show();
  ASSERT_GT(record_.sent.size(), 4u) << "Qt tells of every widget that appears";
  record_.batch.flush();
  EXPECT_EQ(record_.told, (std::vector<QObject*>{page, alone, other}));
  EXPECT_TRUE(record_.batch.empty());

  // A card shown inside a page already on screen is told.
  card->hide();
  card->show();
  record_.told.clear();
  record_.batch.flush();
  EXPECT_EQ(record_.told, (std::vector<QObject*>{card}));
}

// A widget that goes before the batch is flushed is not told; one that
// waited behind it still is, and an ancestor still stands for what is
// left of its subtree.
TEST_F(ScreenReaderShowBatchTest, AWidgetGoneBeforeTheFlushIsLeftOut) {
  QWidget window;
  auto* first = new QLabel(QStringLiteral("Today"), &window);
  auto page = std::make_unique<QWidget>(&window);
  auto* kept = new QLabel(QStringLiteral("Kept"), &window);
  first->hide();
  page->hide();
  kept->hide();
  window.show();
  record_.batch.flush();
  record_.told.clear();

  first->show();
  page->show();
  kept->show();
  page.reset();
  record_.batch.flush();
  EXPECT_EQ(record_.told, (std::vector<QObject*>{first, kept}));

  auto* holder = new QWidget(&window);
  auto* inner = new QLabel(QStringLiteral("Inner"), holder);
  holder->hide();
  record_.told.clear();
  inner->hide();
  inner->show();  // hidden parent: no news yet
  holder->show();
  record_.batch.flush();
  EXPECT_EQ(record_.told, (std::vector<QObject*>{holder}));
}

}  // namespace
}  // namespace orlune
