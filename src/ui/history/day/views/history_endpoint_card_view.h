#pragma once

#include <QPixmap>
#include <QString>
#include <QWidget>
#include <cstdint>

namespace orlune {

class LiveTheme;

// The picture card that opens or closes a finished chronology: a painted
// sky (morning for the start, night for the end) with the clock time over
// it, 128 pixels high. One accessibility element: "Day started at 9:03 AM".
class HistoryEndpointCardView : public QWidget {
  Q_OBJECT

 public:
  enum class Sky { morning, night };

  HistoryEndpointCardView(LiveTheme& theme, Sky sky, QWidget* parent = nullptr);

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
};

}  // namespace orlune
