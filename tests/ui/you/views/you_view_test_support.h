#pragma once

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QImage>
#include <cstdlib>
#include <string>
#include <vector>

#include "testing/qt_test_application.h"
#include "ui/theme/views/live_theme.h"
#include "ui/you/you_page_session.h"

namespace orlune::you_test {

// A store whose results arrive when the test says.
class FakeYouStore : public YouPageStore {
 public:
  const YouLoadState& loadState() const override { return state; }
  bool isObserving() const override { return observing; }
  std::string todayDayKey() const override { return "2026-09-06"; }
  void setBoundaryDay(std::string day) override { boundary = std::move(day); }
  void startObservation() override {
    ++starts;
    observing = true;
    state = YouLoadState{YouLoadState::Loading{}};
    if (onChange) onChange();
  }
  void stopObservation() override { observing = false; }
  void recordEngagement(const YouEngagementEvent& event) override { events.push_back(event); }
  void deliver(YouLoadState next) {
    state = std::move(next);
    if (onChange) onChange();
  }

  YouLoadState state;
  bool observing = false;
  std::string boundary;
  int starts = 0;
  std::vector<YouEngagementEvent> events;
  std::function<void()> onChange;
};

inline void setYouTestAppearance(LiveTheme& theme, bool dark, double textScale = 1.0) {
  theme.setStoredTheme(dark ? AppearanceTheme::dark : AppearanceTheme::light);
  DesktopAppearance desktop;
  desktop.textScale = textScale;
  theme.setDesktopAppearance(desktop);
}

// Writes a picture to $ORLUNE_GRAB_DIR (when set) for a person to look at.
inline void keepYouGrab(const QImage& image, const QString& name) {
  const char* folder = std::getenv("ORLUNE_GRAB_DIR");
  if (folder == nullptr || *folder == '\0') return;
  QDir().mkpath(QString::fromLocal8Bit(folder));
  image.save(QDir(QString::fromLocal8Bit(folder)).filePath(name + QStringLiteral(".png")));
}

// Every accessible element under a widget, depth first: role and name.
struct YouAccessibleNode {
  QAccessible::Role role;
  QString name;
  bool invisible;
};
inline void collectAccessible(QAccessibleInterface* node, std::vector<YouAccessibleNode>& out) {
  if (node == nullptr) return;
  out.push_back({node->role(), node->text(QAccessible::Name), node->state().invisible != 0});
  for (int i = 0; i < node->childCount(); ++i) collectAccessible(node->child(i), out);
}
inline std::vector<YouAccessibleNode> accessibleTree(QWidget* root) {
  std::vector<YouAccessibleNode> out;
  collectAccessible(QAccessible::queryAccessibleInterface(root), out);
  return out;
}

// The elements on screen that take focus and have no name, as a screen
// reader walking the tree finds them: "role class" each.
inline void collectUnnamedFocusable(QAccessibleInterface* node, std::vector<std::string>& out) {
  if (node == nullptr || node->state().invisible) return;
  if (node->state().focusable && node->text(QAccessible::Name).trimmed().isEmpty()) {
    QObject* object = node->object();
    out.push_back(std::to_string(static_cast<int>(node->role())) + " " +
                  (object != nullptr ? object->metaObject()->className() : "(no object)"));
  }
  for (int i = 0; i < node->childCount(); ++i) collectUnnamedFocusable(node->child(i), out);
}
inline std::vector<std::string> unnamedFocusable(QWidget* root) {
  std::vector<std::string> out;
  collectUnnamedFocusable(QAccessible::queryAccessibleInterface(root), out);
  return out;
}

}  // namespace orlune::you_test
