#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QLayout>
#include <QPalette>
#include <QVBoxLayout>
#include <QWidget>
#include <algorithm>

#include "insights_test_support.h"
#include "ui/theme/theme_tokens.h"
#include "ui/theme/views/live_theme.h"
#include "ui/theme/views/qt_theme.h"
#include "ui/work/views/work_global_summary_view.h"

namespace orlune::insights_test {

// The Insights summary on the page's background, 20 from its sides, in
// the light or dark appearance.
struct GlobalSummaryRig {
  QApplication& app = insightsTestApp();
  QtTheme qtTheme;
  LiveTheme theme{qtTheme};
  QWidget host;
  WorkGlobalSummaryView* summary;

  explicit GlobalSummaryRig(bool dark = false) {
    theme.setStoredTheme(dark ? AppearanceTheme::dark : AppearanceTheme::light);
    host.setAutoFillBackground(true);
    QPalette palette = host.palette();
    palette.setColor(QPalette::Window, theme.color(theme::contentFill));
    host.setPalette(palette);
    auto* layout = new QVBoxLayout(&host);
    layout->setContentsMargins(20, 20, 20, 20);
    summary = new WorkGlobalSummaryView(theme);
    layout->addWidget(summary);
  }

  void show(int width) {
    host.resize(width, 600);
    host.show();
    settle();
    host.resize(width, std::max(200, host.layout()->totalHeightForWidth(width)));
    settle();
  }
  void settle() {
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
  }

  // Grows the host to the summary's whole height at `width`, grabs it,
  // checks the grab's width and keeps it as "insights-<name>-<width>-<appearance>".
  void keepFullHeightGrab(const char* name, int width, bool dark) {
    host.resize(width, host.layout()->totalHeightForWidth(width));
    settle();
    const QImage image = host.grab().toImage();
    EXPECT_EQ(image.width(), width);
    keepInsightsGrab(image, QStringLiteral("insights-%1-%2-%3")
                                .arg(QString::fromLatin1(name))
                                .arg(width)
                                .arg(dark ? QStringLiteral("dark") : QStringLiteral("light")));
  }
};

}  // namespace orlune::insights_test
