#include "ui/you/views/you_word_layouts.h"

#include <QTextOption>
#include <algorithm>

namespace orlune {

std::unique_ptr<QTextLayout> youLaidOutWords(const QString& text, const QFont& font, double lineWidth) {
  auto layout = std::make_unique<QTextLayout>(text, font);
  QTextOption option;
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  option.setFlags(QTextOption::IncludeTrailingSpaces);
  layout->setTextOption(option);
  layout->setCacheEnabled(true);
  layout->beginLayout();
  double y = 0;
  for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
    line.setLineWidth(lineWidth);
    line.setPosition(QPointF(0, y));
    y += line.height();
  }
  layout->endLayout();
  return layout;
}

const QTextLayout& YouWordLayouts::oneLine(const QString& text, const QFont& font) {
  auto same = std::find_if(fonts_.begin(), fonts_.end(),
                           [&font](const FontWords& words) { return words.font == font; });
  if (same == fonts_.end()) same = fonts_.insert(fonts_.end(), FontWords{font, {}});
  auto& layout = same->words[text];
  if (!layout) layout = youLaidOutWords(text, font, 1e7);
  return *layout;
}

int YouWordLayouts::count() const {
  int n = 0;
  for (const auto& words : fonts_) n += static_cast<int>(words.words.size());
  return n;
}

}  // namespace orlune
