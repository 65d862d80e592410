#pragma once

#include <QImage>
#include <QStaticText>
#include <QWidget>
#include <memory>

#include "model/work/work_time_of_day_map.h"
#include "ui/theme/views/live_theme.h"
#include "ui/worksummary/work_summary_clock.h"

class QLabel;

namespace orlune {

// The 24-hour dial: the band of recorded time around the circle, its
// ticks and four hour labels, painted in one go. One chart for screen
// readers and one Tab stop, named with the total and the busiest hours
// (a ring shows keyboard focus). The painted dial is
// kept as a picture at the device's pixel ratio and drawn from it until the
// figures, the theme or the size change.
class WorkSummaryClockDial : public QWidget {
  Q_OBJECT

 public:
  WorkSummaryClockDial(LiveTheme& theme, const WorkSummaryPresentation::ClockHourLabeler& labeler, int side,
                       QWidget* parent = nullptr);
  void setMap(const WorkTimeOfDayMap& map, std::int64_t totalMs);
  const std::vector<WorkSummaryPresentation::ClockPoint>& points() const { return points_; }
  // Paints the dial into a painter whose origin is the dial's top left.
  void paintDial(QPainter& painter);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  void paintBand(QPainter& painter);
  void paintFace(QPainter& painter);
  void forgetPicture();
  void forgetPictures();

  LiveTheme& theme_;
  const WorkSummaryPresentation::ClockHourLabeler& labeler_;
  int side_;
  std::vector<WorkSummaryPresentation::ClockPoint> points_;
  std::vector<WorkSummaryPresentation::ClockCurveSample> curve_;
  QStaticText hourLabels_[4];
  QImage face_;     // disc, rim, ticks and labels: follows the theme
  QImage picture_;  // the band under the face: follows the figures too
  bool keyboardFocus_ = false;
};

// The dial with "Nothing recorded" under it when no hour has time and the
// note on time that cannot be placed by hour.
class WorkSummaryClockView : public QWidget {
  Q_OBJECT

 public:
  WorkSummaryClockView(LiveTheme& theme, int side, QWidget* parent = nullptr);
  ~WorkSummaryClockView() override;
  void setMap(const WorkTimeOfDayMap& map, std::int64_t totalMs);
  WorkSummaryClockDial* dial() const { return dial_; }
  QString caption() const;
  QString footnote() const;

  // As wide as the footnote may be (1.6 × the dial), never narrower than
  // the dial; as tall as its parts at that width.
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  LiveTheme& theme_;
  std::unique_ptr<WorkSummaryPresentation::ClockHourLabeler> labeler_;
  WorkSummaryClockDial* dial_;
  QLabel* caption_;
  QLabel* footnote_;
  int side_;
};

}  // namespace orlune
