#include "ui/worksummary/views/work_summary_stats_row.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>
#include <cmath>
#include <vector>

#include "ui/worksummary/views/summary_accessibility.h"
#include "ui/worksummary/views/summary_card_surface.h"
#include "ui/worksummary/views/work_summary_clock_view.h"
#include "ui/worksummary/views/work_summary_columns_layout.h"
#include "ui/worksummary/work_summary_clock.h"
#include "ui/worksummary/work_summary_columns.h"

namespace orlune {

namespace P = WorkSummaryPresentation;

namespace {

constexpr int kDialSide = 150;

QFont figureValueFont(LiveTheme& theme) {
  QFont font = theme.font(typography::display).font;
  // The theme's faces set digits on equal advances (QtTheme::hasTabularDigits),
  // so a changing figure never moves the text beside it.
  return font;
}

constexpr double kFigureGap = 12;

// The three figures in equal cells as wide as the widest figure needs, as
// many side by side as the width holds (three, two, or one per line), the
// block centred in the height it is given. Placed by hand: its height
// follows its width.
class StatsFigureGrid : public QWidget {
 public:
  StatsFigureGrid(WorkSummaryFigure* const (&figures)[3], QWidget* parent = nullptr) : QWidget(parent) {
    for (int i = 0; i < 3; ++i) {
      figures_[i] = figures[i];
      figures_[i]->setParent(this);
    }
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
  }

  // The figures changed: measure them again.
  void refit() {
    updateGeometry();
    place();
  }

  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override {
    const int columns = columnsAt(width);
    const int rows = (3 + columns - 1) / columns;
    return rows * figureHeight() + (rows - 1) * static_cast<int>(kFigureGap);
  }
  QSize sizeHint() const override {
    const double cell = cellWidth();
    return QSize(static_cast<int>(std::ceil(3 * cell + 2 * kFigureGap)), figureHeight());
  }
  // Squeezed rather than widening the page on narrow widths.
  QSize minimumSizeHint() const override { return QSize(0, figureHeight()); }

 protected:
  void resizeEvent(QResizeEvent* event) override {
    QWidget::resizeEvent(event);
    place();
  }

 private:
  // Every figure's least width: the widest of their texts.
  double cellWidth() const {
    std::vector<double> widths;
    for (const WorkSummaryFigure* figure : figures_) widths.push_back(figure->sizeHint().width());
    return workSummaryValueColumnWidth(0, widths);
  }
  int figureHeight() const {
    int height = 0;
    for (const WorkSummaryFigure* figure : figures_) height = std::max(height, figure->sizeHint().height());
    return height;
  }
  int columnsAt(int width) const { return workSummaryFittingColumns(width, cellWidth(), kFigureGap, 3); }
  void place() {
    const int columns = columnsAt(width());
    const double cell = (width() - (columns - 1) * kFigureGap) / columns;
    const int line = figureHeight();
    const int top = std::max(0, (height() - heightForWidth(width())) / 2);
    for (int i = 0; i < 3; ++i) {
      const int column = i % columns;
      const int row = i / columns;
      const int left = static_cast<int>(std::lround(column * (cell + kFigureGap)));
      const int right = static_cast<int>(std::lround(column * (cell + kFigureGap) + cell));
      figures_[i]->setGeometry(left, top + row * (line + static_cast<int>(kFigureGap)), right - left, line);
    }
  }

  WorkSummaryFigure* figures_[3] = {};
};

}  // namespace

WorkSummaryFigure::WorkSummaryFigure(LiveTheme& theme, QWidget* parent) : QWidget(parent), theme_(theme) {
  installSummaryAccessibility();
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  connect(&theme_, &LiveTheme::changed, this, [this] {
    updateGeometry();
    update();
  });
}

void WorkSummaryFigure::setFigure(const P::StatFigure& figure) {
  if (figure == figure_) return;
  figure_ = figure;
  setAccessibleName(QString::fromStdString(figure.title + ", " + figure.value));
  updateGeometry();
  update();
}

QSize WorkSummaryFigure::sizeHint() const {
  const ThemeFont& title = theme_.font(typography::label);
  const QFont valueFont = figureValueFont(theme_);
  const QFontMetricsF titleMetrics(title.font);
  const QFontMetricsF valueMetrics(valueFont);
  const double width = std::max(titleMetrics.horizontalAdvance(QString::fromStdString(figure_.title)),
                                valueMetrics.horizontalAdvance(QString::fromStdString(figure_.value)));
  const double height = title.lineStep() + 8 + theme_.font(typography::display).lineStep();
  return QSize(static_cast<int>(std::ceil(width)), static_cast<int>(std::ceil(height)));
}

void WorkSummaryFigure::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::TextAntialiasing);
  const ThemeFont& title = theme_.font(typography::label);
  const ThemeFont& value = theme_.font(typography::display);
  painter.setFont(title.font);
  painter.setPen(summarySecondaryInk(theme_));
  painter.drawText(QRectF(0, 0, width(), title.lineStep()), Qt::AlignLeft | Qt::AlignVCenter,
                   QString::fromStdString(figure_.title));
  painter.setFont(figureValueFont(theme_));
  painter.setPen(summaryPrimaryInk(theme_));
  painter.drawText(QRectF(0, title.lineStep() + 8, width(), value.lineStep()),
                   Qt::AlignLeft | Qt::AlignVCenter, QString::fromStdString(figure_.value));
}

WorkSummaryStatsRow::WorkSummaryStatsRow(LiveTheme& theme, QWidget* parent)
    : QWidget(parent),
      theme_(theme),
      clock_(new WorkSummaryClockView(theme, kDialSide)),
      columns_(new WorkSummaryColumnsLayout(WorkSummaryColumns{summaryTextScale(theme), 0.25, 12, 24})) {
  setAttribute(Qt::WA_TranslucentBackground);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  auto* dialCell = new QWidget;
  auto* dialLayout = new QVBoxLayout(dialCell);
  dialLayout->setContentsMargins(0, 0, 0, 0);
  dialLayout->addWidget(clock_, 0, Qt::AlignCenter);

  for (auto*& figure : figures_) figure = new WorkSummaryFigure(theme);
  figureGrid_ = new StatsFigureGrid(figures_);

  columns_->setContentsMargins(26, 24, 26, 24);
  columns_->addWidget(dialCell);
  columns_->addWidget(figureGrid_);
  setLayout(columns_);
  connect(&theme_, &LiveTheme::changed, this, [this] {
    columns_->setTextScale(summaryTextScale(theme_));
    static_cast<StatsFigureGrid*>(figureGrid_)->refit();
    update();
  });
}

void WorkSummaryStatsRow::setMetrics(const WorkGlobalMetrics& metrics) {
  clock_->setMap(workPeriodTimeOfDay(metrics), metrics.totalMs);
  const auto figures = P::statFigures(metrics);
  for (int i = 0; i < 3; ++i) figures_[i]->setFigure(figures[static_cast<std::size_t>(i)]);
  static_cast<StatsFigureGrid*>(figureGrid_)->refit();
}

void WorkSummaryStatsRow::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  paintSummaryCardSurface(painter, QRectF(rect()), theme_, false);
}

WorkSummaryPlaceholder::WorkSummaryPlaceholder(LiveTheme& theme, P::PlaceholderPhase phase, QWidget* parent)
    : QWidget(parent), phase_(phase), label_(new QLabel(this)) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(label_, 0, Qt::AlignLeft | Qt::AlignVCenter);
  const auto restyle = [this, &theme] {
    styleSummaryLabel(*label_, theme.font(typography::body).font, summarySecondaryInk(theme));
  };
  restyle();
  connect(&theme, &LiveTheme::changed, this, restyle);
  label_->setText(QString::fromStdString(P::placeholderText(phase)));
  setMinimumHeight(196);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QString WorkSummaryPlaceholder::text() const { return label_->text(); }

}  // namespace orlune
