#include "ui/components/views/clamped_text.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>
#include <cmath>

namespace orlune {

namespace {

class ClampedTextAccessible : public QAccessibleWidget {
 public:
  explicit ClampedTextAccessible(ClampedText* widget)
      : QAccessibleWidget(widget, widget->isHeading() ? QAccessible::Heading : QAccessible::StaticText) {}

  QString text(QAccessible::Text kind) const override {
    if (kind == QAccessible::Name) {
      const QString name = widget()->accessibleName();
      return name.isEmpty() ? static_cast<ClampedText*>(widget())->text() : name;
    }
    return QAccessibleWidget::text(kind);
  }
};

QAccessibleInterface* clampedTextAccessibleFactory(const QString& className, QObject* object) {
  if (className == QLatin1String("orlune::ClampedText") && object != nullptr && object->isWidgetType())
    return new ClampedTextAccessible(static_cast<ClampedText*>(object));
  return nullptr;
}

}  // namespace

void installClampedTextAccessibility() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  QAccessible::installFactory(clampedTextAccessibleFactory);
}

ClampedText::ClampedText(LiveTheme& theme, TypographyVariant variant, TextRole role, int maxLines,
                         QWidget* parent)
    : QWidget(parent), theme_(theme), variant_(variant), role_(role), maxLines_(std::max(maxLines, 1)) {
  installClampedTextAccessibility();
  QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Minimum);
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
  connect(&theme_, &LiveTheme::changed, this, [this] {
    updateGeometry();
    update();
  });
}

void ClampedText::setText(const QString& text) {
  if (text == text_) return;
  text_ = text;
  if (QAccessible::isActive()) {
    QAccessibleEvent event(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&event);
  }
  updateGeometry();
  update();
}

QStringList ClampedText::linesAt(int width) const {
  QStringList lines;
  if (text_.isEmpty()) return lines;
  const QFont& font = theme_.font(variant_).font;
  QTextLayout layout(text_, font);
  QTextOption option;
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  layout.setTextOption(option);
  layout.beginLayout();
  while (true) {
    QTextLine line = layout.createLine();
    if (!line.isValid()) break;
    line.setLineWidth(std::max(width, 1));
    if (lines.size() + 1 == maxLines_) {
      // The last line allowed takes the rest of the text, elided.
      const QString rest = text_.mid(line.textStart());
      lines.push_back(QFontMetricsF(font).elidedText(rest.simplified(), Qt::ElideRight, std::max(width, 1)));
      break;
    }
    lines.push_back(text_.mid(line.textStart(), line.textLength()).trimmed());
  }
  layout.endLayout();
  return lines;
}

int ClampedText::firstBaseline() const {
  const ThemeFont& font = theme_.font(variant_);
  return static_cast<int>(std::round(font.lineSpacing / 2 + font.ascent));
}

int ClampedText::heightForWidth(int width) const {
  const ThemeFont& font = theme_.font(variant_);
  const auto count = std::max<qsizetype>(linesAt(width).size(), 1);
  return static_cast<int>(std::ceil(static_cast<double>(count) * font.lineStep()));
}

QSize ClampedText::sizeHint() const {
  const QFontMetricsF metrics(theme_.font(variant_).font);
  const int width = static_cast<int>(std::ceil(metrics.horizontalAdvance(text_)));
  return {width, heightForWidth(width)};
}

QSize ClampedText::minimumSizeHint() const {
  const ThemeFont& font = theme_.font(variant_);
  return {0, static_cast<int>(std::ceil(font.lineStep()))};
}

void ClampedText::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::TextAntialiasing);
  const ThemeFont& font = theme_.font(variant_);
  painter.setFont(font.font);
  painter.setPen(theme_.color(textRoleColor(role_, theme_.appearance().increasedContrast)));
  double baseline = font.lineSpacing / 2 + font.ascent;
  for (const QString& line : linesAt(width())) {
    painter.drawText(QPointF(0, baseline), line);
    baseline += font.lineStep();
  }
}

}  // namespace orlune
