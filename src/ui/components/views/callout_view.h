#pragma once

#include <QWidget>

#include "ui/components/callout_color.h"
#include "ui/theme/icon_glyph.h"
#include "ui/theme/views/live_theme.h"

class QLabel;

namespace orlune {

// A tinted notice card: a round badge with the icon, the message beside it
// (wrapped, never cut) and, under it, optional actions; a thin bar in the
// accent colour runs down the leading edge. As wide as its message needs,
// up to the width it is given.
class CalloutView : public QWidget {
  Q_OBJECT

 public:
  // `actions` may be null: then nothing, and no gap, follows the message.
  CalloutView(LiveTheme& theme, CalloutColor color, IconGlyph icon, const QString& message,
              QWidget* actions = nullptr, QWidget* parent = nullptr);

  QLabel* message() const { return message_; }
  QRect badgeRect() const;

  // As wide as the message on one line (or the actions), so a short
  // message gives a narrow card; a narrower width wraps the message.
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void applyColours();

  LiveTheme& theme_;
  CalloutColor color_;
  IconGlyph icon_;
  QWidget* badge_;
  QLabel* message_;
  QWidget* actions_;
};

}  // namespace orlune
