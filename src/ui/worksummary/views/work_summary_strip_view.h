#pragma once

#include <QColor>
#include <QString>
#include <QWidget>
#include <vector>

namespace orlune {

// A bar 9 pixels tall showing how a whole splits: the segments side by
// side, 2 apart, on a track, clipped to a capsule. One chart for screen
// readers and one Tab stop, read by its text; neither without a text. Its
// focus ring lies outside the bar, so the card around it paints it.
class WorkSummaryStripView : public QWidget {
  Q_OBJECT

 public:
  struct Segment {
    QString id;
    double fraction = 0;
    QColor fill;
    bool operator==(const Segment&) const = default;
  };

  explicit WorkSummaryStripView(QWidget* parent = nullptr);

  void setStrip(std::vector<Segment> segments, QColor track, const QString& accessibilityText);
  const std::vector<Segment>& segments() const { return segments_; }
  // Whether the keyboard brought focus here (the ring shows).
  bool hasKeyboardFocus() const { return keyboardFocus_ && hasFocus(); }

  QSize sizeHint() const override { return QSize(200, 9); }
  QSize minimumSizeHint() const override { return QSize(0, 9); }

 Q_SIGNALS:
  void keyboardFocusChanged();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  std::vector<Segment> segments_;
  QColor track_;
  bool keyboardFocus_ = false;
};

}  // namespace orlune
