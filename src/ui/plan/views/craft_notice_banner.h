#pragma once

#include <QWidget>

#include "ui/plan/craft_readiness.h"

namespace orlune {

class LiveTheme;

// A notice over the week: its icon and its bold title run into the message,
// which wraps, on a rounded "SelectionFill" tint; read as one element.
class CraftNoticeBanner : public QWidget {
  Q_OBJECT

 public:
  CraftNoticeBanner(LiveTheme& theme, QWidget* parent = nullptr);
  void setPresentation(CraftNoticePresentation presentation);

  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString text() const;
  QRect textRect(int width, int height) const;

  LiveTheme& theme_;
  CraftNoticePresentation presentation_;
};

}  // namespace orlune
