#include "ui/you/views/you_summary_card_view.h"

#include <QAccessible>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <cmath>

#include "ui/you/views/you_qt_text.h"
#include "ui/you/views/you_text_block.h"

namespace orlune {

namespace {

constexpr double kBlockLineSpacing = 4;
constexpr double kColumnGap = 12;
constexpr double kTableRowGap = 2;
constexpr double kTableInset = 8;
constexpr TypographyVariant kValue = typography::bodyStrong;

// A hairline between the card's parts.
class YouHairline : public QWidget {
 public:
  explicit YouHairline(LiveTheme& theme, QWidget* parent = nullptr) : QWidget(parent), theme_(theme) {
    setFixedHeight(1);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter(this).fillRect(rect(), theme_.color(ColorRef{ThemeColor::hairline, 1.0}));
  }

 private:
  LiveTheme& theme_;
};

}  // namespace

YouSummaryBlock::YouSummaryBlock(LiveTheme& theme, QString title, std::vector<Line> lines,
                                 std::vector<Row> schedule, TextRole hoursRole, const QString& spoken,
                                 QWidget* parent)
    : QWidget(parent),
      theme_(theme),
      title_(std::move(title)),
      lines_(std::move(lines)),
      schedule_(std::move(schedule)),
      hoursRole_(hoursRole) {
  installYouAccessibility();
  setProperty("youAccessibleRole", static_cast<int>(QAccessible::StaticText));
  setAccessibleName(spoken);
  QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
  connect(&theme_, &LiveTheme::changed, this, [this] {
    measuredWidth_ = -1;
    updateGeometry();
    update();
  });
}

double YouSummaryBlock::run(double width, QPainter* painter) const {
  const bool contrast = theme_.desktop().increasedContrast;
  const bool measured = measuredWidth_ == width;
  if (!measured) heights_.clear();
  std::size_t next = 0;
  double y = 0;
  auto paragraph = [&](const QString& text, const TypographyVariant& variant, TextRole role, double x,
                       double w) {
    const ThemeFont& font = theme_.font(variant);
    double height = 0;
    if (measured) {
      height = heights_[next++];
    } else {
      const QFontMetricsF metrics(font.font);
      const QRectF box = metrics.boundingRect(QRectF(0, 0, std::max(w, 1.0), 1e6), Qt::TextWordWrap, text);
      const double lines = std::max(1.0, std::round(box.height() / metrics.lineSpacing()));
      height = lines * font.lineStep();
      heights_.push_back(height);
    }
    if (painter != nullptr) {
      painter->setFont(font.font);
      painter->setPen(theme_.color(textRoleColor(role, contrast)));
      painter->drawText(QRectF(x, y, w, height), Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignVCenter, text);
    }
    return height;
  };
  y += paragraph(title_, typography::label, TextRole::tertiary, 0, width);
  for (const auto& line : lines_) {
    y += kBlockLineSpacing;
    y += paragraph(line.text, line.variant, line.role, 0, width);
  }
  if (!schedule_.empty()) {
    y += kBlockLineSpacing + kTableRowGap;
    const QFontMetricsF days(theme_.font(typography::body).font);
    double dayWidth = 0;
    for (const auto& row : schedule_) dayWidth = std::max(dayWidth, days.horizontalAdvance(row.days));
    dayWidth = std::ceil(dayWidth);
    const double hoursX = kTableInset + dayWidth + kColumnGap;
    for (std::size_t i = 0; i < schedule_.size(); ++i) {
      if (i > 0) y += kTableRowGap;
      const double before = y;
      const double dayHeight =
          paragraph(schedule_[i].days, typography::body, TextRole::secondary, kTableInset, dayWidth + 1);
      y = before;
      const double hourHeight =
          paragraph(schedule_[i].hours, kValue, hoursRole_, hoursX, std::max(1.0, width - hoursX));
      y = before + std::max(dayHeight, hourHeight);
    }
  }
  measuredWidth_ = width;
  return y;
}

int YouSummaryBlock::heightForWidth(int width) const {
  return static_cast<int>(std::ceil(run(width, nullptr)));
}

QSize YouSummaryBlock::sizeHint() const { return {220, heightForWidth(220)}; }

void YouSummaryBlock::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::TextAntialiasing);
  run(width(), &painter);
}

YouSummaryCardView::YouSummaryCardView(LiveTheme& theme, const YouSummaryCard& card, QWidget* parent)
    : QWidget(parent), theme_(theme) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(20, 20, 20, 20);
  layout->setSpacing(16);
  heading_ = new YouTextBlock(theme, typography::headline, TextRole::primary, this);
  heading_->setText(youQt(card.heading));
  heading_->setHeading(true);
  layout->addWidget(heading_);
  auto* readiness =
      new YouSummaryBlock(theme, youQt(card.readiness.title),
                          {{youQt(card.readiness.value), kValue, TextRole::primary},
                           {youQt(card.readiness.detail), typography::caption, TextRole::secondary}},
                          {}, TextRole::primary, youQt(card.readiness.accessibilityLabel), this);
  readiness->setObjectName(QStringLiteral("youReadiness"));
  blocks_.push_back(readiness);
  layout->addWidget(readiness);
  if (card.dividerAfterReadiness) layout->addWidget(new YouHairline(theme, this));
  for (const auto& fact : card.facts) {
    if (fact.dividerAbove) layout->addWidget(new YouHairline(theme, this));
    std::vector<YouSummaryBlock::Line> lines;
    if (fact.schedule.empty()) lines.push_back({youQt(fact.value), kValue, fact.valueRole});
    if (!fact.detail.empty()) {
      const YouSummaryBlock::Line detail{youQt(fact.detail), typography::caption, TextRole::secondary};
      lines.push_back(detail);
    }
    std::vector<YouSummaryBlock::Row> rows;
    for (const auto& row : fact.schedule) rows.push_back({youQt(row.days), youQt(row.hours)});
    auto* block = new YouSummaryBlock(theme, youQt(fact.title), std::move(lines), std::move(rows),
                                      fact.scheduleHoursRole, youQt(fact.accessibilityLabel), this);
    blocks_.push_back(block);
    layout->addWidget(block);
  }
  connect(&theme_, &LiveTheme::changed, this, qOverload<>(&QWidget::update));
}

void YouSummaryCardView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  QPainterPath shape;
  shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
  painter.fillPath(shape, theme_.color(ColorRef{ThemeColor::foreground, 0.05}));
  painter.setPen(QPen(theme_.color(ColorRef{ThemeColor::hairline, 1.0}), 1));
  painter.drawPath(shape);
}

}  // namespace orlune
