#pragma once

#include <QPixmap>
#include <QString>
#include <QWidget>
#include <cstdint>

#include "ui/history/chronology/history_endpoint_sky.h"

namespace orlune {

class LiveTheme;

// The picture card that opens or closes a finished chronology: a painted
// sky of the hour its clock reads (history_endpoint_sky.h), in the colours
// of the appearance (a dark page gets a dimmed sky and no bright sun), with
// the clock time over it, 128 pixels high. One accessibility element: "Day
// started at 9:03 AM".
class HistoryEndpointCardView : public QWidget {
  Q_OBJECT

 public:
  using Sky = HistoryEndpointSky;

  HistoryEndpointCardView(LiveTheme& theme, Sky sky, QWidget* parent = nullptr);
  void setSky(Sky sky);

  // The instant's clock text ("9:03 AM") and the words spoken before it.
  void setTime(const QString& clockText, const QString& spokenLabel);

  Sky sky() const { return sky_; }
  const QString& clockText() const { return clock_; }

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  const QPixmap& skyPicture(const QSize& size, double devicePixelRatio);

  LiveTheme& theme_;
  Sky sky_;
  QString clock_;
  QPixmap skyCache_;
  bool skyCacheDark_ = false;
};

}  // namespace orlune
