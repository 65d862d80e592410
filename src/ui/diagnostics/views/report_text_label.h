#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <QWidget>

#include "ui/theme/views/qt_theme.h"

namespace orlune {

// A text in one of the theme's variants, wrapped to the width it is given
// and as tall as its lines: the variant's line spacing between lines, no
// line ever cut. The text is always plain, never read as markup.
class ReportTextLabel : public QWidget {
  Q_OBJECT

 public:
  explicit ReportTextLabel(QWidget* parent = nullptr);

  void setText(const QString& text);
  const QString& text() const { return text_; }
  void setThemeFont(const ThemeFont& font);
  void setColor(const QColor& color);

  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  int lineCountFor(int width) const;
  int heightOf(int lineCount) const;
  int naturalWidth() const;

  QString text_;
  QFont font_;
  double lineStep_ = 19;
  double naturalLineHeight_ = 15;
  double ascent_ = 12;
  QColor color_;
  mutable int laidWidth_ = -1;
  mutable int laidLines_ = 0;
};

}  // namespace orlune
