#include "ui/components/views/main_content_scrollbars.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QEvent>
#include <QScrollArea>
#include <QScrollBar>

#include "testing/qt_test_application.h"

namespace orlune {
namespace {

TEST(MainContentScrollbarsTest, HiddenBarsStayOffAndSubduedBarsStayThin) {
  testing::qtTestApplication();
  QScrollArea hidden;
  auto* keeper = MainContentScrollbarsKeeper::install(hidden, MainContentScrollbars::hidden);
  EXPECT_EQ(hidden.verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
  EXPECT_EQ(hidden.horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);

  // A style change (the desktop's setting) that brings the bars back is
  // undone on the next turn, by one pass however many changes came.
  hidden.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  const int passes = keeper->passes();
  for (int i = 0; i < 5; ++i) {
    QEvent change(QEvent::StyleChange);
    QApplication::sendEvent(&hidden, &change);
  }
  QCoreApplication::processEvents();
  EXPECT_EQ(keeper->passes(), passes + 1);
  EXPECT_EQ(hidden.verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);

  QScrollArea subdued;
  MainContentScrollbarsKeeper::install(subdued, MainContentScrollbars::subdued);
  EXPECT_EQ(subdued.verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
  EXPECT_TRUE(subdued.verticalScrollBar()->styleSheet().contains(QStringLiteral("width: 7px")));
  subdued.verticalScrollBar()->setStyleSheet(QString());
  QEvent change(QEvent::PaletteChange);
  QApplication::sendEvent(&subdued, &change);
  QCoreApplication::processEvents();
  EXPECT_FALSE(subdued.verticalScrollBar()->styleSheet().isEmpty());
}

}  // namespace
}  // namespace orlune
