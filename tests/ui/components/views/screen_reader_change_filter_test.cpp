#include "ui/components/views/screen_reader_change_filter.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>
#include <memory>

#include "testing/qt_test_application.h"

namespace orlune {
namespace {

bool hears(QWidget& widget, QAccessible::Event type) {
  QAccessibleEvent event(&widget, type);
  return screenReaderHears(event);
}

// A name is told when it is new to the screen reader; a repeat, or any
// change of a widget nobody can see, is not. What changed while hidden is
// unknown afterwards, so the next change is told.
TEST(ScreenReaderChangeFilterTest, TellsOnlyChangesOfWhatIsOnScreen) {
  testing::qtTestApplication();
  QWidget window;
  auto* button = new QPushButton(QStringLiteral("Save"), &window);
  auto* later = new QLabel(&window);
  later->hide();
  window.show();

  button->setAccessibleName(QStringLiteral("Save the title"));
  EXPECT_TRUE(hears(*button, QAccessible::NameChanged));
  EXPECT_FALSE(hears(*button, QAccessible::NameChanged)) << "the same name again";
  button->setAccessibleName(QStringLiteral("Title saved"));
  EXPECT_TRUE(hears(*button, QAccessible::NameChanged));

  // Descriptions are followed apart from names.
  button->setAccessibleDescription(QStringLiteral("Renames the stream"));
  EXPECT_TRUE(hears(*button, QAccessible::DescriptionChanged));
  EXPECT_FALSE(hears(*button, QAccessible::DescriptionChanged));
  EXPECT_FALSE(hears(*button, QAccessible::NameChanged));

  // Hidden: nothing is told, and what was told is forgotten.
  EXPECT_FALSE(hears(*later, QAccessible::NameChanged));
  button->hide();
  button->setAccessibleName(QStringLiteral("Save the title"));
  EXPECT_FALSE(hears(*button, QAccessible::NameChanged));
  button->show();
  button->setAccessibleName(QStringLiteral("Title saved"));
  EXPECT_TRUE(hears(*button, QAccessible::NameChanged));

  // Other changes always pass.
  EXPECT_TRUE(hears(*button, QAccessible::Focus));
  EXPECT_TRUE(hears(*later, QAccessible::ObjectShow));
  QAccessibleEvent row(button, QAccessible::NameChanged);
  row.setChild(0);
  EXPECT_TRUE(screenReaderHears(row));
}

// A page hidden tells of itself only: its widgets go with it unsaid. A
// widget hidden on its own, while its parent stays, is told.
TEST(ScreenReaderChangeFilterTest, APageHiddenTellsOfItselfAndNotOfEachWidgetInIt) {
  testing::qtTestApplication();
  QWidget window;
  auto* page = new QWidget(&window);
  auto* card = new QWidget(page);
  auto* title = new QLabel(QStringLiteral("Stream 7"), card);
  auto* alone = new QLabel(QStringLiteral("Loading"), page);
  window.show();
  alone->hide();
  EXPECT_TRUE(hears(*alone, QAccessible::ObjectHide)) << "a widget hidden on its own";
  page->hide();
  EXPECT_FALSE(hears(*card, QAccessible::ObjectHide));
  EXPECT_FALSE(hears(*title, QAccessible::ObjectHide));
  EXPECT_TRUE(hears(*page, QAccessible::ObjectHide)) << "the page itself";
  window.hide();
  EXPECT_TRUE(hears(window, QAccessible::ObjectHide)) << "a window";
}

// A widget that goes takes what was told of it along: another one made at
// the same address starts unknown.
TEST(ScreenReaderChangeFilterTest, AWidgetThatGoesIsForgotten) {
  testing::qtTestApplication();
  QWidget window;
  window.show();
  for (int i = 0; i < 3; ++i) {
    auto label = std::make_unique<QLabel>(QStringLiteral("Title saved"), &window);
    label->show();
    EXPECT_TRUE(hears(*label, QAccessible::NameChanged)) << "pass " << i;
    EXPECT_FALSE(hears(*label, QAccessible::NameChanged)) << "pass " << i;
  }
}

// A field that takes focus tells of its caret first: that news is left out
// until its focus is told, then everything passes as it comes.
TEST(ScreenReaderChangeFilterTest, AFieldsFocusIsToldBeforeItsCaret) {
  testing::qtTestApplication();
  QWidget window;
  auto* button = new QPushButton(QStringLiteral("Privacy"), &window);
  auto* field = new QLineEdit(&window);
  window.show();
  QApplication::setActiveWindow(&window);
  const auto pass = [](QWidget* widget, QAccessible::Event type) {
    if (type == QAccessible::TextCaretMoved) {
      QAccessibleTextCursorEvent event(widget, 0);
      return screenReaderHears(event);
    }
    if (type == QAccessible::TextSelectionChanged) {
      QAccessibleTextSelectionEvent event(widget, 0, 0);
      return screenReaderHears(event);
    }
    QAccessibleEvent event(widget, type);
    return screenReaderHears(event);
  };
  button->setFocus();
  EXPECT_TRUE(pass(button, QAccessible::Focus));
  field->setFocus();
  ASSERT_TRUE(field->hasFocus());
  EXPECT_FALSE(pass(field, QAccessible::TextSelectionChanged));
  EXPECT_FALSE(pass(field, QAccessible::TextCaretMoved));
  EXPECT_TRUE(pass(field, QAccessible::Focus));
  EXPECT_TRUE(pass(field, QAccessible::TextCaretMoved));
  // Told in order: everything passes.
  button->setFocus();
  EXPECT_TRUE(pass(button, QAccessible::Focus));
  field->setFocus();
  EXPECT_TRUE(pass(field, QAccessible::Focus));
  EXPECT_TRUE(pass(field, QAccessible::TextCaretMoved));
  // A field without focus (text set by the program) changes nothing.
  auto* other = new QLineEdit(&window);
  other->show();
  EXPECT_TRUE(pass(other, QAccessible::TextCaretMoved));
}

}  // namespace
}  // namespace orlune
