#include "ui/you/views/you_text_block.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

namespace orlune {

namespace {

constexpr double kLeadGap = 8;
constexpr double kBarWidth = 2;

// Painted widgets of the page: a text block is a heading or static text
// named by what it says, unless given a role in the property
// "youAccessibleRole"; the others carry their role in that property and
// their name in accessibleName.
class YouPaintedAccessible : public QAccessibleWidget {
 public:
  YouPaintedAccessible(QWidget* widget, QAccessible::Role role) : QAccessibleWidget(widget, role) {}

  QString text(QAccessible::Text kind) const override {
    if (kind == QAccessible::Name) {
      if (auto* block = qobject_cast<YouTextBlock*>(widget())) {
        return block->isDecorative() ? QString() : block->spokenText();
      }
      return widget()->accessibleName();
    }
    // A control's state in words, such as whether its card is shown.
    if (kind == QAccessible::Value) return widget()->property("youAccessibleValue").toString();
    return QAccessibleWidget::text(kind);
  }

  // A widget may be given its role later, such as a row of a list.
  QAccessible::Role role() const override {
    const QVariant role = widget()->property("youAccessibleRole");
    return role.isValid() ? static_cast<QAccessible::Role>(role.toInt()) : QAccessibleWidget::role();
  }

  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    if (auto* block = qobject_cast<YouTextBlock*>(widget()); block && block->isDecorative())
      s.invisible = true;
    return s;
  }
};

QAccessibleInterface* youAccessibleFactory(const QString& className, QObject* object) {
  if (object == nullptr || !object->isWidgetType()) return nullptr;
  auto* widget = static_cast<QWidget*>(object);
  if (className == QLatin1String("orlune::YouTextBlock")) {
    auto* block = static_cast<YouTextBlock*>(widget);
    return new YouPaintedAccessible(widget,
                                    block->isHeading() ? QAccessible::Heading : QAccessible::StaticText);
  }
  const QVariant role = object->property("youAccessibleRole");
  if (className.startsWith(QLatin1String("orlune::You")) && role.isValid())
    return new YouPaintedAccessible(widget, static_cast<QAccessible::Role>(role.toInt()));
  return nullptr;
}

}  // namespace

void installYouAccessibility() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  QAccessible::installFactory(youAccessibleFactory);
}

YouTextBlock::YouTextBlock(LiveTheme& theme, TypographyVariant variant, TextRole role, QWidget* parent)
    : QWidget(parent), theme_(theme), variant_(variant), role_(role) {
  installYouAccessibility();
  QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Minimum);
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
  connect(&theme_, &LiveTheme::changed, this, [this] {
    itemsValid_ = false;
    updateGeometry();
    update();
  });
}

void YouTextBlock::setText(const QString& text) { setRuns({{YouMarkedRun::Kind::text, text.toStdString()}}); }

void YouTextBlock::setRuns(std::vector<YouMarkedRun> runs) {
  runs_ = std::move(runs);
  itemsValid_ = false;
  updateGeometry();
  update();
}

void YouTextBlock::setSpokenText(const QString& spoken) { spoken_ = spoken; }

void YouTextBlock::setLead(Lead lead) {
  lead_ = lead;
  updateGeometry();
  update();
}

QString YouTextBlock::plainText() const {
  QString text;
  for (const auto& run : runs_) {
    if (run.kind == YouMarkedRun::Kind::text) text += QString::fromStdString(run.text);
  }
  return text;
}

QString YouTextBlock::spokenText() const { return spoken_.isEmpty() ? plainText() : spoken_; }

double YouTextBlock::leadWidth() const {
  switch (lead_) {
    case Lead::none:
      return 0;
    case Lead::bullet:
      return QFontMetricsF(theme_.font(variant_).font).horizontalAdvance(QStringLiteral("\u2022")) + kLeadGap;
    case Lead::bar:
      return kBarWidth + kLeadGap;
  }
  return 0;
}

void YouTextBlock::rebuildItems() const {
  if (itemsValid_) return;
  itemsValid_ = true;
  items_.clear();
  const ThemeFont& font = theme_.font(variant_);
  const QFontMetricsF metrics(font.font);
  const double iconSide = std::round(font.scaledSize * 0.9);
  for (const auto& run : runs_) {
    if (run.kind == YouMarkedRun::Kind::icon) {
      items_.push_back({QString(), true, youEntryPointGlyph(run.entryPoint), false, iconSide});
      continue;
    }
    // Lines break only at plain spaces and newlines; a thin space keeps a
    // tool's icons with its name.
    const QString text = QString::fromStdString(run.text);
    QString word;
    auto flush = [&] {
      if (word.isEmpty()) return;
      items_.push_back({word, false, IconGlyph::globe, false, metrics.horizontalAdvance(word)});
      word.clear();
    };
    for (const QChar c : text) {
      if (c == QLatin1Char(' ') || c == QLatin1Char('\n')) {
        flush();
        items_.push_back({QStringLiteral(" "), false, IconGlyph::globe, true,
                          metrics.horizontalAdvance(QLatin1Char(' '))});
      } else {
        word += c;
      }
    }
    flush();
  }
}

std::vector<YouTextBlock::Placed> YouTextBlock::place(double width, int* lines) const {
  rebuildItems();
  std::vector<Placed> placed;
  const double start = leadWidth();
  double x = start;
  int line = 0;
  std::size_t i = 0;
  while (i < items_.size()) {
    if (items_[i].space) {
      if (x > start) {
        placed.push_back({&items_[i], x, line});
        x += items_[i].width;
      }
      ++i;
      continue;
    }
    // The group of items up to the next space goes on one line.
    std::size_t end = i;
    double groupWidth = 0;
    while (end < items_.size() && !items_[end].space) groupWidth += items_[end++].width;
    if (x > start && x + groupWidth > width) {
      while (!placed.empty() && placed.back().item->space && placed.back().line == line) placed.pop_back();
      ++line;
      x = start;
    }
    for (; i < end; ++i) {
      placed.push_back({&items_[i], x, line});
      x += items_[i].width;
    }
  }
  *lines = items_.empty() ? 1 : line + 1;
  return placed;
}

double YouTextBlock::naturalWidth() const {
  rebuildItems();
  double width = leadWidth();
  for (const auto& item : items_) width += item.width;
  return width;
}

int YouTextBlock::heightForWidth(int width) const {
  int lines = 1;
  place(width, &lines);
  return static_cast<int>(std::ceil(lines * theme_.font(variant_).lineStep()));
}

QSize YouTextBlock::sizeHint() const {
  const int width = static_cast<int>(std::ceil(std::min(naturalWidth(), 680.0)));
  return {width, heightForWidth(width)};
}

QSize YouTextBlock::minimumSizeHint() const { return {0, heightForWidth(std::max(width(), 1))}; }

void YouTextBlock::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const ThemeFont& font = theme_.font(variant_);
  const bool contrast = theme_.desktop().increasedContrast;
  const QColor ink = theme_.color(textRoleColor(role_, contrast));
  const QColor muted = theme_.color(ColorRef{ThemeColor::mutedInk, 1.0});
  const double step = font.lineStep();
  const double top = font.lineSpacing / 2;
  painter.setFont(font.font);
  if (lead_ == Lead::bullet) {
    painter.setPen(theme_.color(textRoleColor(TextRole::tertiary, contrast)));
    painter.drawText(QPointF(0, top + font.ascent), QStringLiteral("\u2022"));
  } else if (lead_ == Lead::bar) {
    painter.fillRect(QRectF(0, 0, kBarWidth, height()),
                     theme_.color(ColorRef{ThemeColor::selectionFill, 1.0}));
  }
  int lines = 1;
  painter.setPen(ink);
  for (const auto& placed : place(width(), &lines)) {
    const double baseline = placed.line * step + top + font.ascent;
    if (placed.item->icon) {
      const int side = static_cast<int>(placed.item->width);
      const QPixmap& icon = theme_.qt().icon(placed.item->glyph, muted, side, devicePixelRatioF());
      painter.drawPixmap(QPointF(placed.x, baseline - font.capHeight / 2 - side / 2.0), icon);
    } else if (!placed.item->space) {
      painter.drawText(QPointF(placed.x, baseline), placed.item->text);
    }
  }
}

}  // namespace orlune
