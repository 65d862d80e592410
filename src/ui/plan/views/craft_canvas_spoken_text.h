#pragma once

#include <QWidget>

namespace orlune {

// A text the canvas paints itself, made known to a screen reader as static
// text over the place where it is painted. It paints nothing and takes no
// clicks or focus.
class CraftCanvasSpokenText : public QWidget {
  Q_OBJECT

 public:
  CraftCanvasSpokenText(const QString& text, QWidget* parent);
};

}  // namespace orlune
