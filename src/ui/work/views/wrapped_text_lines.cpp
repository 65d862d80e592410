#include "ui/work/views/wrapped_text_lines.h"

#include <QFontMetricsF>
#include <QTextLayout>
#include <algorithm>

namespace orlune {

QStringList wrappedTextLines(const QString& source, const QFont& font, double width, int maxLines) {
  QStringList lines;
  QString text = source;
  text.replace(QLatin1Char('\n'), QLatin1Char(' '));
  if (text.isEmpty()) return lines;
  QTextLayout layout(text, font);
  QTextOption option;
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  layout.setTextOption(option);
  layout.beginLayout();
  while (true) {
    QTextLine line = layout.createLine();
    if (!line.isValid()) break;
    line.setLineWidth(std::max(width, 1.0));
    if (maxLines > 0 && lines.size() + 1 == maxLines) {
      lines.push_back(QFontMetricsF(font).elidedText(text.mid(line.textStart()).simplified(), Qt::ElideRight,
                                                     std::max(width, 1.0)));
      break;
    }
    lines.push_back(text.mid(line.textStart(), line.textLength()).trimmed());
  }
  layout.endLayout();
  return lines;
}

}  // namespace orlune
