#include "ui/plan/views/craft_view_parts.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

#include "ui/components/views/pointing_hand_cursor.h"
#include "ui/components/views/theme_button.h"
#include "ui/theme/theme_tokens.h"

namespace orlune {

namespace {

// Return activates the button as Space does.
class CraftReturnButton : public ThemeButton {
 public:
  using ThemeButton::ThemeButton;

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && isEnabled()) {
      click();
      return;
    }
    ThemeButton::keyPressEvent(event);
  }
};

}  // namespace

QColor craftStatusColor(LiveTheme& theme, const std::string& name) {
  if (name == "Yellow") return theme.color(theme::yellow);
  if (name == "Green") return theme.color(theme::green);
  if (name == "Red") return theme.color(theme::red);
  return theme.color(theme::mutedInk);
}

QLabel* craftLabel(LiveTheme& theme, const TypographyVariant& variant, QWidget* parent) {
  auto* label = new QLabel(parent);
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(true);
  label->setFont(theme.font(variant).font);
  return label;
}

void craftSetLabelColor(QLabel* label, const QColor& color) {
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, color);
  label->setPalette(palette);
}

namespace {
constexpr int kCraftSymbolSpacing = 6;  // between the icon and the text
}  // namespace

CraftSymbolLabel::CraftSymbolLabel(LiveTheme& theme, const TypographyVariant& variant, IconGlyph glyph,
                                   QWidget* parent)
    : QLabel(parent), theme_(theme), variant_(variant), glyph_(glyph) {
  setTextFormat(Qt::PlainText);
  setWordWrap(true);
  setFont(theme_.font(variant_).font);
  setContentsMargins(glyphSide() + kCraftSymbolSpacing, 0, 0, 0);
}

void CraftSymbolLabel::setGlyphTint(std::optional<QColor> tint) {
  tint_ = std::move(tint);
  update();
}

int CraftSymbolLabel::glyphSide() const {
  return static_cast<int>(std::lround(theme_.font(variant_).scaledSize));
}

void CraftSymbolLabel::paintEvent(QPaintEvent* event) {
  QLabel::paintEvent(event);
  QPainter painter(this);
  const int side = glyphSide();
  const ThemeFont& font = theme_.font(variant_);
  const double lineHeight = std::max<double>(QFontMetricsF(font.font).height(), side);
  const double top = contentsRect().top() + (lineHeight - side) / 2;
  const QColor ink = tint_.value_or(palette().color(QPalette::WindowText));
  painter.drawPixmap(QPointF(0, top), theme_.qt().icon(glyph_, ink, side, devicePixelRatioF()));
}

QPushButton* craftButton(LiveTheme& theme, const QString& text, QWidget* parent) {
  return new CraftReturnButton(theme, text, ThemeButton::Style::bordered, parent);
}

QString craftControlText(const LocalizedString& text, const Localizer& localizer) {
  return QString::fromStdString(localizer.text(text));
}

void craftMakeProminent(QPushButton* button, LiveTheme& theme) {
  if (auto* themed = qobject_cast<ThemeButton*>(button)) {
    themed->setButtonStyle(ThemeButton::Style::prominent);
    return;
  }
  QPalette palette = button->palette();
  palette.setColor(QPalette::Button, theme.tint());
  palette.setColor(QPalette::ButtonText, readableInkOn(theme.tint()));
  button->setPalette(palette);
}

void craftPaintCard(QPainter& painter, const QRectF& rect, LiveTheme& theme) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  QPainterPath path;
  const QRectF inner = rect.adjusted(0.25, 0.25, -0.25, -0.25);
  path.addRoundedRect(inner, 16, 16);
  painter.fillPath(path, theme.color(theme::glassCardFill));
  painter.setPen(QPen(theme.color(theme::glassHairline), 0.5));
  painter.drawPath(path);
  painter.restore();
}

}  // namespace orlune
