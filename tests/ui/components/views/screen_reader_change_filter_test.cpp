#include "ui/components/views/screen_reader_change_filter.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QLabel>
#include <QPushButton>
#include <QWidget>
#include <memory>

#include "testing/qt_test_application.h"

namespace orlune {
namespace {

bool hears(QWidget& widget, QAccessible::Event type) {
  QAccessibleEvent event(&widget, type);
  return screenReaderHearsChange(event);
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
  EXPECT_TRUE(screenReaderHearsChange(row));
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

}  // namespace
}  // namespace orlune
