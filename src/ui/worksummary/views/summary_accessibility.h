#pragma once

#include <QLabel>

namespace orlune {

// A card's title: a heading for screen readers.
class WorkSummaryHeading : public QLabel {
  Q_OBJECT

 public:
  using QLabel::QLabel;
};

// Gives the summary's painted views their roles for screen readers: the
// dial and the strip are charts, a headline figure is one text, a card's
// title a heading. Once per process; main thread.
void installSummaryAccessibility();

}  // namespace orlune
