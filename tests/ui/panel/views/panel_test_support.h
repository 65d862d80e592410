#pragma once

#include <QApplication>
#include <QDir>
#include <QImage>
#include <cstdlib>
#include <string>
#include <vector>

#include "testing/qt_test_application.h"
#include "ui/panel/today_panel_presentation.h"
#include "ui/theme/views/live_theme.h"

namespace orlune::panel_test {

constexpr std::int64_t kPanelTestMonday = 1'736'121'600'000;  // 2025-01-06 00:00 UTC
constexpr std::int64_t kPanelTestHour = 3'600'000;
constexpr std::int64_t kPanelTestMinute = 60'000;

// A Monday of real-looking work up to `now`: two streams, a document, a
// site, a meeting with attendees and personal music.
inline TodayPanelPresentation::Inputs panelTestDay(std::int64_t now, bool withWork = true) {
  TodayPanelPresentation::Inputs inputs;
  inputs.snapshot.day = "2025-01-06";
  inputs.snapshot.now = now;
  for (auto day : {ISOWeekday::monday, ISOWeekday::tuesday, ISOWeekday::wednesday, ISOWeekday::thursday,
                   ISOWeekday::friday})
    inputs.snapshot.config.workingHours[day] = WorkingTimeRange{9 * 60, 17 * 60};
  inputs.locale = "en_US";
  inputs.hasLoaded = true;
  inputs.hasAnyStream = true;
  inputs.rest = TodayRestOfDay::upcoming(
      {"Design review", now + 40 * kPanelTestMinute, now + 100 * kPanelTestMinute}, std::nullopt);
  StreamSummary payments;
  payments.id = 1;
  payments.anchorKey = "repo:payments";
  payments.name = "Payments API";
  StreamSummary onboarding;
  onboarding.id = 2;
  onboarding.anchorKey = "repo:onboarding";
  onboarding.name = "Onboarding flow";
  inputs.streams = {payments, onboarding};
  if (!withWork) return inputs;
  struct Piece {
    std::int64_t minutes;
    std::optional<std::int64_t> stream;
    const char* app;
    std::optional<std::int64_t> thing;
    const char* title;
    const char* category;
    WorkClass workClass;
  };
  const Piece pieces[] = {
      {50, 1, "Xcode", 11, "PaymentsService.swift", "Development", WorkClass::work},
      {25, 1, "Terminal", std::nullopt, nullptr, "Development", WorkClass::work},
      {30, 2, "Figma", 21, "Onboarding screens", "Design", WorkClass::work},
      {20, std::nullopt, "Safari", 31, "Quarterly planning doc", "Documentation", WorkClass::work},
      {10, std::nullopt, "Music", std::nullopt, nullptr, "Music", WorkClass::personal},
      {35, 1, "Xcode", 11, "PaymentsService.swift", "Development", WorkClass::work},
  };
  std::int64_t t = now - 4 * kPanelTestHour;
  for (const auto& piece : pieces) {
    DaySnapshot::Segment s;
    s.start = t;
    s.end = t + piece.minutes * kPanelTestMinute;
    s.appName = piece.app;
    s.bundleID = std::string("org.") + piece.app;
    s.category = piece.category;
    s.workClass = piece.workClass;
    s.streamID = piece.stream;
    s.thingID = piece.thing;
    if (piece.thing) {
      s.thingKind = EntityResolver::ThingKind::document;
      s.title = piece.title;
      s.resource = {DaySnapshot::ResourceRef::Kind::document, std::string("/docs/") + piece.title};
    }
    inputs.snapshot.segments.push_back(s);
    t = s.end;
  }
  inputs.snapshot.meetings.push_back({t + 2 * kPanelTestMinute,
                                      t + 32 * kPanelTestMinute,
                                      std::string("Standup"),
                                      {"Ana Ruiz", "Ben Ode", "Cy Hale"},
                                      WorkClass::work});
  return inputs;
}

inline void setPanelTestAppearance(LiveTheme& theme, bool dark, bool increasedContrast) {
  theme.setStoredTheme(dark ? AppearanceTheme::dark : AppearanceTheme::light);
  DesktopAppearance desktop;
  desktop.increasedContrast = increasedContrast;
  theme.setDesktopAppearance(desktop);
}

// Writes a picture to $ORLUNE_GRAB_DIR (when set) for a person to look at.
inline void keepPanelGrab(const QImage& image, const QString& name) {
  const char* folder = std::getenv("ORLUNE_GRAB_DIR");
  if (folder == nullptr || *folder == '\0') return;
  QDir().mkpath(QString::fromLocal8Bit(folder));
  image.save(QDir(QString::fromLocal8Bit(folder)).filePath(name + QStringLiteral(".png")));
}

}  // namespace orlune::panel_test
