#include "ui/diagnostics/views/report_text_label.h"

#include <QPainter>
#include <QTextLayout>
#include <cmath>

namespace orlune {

namespace {

QStringList reportLabelParagraphs(const QString& text) { return text.split(QLatin1Char('\n')); }

QTextOption reportLabelOption() {
  QTextOption option;
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  return option;
}

}  // namespace

ReportTextLabel::ReportTextLabel(QWidget* parent) : QWidget(parent) {
  QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Minimum);
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
}

void ReportTextLabel::setText(const QString& text) {
  if (text == text_) return;
  text_ = text;
  setAccessibleName(text);
  laidWidth_ = -1;
  updateGeometry();
  update();
}

void ReportTextLabel::setThemeFont(const ThemeFont& font) {
  font_ = font.font;
  lineStep_ = font.lineStep();
  naturalLineHeight_ = font.naturalLineHeight;
  ascent_ = font.ascent;
  laidWidth_ = -1;
  updateGeometry();
  update();
}

void ReportTextLabel::setColor(const QColor& color) {
  if (color == color_) return;
  color_ = color;
  update();
}

int ReportTextLabel::lineCountFor(int width) const {
  if (width == laidWidth_) return laidLines_;
  int count = 0;
  for (const QString& paragraph : reportLabelParagraphs(text_)) {
    QTextLayout layout(paragraph, font_);
    layout.setTextOption(reportLabelOption());
    layout.beginLayout();
    while (true) {
      QTextLine line = layout.createLine();
      if (!line.isValid()) break;
      line.setLineWidth(std::max(1, width));
      ++count;
    }
    layout.endLayout();
  }
  laidWidth_ = width;
  laidLines_ = count;
  return count;
}

int ReportTextLabel::heightOf(int lineCount) const {
  if (lineCount == 0) return 0;
  return static_cast<int>(std::ceil(naturalLineHeight_ + lineStep_ * (lineCount - 1)));
}

int ReportTextLabel::heightForWidth(int width) const { return heightOf(lineCountFor(width)); }

int ReportTextLabel::naturalWidth() const {
  // Measured as the lines are laid out, so a label given its natural width
  // never wraps.
  QTextOption option = reportLabelOption();
  option.setWrapMode(QTextOption::NoWrap);
  double widest = 0;
  for (const QString& paragraph : reportLabelParagraphs(text_)) {
    QTextLayout layout(paragraph, font_);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    if (line.isValid()) {
      line.setLineWidth(1e6);
      widest = std::max(widest, line.naturalTextWidth());
    }
    layout.endLayout();
  }
  return static_cast<int>(std::ceil(widest)) + 1;
}

QSize ReportTextLabel::sizeHint() const {
  const int width = naturalWidth();
  return {width, heightForWidth(width)};
}

QSize ReportTextLabel::minimumSizeHint() const { return {0, heightForWidth(std::max(1, width()))}; }

void ReportTextLabel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setPen(color_);
  double top = 0;
  for (const QString& paragraph : reportLabelParagraphs(text_)) {
    QTextLayout layout(paragraph, font_);
    layout.setTextOption(reportLabelOption());
    layout.beginLayout();
    while (true) {
      QTextLine line = layout.createLine();
      if (!line.isValid()) break;
      line.setLineWidth(std::max(1, width()));
      line.setPosition(QPointF(0, top));
      top += lineStep_;
    }
    layout.endLayout();
    layout.draw(&painter, QPointF(0, 0));
  }
}

}  // namespace orlune
