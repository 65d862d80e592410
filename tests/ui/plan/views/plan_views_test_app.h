// What the plan page's widget tests share: the one QApplication of the test
// binary and the keeping of grabs (into ORLUNE_GRAB_DIR when set).
#pragma once

#include <QApplication>
#include <QDir>
#include <QString>
#include <QWidget>
#include <cstdlib>

namespace orlune::plan_views_test {

// The running QApplication, made on first use.
inline QApplication& planViewsApp() {
  if (auto* running = qobject_cast<QApplication*>(QCoreApplication::instance())) return *running;
  static int argc = 1;
  static char name[] = "ui_plan_views_tests";
  static char* argv[] = {name, nullptr};
  static auto* app = new QApplication(argc, argv);
  return *app;
}

// Saves a grab of `widget` as <name>.png into ORLUNE_GRAB_DIR when it is set.
inline void keepPlanGrab(QWidget& widget, const QString& name) {
  const char* folder = std::getenv("ORLUNE_GRAB_DIR");
  if (folder == nullptr || *folder == '\0') return;
  QDir().mkpath(QString::fromLocal8Bit(folder));
  widget.grab().save(QDir(QString::fromLocal8Bit(folder)).filePath(name + QStringLiteral(".png")));
}

}  // namespace orlune::plan_views_test
