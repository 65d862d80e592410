#include "ui/history/chronology/history_thread_wave.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace orlune {

namespace {

constexpr double kAmplitude = 3;
constexpr double kWavelength = 24;
constexpr double kStep = 2;

double waveX(double axis, double y) {
  return axis + kAmplitude * std::sin(2 * std::numbers::pi * y / kWavelength);
}

}  // namespace

std::vector<PointF> historyThreadWavePoints(const RectF& rect, std::optional<PointF> live) {
  if (!(rect.width > 0) || !(rect.height > 0)) return {};
  const double axis = rect.x + std::min(std::max(rect.width, 0.0), kHistoryThreadWaveAxis);
  double endY = std::max(rect.height, 0.0);
  if (live) endY = std::min(endY, std::max(live->y, 0.0));
  if (!(endY > 0)) return {};

  std::vector<PointF> points;
  points.reserve(static_cast<std::size_t>(endY / kStep) + 2);
  points.push_back({axis, 0});
  for (double y = kStep; y < endY; y += kStep) points.push_back({waveX(axis, y), y});
  points.push_back({live ? live->x : waveX(axis, endY), endY});
  return points;
}

}  // namespace orlune
