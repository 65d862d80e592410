#pragma once

#include <QWidget>

#include "ui/theme/views/live_theme.h"

namespace orlune {

class ClampedText;

// A section's title line: the title at the leading edge (at most two
// lines, then an ellipsis; announced as a heading) and optional controls
// pushed to the trailing edge, at least 8 pixels from it, their first line
// on the title's first baseline.
class SectionHeader : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kSpacing = 8;

  SectionHeader(LiveTheme& theme, const QString& title, QWidget* trailing = nullptr,
                QWidget* parent = nullptr);

  ClampedText* title() const { return title_; }
  QWidget* trailing() const { return trailing_; }

 private:
  ClampedText* title_;
  QWidget* trailing_;
};

}  // namespace orlune
