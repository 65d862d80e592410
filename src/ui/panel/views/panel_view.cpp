#include "ui/panel/views/panel_view.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QVBoxLayout>

#include "base/localization.h"
#include "database/days/day_key.h"
#include "stores/day_store.h"
#include "stores/today_panel_store.h"
#include "ui/components/views/pointing_hand_cursor.h"
#include "ui/components/views/qt_paths.h"
#include "ui/panel/views/panel_header_view.h"
#include "ui/panel/views/panel_line_button.h"
#include "ui/panel/views/panel_today_sections.h"
#include "ui/theme/theme_palettes.h"
#include "ui/theme/views/live_theme.h"

namespace orlune {

namespace {

constexpr LocalizedString kFooterSettings{"Settings", "Settings", "Today panel footer: opens Settings"};
constexpr LocalizedString kFooterSeeDetails{"See details", "See details",
                                            "Today panel footer: opens History"};

QString footerText(const LocalizedString& s) { return QString::fromStdString(Localizer{}.text(s)); }

// A full-width hairline.
class PanelDivider final : public QWidget {
 public:
  PanelDivider(LiveTheme& theme, QWidget* parent) : QWidget(parent), theme_(theme) {
    setFixedHeight(1);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.fillRect(rect(), theme_.color({ThemeColor::hairline, 1}));
  }

 private:
  LiveTheme& theme_;
};

// The footer's strip on "ToolbarHeaderFill".
class PanelFooter final : public QWidget {
 public:
  PanelFooter(LiveTheme& theme, QWidget* parent) : QWidget(parent), theme_(theme) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.fillRect(rect(), theme_.color({ThemeColor::toolbarHeaderFill, 1}));
  }

 private:
  LiveTheme& theme_;
};

}  // namespace

PanelFooterButton::PanelFooterButton(LiveTheme& theme, Kind kind, QWidget* parent)
    : QAbstractButton(parent), theme_(theme), kind_(kind) {
  setFocusPolicy(Qt::StrongFocus);
  PointingHandCursor::install(this);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  setAccessibleName(footerText(kind == Kind::settings ? kFooterSettings : kFooterSeeDetails));
}

QSize PanelFooterButton::sizeHint() const {
  if (kind_ == Kind::settings) return {30, 30};
  const QFontMetricsF metrics(const_cast<LiveTheme&>(theme_).font(typography::captionStrong).font);
  return {static_cast<int>(std::ceil(16 + metrics.horizontalAdvance(accessibleName()) + 8 + 12 + 16)), 34};
}

void PanelFooterButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const qreal ratio = devicePixelRatioF();
  if (kind_ == Kind::settings) {
    if (hasFocus()) {
      painter.setPen(QPen(theme_.tint(), 2));
      painter.drawEllipse(QRectF(rect()).adjusted(1, 1, -1, -1));
    }
    const auto& icon =
        theme_.qt().icon(IconGlyph::settings2, theme_.color({ThemeColor::foreground, 1}), 14, ratio);
    painter.drawPixmap(QPointF((width() - 14) / 2.0, (height() - 14) / 2.0), icon);
    return;
  }
  const auto palette = highlightPalette(theme_.highlightColor());
  painter.setPen(Qt::NoPen);
  painter.setBrush(QtTheme::toQColor(palette.ink));
  const QRectF pill = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  painter.drawRoundedRect(pill, pill.height() / 2, pill.height() / 2);
  if (hasFocus()) {
    painter.setPen(QPen(QColor(255, 255, 255, 220), 1.5));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(pill.adjusted(2, 2, -2, -2), pill.height() / 2 - 2, pill.height() / 2 - 2);
  }
  const QFont& font = theme_.font(typography::captionStrong).font;
  painter.setFont(font);
  painter.setPen(Qt::white);
  const double textWidth = QFontMetricsF(font).horizontalAdvance(accessibleName());
  painter.drawText(QRectF(16, 0, textWidth + 1, height()), Qt::AlignLeft | Qt::AlignVCenter,
                   accessibleName());
  const auto& icon = theme_.qt().icon(IconGlyph::arrowUpRight, Qt::white, 12, ratio);
  painter.drawPixmap(QPointF(16 + textWidth + 8, (height() - 12) / 2.0), icon);
}

void PanelFooterButton::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    click();
    return;
  }
  QAbstractButton::keyPressEvent(event);
}

PanelContentView::PanelContentView(LiveTheme& theme, TodayPanelActions actions, QWidget* parent)
    : QWidget(parent), theme_(theme), actions_(std::move(actions)) {
  setFixedWidth(kWidth);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  connect(&theme_, &LiveTheme::changed, this, [this] {
    if (presentation_) {
      auto again = std::move(*presentation_);
      presentation_.reset();
      setPresentation(again);
    }
  });
}

int PanelContentView::preferredHeight() const {
  auto* layout = this->layout();
  return layout->hasHeightForWidth() ? layout->totalHeightForWidth(kWidth) : layout->totalSizeHint().height();
}

bool PanelContentView::increasedContrast() const { return theme_.appearance().increasedContrast; }

void PanelContentView::clear() {
  auto* layout = this->layout();
  while (QLayoutItem* item = layout->takeAt(0)) {
    if (QWidget* widget = item->widget()) {
      widget->hide();
      widget->deleteLater();
    }
    delete item;
  }
  header_ = nullptr;
  work_ = nullptr;
  pickBackUp_ = nullptr;
  rest_ = nullptr;
  settings_ = nullptr;
  details_ = nullptr;
  footer_ = nullptr;
}

void PanelContentView::setPresentation(const TodayPanelPresentation& presentation) {
  if (presentation_ && *presentation_ == presentation) return;
  // Keep the keyboard where it was: the control of the same kind and name.
  QString focusedName;
  QByteArray focusedClass;
  if (QWidget* focused = focusWidget(); focused != nullptr && isAncestorOf(focused)) {
    focusedName = focused->accessibleName();
    focusedClass = focused->metaObject()->className();
  }
  presentation_ = presentation;
  clear();
  auto* layout = static_cast<QVBoxLayout*>(this->layout());
  const bool contrast = increasedContrast();
  const auto& p = *presentation_;

  header_ = new PanelHeaderView(theme_, p, actions_, contrast, this);
  layout->addWidget(header_);

  if (p.model.work || p.model.pickBackUp) {
    auto* area = new QWidget(this);
    auto* column = new QVBoxLayout(area);
    column->setContentsMargins(18, 16, 18, 16);
    column->setSpacing(16);
    if (p.model.work) {
      work_ = new PanelTodaysWork(
          theme_, p, contrast,
          [actions = actions_](const TodayPanelDestination& destination) {
            openTodayPanelDestination(actions, destination);
          },
          area);
      column->addWidget(work_);
    }
    if (p.model.pickBackUp) {
      pickBackUp_ = new PanelPickBackUp(
          theme_, *p.model.pickBackUp, p.pickBackUpDetail().value_or(""),
          [actions = actions_, item = *p.model.pickBackUp] {
            if (actions.openPickBackUp) actions.openPickBackUp(item);
          },
          area);
      column->addWidget(pickBackUp_);
    }
    layout->addWidget(area);
  }

  // A panel taller than the sections (it is never under 340) keeps the
  // spare room here, on the panel's fill, with the footer at its bottom.
  layout->addStretch(1);
  layout->addWidget(new PanelDivider(theme_, this));

  std::function<void()> restAction;
  if (const auto action = todayPanelCalendarAction(p.model.rest)) {
    restAction = [actions = actions_, action = *action] { runTodayPanelCalendarAction(actions, action); };
  }
  rest_ = new PanelRestStrip(theme_, p.restLine(), std::move(restAction), actions_.openInsights, this);
  layout->addWidget(rest_);

  footer_ = new PanelFooter(theme_, this);
  auto* row = new QHBoxLayout(footer_);
  row->setContentsMargins(14, 12, 14, 12);
  row->setSpacing(0);
  settings_ = new PanelFooterButton(theme_, PanelFooterButton::Kind::settings, footer_);
  connect(settings_, &QAbstractButton::clicked, this, [open = actions_.openSettings] {
    if (open) open();
  });
  row->addWidget(settings_);
  row->addSpacing(12);
  row->addStretch(1);
  details_ = new PanelFooterButton(theme_, PanelFooterButton::Kind::seeDetails, footer_);
  connect(details_, &QAbstractButton::clicked, this, [open = actions_.openHistory] {
    if (open) open();
  });
  row->addWidget(details_);
  layout->addWidget(footer_);

  // Children added to a shown widget stay hidden until shown; the layout
  // must count them at once.
  for (int i = 0; i < layout->count(); ++i) {
    if (QWidget* widget = layout->itemAt(i)->widget()) widget->setVisible(true);
  }
  layout->activate();
  // Inside the panel the panel's layout sizes the view; alone (grabbed on
  // its own) it takes its own height.
  if (parentWidget() == nullptr) {
    resize(kWidth, preferredHeight());
  } else {
    updateGeometry();
  }
  if (!focusedName.isEmpty() || !focusedClass.isEmpty()) {
    for (QWidget* child : findChildren<QWidget*>()) {
      if (child->isVisibleTo(this) && child->focusPolicy() != Qt::NoFocus &&
          child->metaObject()->className() == focusedClass && child->accessibleName() == focusedName) {
        child->setFocus(Qt::OtherFocusReason);
        break;
      }
    }
  }
  update();
}

void PanelContentView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), theme_.color({ThemeColor::contentFill, 1}));
}

PanelView::PanelView(LiveTheme& theme, Dependencies dependencies, QWidget* parent)
    : QWidget(parent), theme_(theme), dependencies_(std::move(dependencies)) {
  setFixedWidth(PanelContentView::kWidth);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  content_ = new PanelContentView(theme_, dependencies_.actions, this);
  layout->addWidget(content_);
  minuteTimer_.setSingleShot(true);
  connect(&minuteTimer_, &QTimer::timeout, this, [this] { minuteTick(); });
  dayObserver_ = dependencies_.dayStore.addObserver([this](DayStore::Field) { scheduleRebuild(); });
  panelObserver_ =
      dependencies_.panelStore.addObserver([this](TodayPanelStore::Field) { scheduleRebuild(); });
}

PanelView::~PanelView() {
  dependencies_.dayStore.removeObserver(dayObserver_);
  dependencies_.panelStore.removeObserver(panelObserver_);
}

void PanelView::setPreferredHeightCallback(std::function<void(int)> callback) {
  heightCallback_ = std::move(callback);
}

int PanelView::preferredHeight() const { return content_->preferredHeight(); }

void PanelView::scheduleRebuild() {
  if (rebuildQueued_ || !isVisible()) return;
  rebuildQueued_ = true;
  QTimer::singleShot(0, this, [this] {
    rebuildQueued_ = false;
    rebuild();
  });
}

void PanelView::rebuild() {
  const std::int64_t now = dependencies_.now();
  const Calendar calendar = dependencies_.calendar();
  const bool paused = dependencies_.recordingPaused && dependencies_.recordingPaused();
  auto presentation = TodayPanelPresentation::build(
      dependencies_.dayStore, dependencies_.panelStore, now, *dependencies_.memory, paused, calendar,
      dependencies_.locale, nullptr,
      dependencies_.calendarSource ? dependencies_.calendarSource() : CalendarSourceName{});
  ++builds_;
  content_->setPresentation(presentation);
  const int height = preferredHeight();
  if (height != lastHeight_) {
    lastHeight_ = height;
    if (heightCallback_) heightCallback_(height);
    Q_EMIT preferredHeightChanged(height);
  }
}

void PanelView::armMinuteTimer() {
  const std::int64_t now = dependencies_.now();
  const std::int64_t intoMinute = ((now % 60'000) + 60'000) % 60'000;
  minuteTimer_.start(static_cast<int>(60'000 - intoMinute));
}

void PanelView::minuteTick() {
  const std::string today = dayKey(dependencies_.now(), dependencies_.calendar());
  if (today != startedDay_) {
    startedDay_ = today;
    dependencies_.panelStore.start(today);
  }
  rebuild();
  armMinuteTimer();
}

void PanelView::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  dependencies_.dayStore.observe();
  startedDay_ = dayKey(dependencies_.now(), dependencies_.calendar());
  dependencies_.panelStore.start(startedDay_);
  rebuild();
  armMinuteTimer();
}

void PanelView::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape && dismissCallback_) {
    dismissCallback_();
    return;
  }
  QWidget::keyPressEvent(event);
}

void PanelView::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  minuteTimer_.stop();
  dependencies_.dayStore.stopObserving();
  dependencies_.panelStore.stop();
}

}  // namespace orlune
