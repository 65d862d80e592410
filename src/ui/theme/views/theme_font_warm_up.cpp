#include "ui/theme/views/theme_font_warm_up.h"

#include <QImage>
#include <QPainter>
#include <QString>
#include <QTimer>

#include "ui/theme/typography.h"
#include "ui/theme/views/live_theme.h"

namespace orlune {

namespace {

// What cards, clocks and captions mostly show: digits and clock marks,
// letters, punctuation, and the dashes, dots and quotes of the app's texts.
QString everydayText() {
  QString text;
  for (char16_t c = 0x20; c < 0x7f; ++c) text.append(QChar(c));
  text.append(QStringLiteral("\u2013\u2014\u00b7\u2026\u2019\u201c\u201d\u2009\u202f"));
  return text;
}

}  // namespace

ThemeFontWarmUp::ThemeFontWarmUp(LiveTheme& theme, QObject* parent) : QObject(parent), theme_(theme) {}

bool ThemeFontWarmUp::done() const { return warmed_ >= typography::kNamedVariants.size(); }

void ThemeFontWarmUp::start() {
  if (started_) return;
  started_ = true;
  QTimer::singleShot(0, this, [this] { warmNext(); });
}

void ThemeFontWarmUp::warmNext() {
  if (done()) return;
  const ThemeFont& font = theme_.font(typography::kNamedVariants[warmed_].variant);
  ++warmed_;
  // Drawn where nothing shows: shaping loads the glyphs' metrics, drawing
  // their pictures, both kept by the font engine for every later paint.
  static const QString text = everydayText();
  QImage scratch(4, 4, QImage::Format_ARGB32_Premultiplied);
  scratch.fill(Qt::transparent);
  {
    QPainter painter(&scratch);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(font.font);
    painter.drawText(QPointF(0, font.ascent), text);
  }
  if (!done()) QTimer::singleShot(0, this, [this] { warmNext(); });
}

}  // namespace orlune
