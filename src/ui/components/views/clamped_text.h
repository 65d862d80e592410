#pragma once

#include <QString>
#include <QWidget>

#include "ui/theme/typography.h"
#include "ui/theme/views/live_theme.h"

namespace orlune {

// Plain text that wraps to its width on at most `maxLines` lines, the last
// one ending in an ellipsis when the text needs more; it always takes the
// full height of its lines. It may be announced as a heading.
class ClampedText : public QWidget {
  Q_OBJECT

 public:
  ClampedText(LiveTheme& theme, TypographyVariant variant, TextRole role, int maxLines,
              QWidget* parent = nullptr);

  void setText(const QString& text);
  const QString& text() const { return text_; }
  void setHeading(bool heading) { heading_ = heading; }
  bool isHeading() const { return heading_; }

  // The lines shown at a width, the last one elided when needed.
  QStringList linesAt(int width) const;
  // The baseline of the first line, from the top.
  int firstBaseline() const;

  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  LiveTheme& theme_;
  TypographyVariant variant_;
  TextRole role_;
  int maxLines_;
  QString text_;
  bool heading_ = false;
};

// Gives every ClampedText marked as a heading the heading role for screen
// readers. The first ClampedText installs it; later calls do nothing.
void installClampedTextAccessibility();

}  // namespace orlune
