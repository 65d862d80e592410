#include "ui/plan/views/craft_weekday_selector.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>

#include "ui/components/views/qt_paths.h"
#include "ui/theme/theme_tokens.h"
#include "ui/theme/typography.h"
#include "ui/theme/views/live_theme.h"
#include "ui/theme/views/qt_theme.h"

namespace orlune {

namespace {

constexpr double kWeekdayButtonRadius = 10;
constexpr int kWeekdayButtonMinimumHeight = 34;
constexpr int kWeekdaySpacing = 4;

QString craftWeekdayText(const std::string& text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// A weekday button to a screen reader: a button whose selected state is the
// shown day.
class CraftWeekdayButtonAccessible final : public QAccessibleWidget {
 public:
  explicit CraftWeekdayButtonAccessible(CraftWeekdayButton* button)
      : QAccessibleWidget(button, QAccessible::Button), button_(button) {
    addControllingSignal(QStringLiteral("clicked(bool)"));
  }

  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    state.selectable = true;
    state.selected = button_->model().isSelected;
    return state;
  }
  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Name) return craftWeekdayText(button_->model().spokenName);
    return QAccessibleWidget::text(t);
  }
  QStringList actionNames() const override { return {pressAction()}; }
  void doAction(const QString& name) override {
    if (name == pressAction()) button_->click();
  }

 private:
  CraftWeekdayButton* button_;
};

QAccessibleInterface* craftWeekdayAccessibleFactory(const QString& className, QObject* object) {
  if (object != nullptr && object->isWidgetType() &&
      className == QLatin1String("orlune::CraftWeekdayButton")) {
    return new CraftWeekdayButtonAccessible(static_cast<CraftWeekdayButton*>(object));
  }
  return nullptr;
}

}  // namespace

void installCraftWeekdayAccessibility() {
  static const bool installed = [] {
    QAccessible::installFactory(craftWeekdayAccessibleFactory);
    return true;
  }();
  (void)installed;
}

CraftWeekdayButton::CraftWeekdayButton(LiveTheme& theme, QWidget* parent)
    : QAbstractButton(parent), theme_(theme) {
  installCraftWeekdayAccessibility();
  setFocusPolicy(Qt::StrongFocus);
  setCursor(Qt::PointingHandCursor);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void CraftWeekdayButton::setModel(CraftWeekdayButtonModel model) {
  if (model == model_) return;
  const bool selectionChanged = model.isSelected != model_.isSelected;
  model_ = std::move(model);
  setAccessibleName(craftWeekdayText(model_.spokenName));
  if (selectionChanged) {
    QAccessible::State changed;
    changed.selected = true;
    QAccessibleStateChangeEvent event(this, changed);
    QAccessible::updateAccessibility(&event);
  }
  updateGeometry();
  update();
}

QSize CraftWeekdayButton::sizeHint() const {
  const ThemeFont& small = theme_.font(typography::label);
  const ThemeFont& title = theme_.font(typography::captionStrong);
  const int height = static_cast<int>(std::ceil(small.naturalLineHeight + 1 + title.naturalLineHeight)) + 8;
  return {60, std::max(height, kWeekdayButtonMinimumHeight)};
}

QSize CraftWeekdayButton::minimumSizeHint() const { return {0, sizeHint().height()}; }

void CraftWeekdayButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing, true);
  const QRectF bounds(rect());
  const bool selected = model_.isSelected;
  painter.fillPath(continuousRoundedRectPath(bounds, kWeekdayButtonRadius),
                   theme_.color(selected ? theme::selectionFill : theme::foreground5));
  const QColor ink = theme_.color(selected ? theme::selectionInk : theme::mutedInk);
  const ThemeFont& small = theme_.font(typography::label);
  const ThemeFont& title = theme_.font(typography::captionStrong);
  const double stack = small.naturalLineHeight + 1 + title.naturalLineHeight;
  const double top = bounds.center().y() - stack / 2;
  painter.setPen(ink);
  painter.setFont(small.font);
  const QFontMetricsF smallMetrics(small.font);
  painter.drawText(QRectF(0, top, bounds.width(), small.naturalLineHeight), Qt::AlignCenter,
                   smallMetrics.elidedText(craftWeekdayText(model_.weekday), Qt::ElideRight, bounds.width()));
  painter.setFont(title.font);
  const QFontMetricsF titleMetrics(title.font);
  painter.drawText(QRectF(0, top + small.naturalLineHeight + 1, bounds.width(), title.naturalLineHeight),
                   Qt::AlignCenter,
                   titleMetrics.elidedText(craftWeekdayText(model_.date), Qt::ElideRight, bounds.width()));
  if (hasFocus()) {
    painter.setPen(QPen(theme_.color(selected ? theme::selectionInk : theme::selectionFill), 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(continuousRoundedRectPath(bounds.adjusted(1, 1, -1, -1), kWeekdayButtonRadius - 1));
  }
}

CraftWeekdaySelector::CraftWeekdaySelector(LiveTheme& theme, const Localizer& localizer,
                                           std::function<void(std::string)> onSelect, QWidget* parent)
    : QWidget(parent), theme_(theme), localizer_(localizer), onSelect_(std::move(onSelect)) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(kWeekdaySpacing);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  connect(&theme_, &LiveTheme::changed, this, [this] {
    for (CraftWeekdayButton* button : buttons_) button->update();
  });
}

void CraftWeekdaySelector::setDays(const std::vector<CraftCanvasDayModel>& days,
                                   const std::string& selectedDay) {
  const auto models = craftWeekdayButtons(days, selectedDay, localizer_);
  while (buttons_.size() > models.size()) {
    delete buttons_.back();
    buttons_.pop_back();
  }
  while (buttons_.size() < models.size()) {
    auto* button = new CraftWeekdayButton(theme_, this);
    button->installEventFilter(this);
    connect(button, &QAbstractButton::clicked, this, [this, button] {
      if (onSelect_) onSelect_(button->model().day);
    });
    layout()->addWidget(button);
    buttons_.push_back(button);
  }
  for (std::size_t i = 0; i < models.size(); ++i) buttons_[i]->setModel(models[i]);
}

bool CraftWeekdaySelector::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Left || key == Qt::Key_Right) {
      const auto found = std::find(buttons_.begin(), buttons_.end(), watched);
      if (found != buttons_.end()) {
        const auto index = static_cast<std::ptrdiff_t>(found - buttons_.begin());
        const auto next = index + (key == Qt::Key_Right ? 1 : -1);
        if (next >= 0 && next < static_cast<std::ptrdiff_t>(buttons_.size())) {
          buttons_[static_cast<std::size_t>(next)]->setFocus(Qt::TabFocusReason);
        }
        return true;
      }
    }
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace orlune
