#pragma once

#include <QAbstractButton>

#include "ui/components/views/kept_picture.h"

namespace orlune {

class LiveTheme;

// The chrome every card of the insight gutter shares: 184 wide, 10 of
// padding around its content, a rounded fill that lights up while hovered or
// focused and a border that turns to the selection colour with keyboard
// focus. Clicks and Return activate it (Return once per press, any modifier
// but Caps Lock passes the key on); Space is swallowed. Once in, a card
// keeps its picture from one paint to the next (in the application's
// picture cache) until its content, look, size, hover or focus changes.
class HistoryGutterCardView : public QAbstractButton {
  Q_OBJECT

 public:
  static constexpr int kWidth = 184;
  static constexpr int kPadding = 10;
  static constexpr int kContentWidth = kWidth - 2 * kPadding;
  static constexpr double kCornerRadius = 14;

  explicit HistoryGutterCardView(LiveTheme& theme, QWidget* parent = nullptr);
  ~HistoryGutterCardView() override;

  bool isHovered() const { return hovered_; }
  QSize sizeHint() const override;
  // How far the card has come in as it enters (0 to 1): it paints at that
  // opacity, growing from 98 % of its size about its top edge.
  void setPresence(double presence);
  double presence() const { return presence_; }

 Q_SIGNALS:
  // The card was activated; `fromKeyboard` for Return.
  void activated(bool fromKeyboard);
  void hoverChanged(bool hovered);

 protected:
  LiveTheme& theme() const { return theme_; }
  // The content's height for the content width, and its painting at (0, 0)
  // of a content box kContentWidth wide.
  virtual int contentHeight() const = 0;
  virtual void paintContent(QPainter& painter) = 0;
  // Recomputes the card's height after its content changed.
  void contentChanged();

  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  void setHovered(bool hovered);
  void paintCard(QPainter& painter);
  void forgetPicture();

  LiveTheme& theme_;
  bool hovered_ = false;
  double presence_ = 1;
  // The card's last picture and what it was painted for.
  KeptPicture picture_;
};

}  // namespace orlune
