#include "ui/plan/views/craft_controls_bar.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QTimer>
#include <QToolButton>
#include <QVariant>
#include <algorithm>
#include <utility>

#include "ui/components/views/clamped_text.h"
#include "ui/components/views/pointing_hand_cursor.h"
#include "ui/components/views/screen_reader_announcement.h"
#include "ui/plan/craft_content_layout.h"
#include "ui/plan/craft_control_texts.h"
#include "ui/plan/views/craft_view_parts.h"
#include "ui/theme/theme_tokens.h"
#include "ui/theme/views/qt_theme.h"

namespace orlune {

namespace {

// How long a week's announcement waits for the page's changes to pass
// (Orca drops what arrives while they flood in).
constexpr int kWeekAnnouncementDelayMs = 1200;

// A tool button that acts on Return as on Space.
class CraftToolButton : public QToolButton {
 public:
  using QToolButton::QToolButton;

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && isEnabled()) {
      if (popupMode() == QToolButton::InstantPopup) {
        showMenu();
      } else {
        click();
      }
      return;
    }
    QToolButton::keyPressEvent(event);
  }
};

QString craftEscapedMenuText(const std::string& text) {
  QString shown = QString::fromStdString(text);
  shown.replace(QLatin1Char('&'), QStringLiteral("&&"));
  return shown;
}

}  // namespace

CraftControlsBar::CraftControlsBar(LiveTheme& theme, const Localizer& localizer, Actions actions,
                                   QWidget* parent)
    : QWidget(parent), theme_(theme), actions_(std::move(actions)), announcement_(new QTimer(this)) {
  announcement_->setSingleShot(true);
  announcement_->setInterval(kWeekAnnouncementDelayMs);
  connect(announcement_, &QTimer::timeout, this,
          [this] { announceToScreenReader(this, pendingAnnouncement_); });
  installClampedTextAccessibility();
  setMinimumHeight(77);
  outer_ = new QBoxLayout(QBoxLayout::LeftToRight, this);
  outer_->setContentsMargins(20, 32, 20, 14);
  outer_->setSpacing(20);
  titleRow_ = new QHBoxLayout;
  filterRow_ = new QHBoxLayout;
  auto* row = titleRow_;
  row->setSpacing(8);
  prefix_ = craftLabel(theme_, typography::headline, this);
  prefix_->setWordWrap(false);
  prefix_->setAccessibleName(QString());
  weekLabel_ = new ClampedText(theme_, typography::headline, TextRole::primary, 1, this);
  weekLabel_->setHeading(true);
  previous_ = new CraftToolButton(this);
  next_ = new CraftToolButton(this);
  for (auto* button : {previous_, next_}) {
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::StrongFocus);
    PointingHandCursor::install(button);
  }
  previous_->setToolTip(craftControlText(craft_control_texts::kPreviousWeek, localizer));
  previous_->setAccessibleName(craftControlText(craft_control_texts::kPreviousWeek, localizer));
  next_->setToolTip(craftControlText(craft_control_texts::kNextWeek, localizer));
  next_->setAccessibleName(craftControlText(craft_control_texts::kNextWeek, localizer));
  usable_ = craftLabel(theme_, typography::body, this);
  usable_->setWordWrap(false);
  calendars_ = new CraftToolButton(this);
  reminders_ = new CraftToolButton(this);
  for (auto* button : {calendars_, reminders_}) {
    button->setPopupMode(QToolButton::InstantPopup);
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::StrongFocus);
    button->setMenu(new QMenu(button));
    button->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; width: 0px; }"));
    PointingHandCursor::install(button);
  }
  row->addWidget(prefix_, 0, Qt::AlignBottom);
  row->addWidget(weekLabel_, 0, Qt::AlignBottom);
  row->addWidget(previous_, 0, Qt::AlignBottom);
  row->addWidget(next_, 0, Qt::AlignBottom);
  row->addSpacing(6);
  row->addWidget(usable_, 0, Qt::AlignBottom);
  filterRow_->addWidget(calendars_, 0, Qt::AlignBottom);
  filterRow_->addWidget(reminders_, 0, Qt::AlignBottom);
  outer_->addLayout(titleRow_);
  outer_->addStretch(1);
  outer_->addLayout(filterRow_);
  connect(previous_, &QToolButton::clicked, this, [this] { stepWeek(actions_.previousWeek); });
  connect(next_, &QToolButton::clicked, this, [this] { stepWeek(actions_.nextWeek); });
  connect(&theme_, &LiveTheme::changed, this, [this] { applyColours(); });
}

void CraftControlsBar::setModel(CraftControlsModel model, CraftCanvasFilter filter) {
  model_ = std::move(model);
  filter_ = std::move(filter);
  prefix_->setVisible(model_.weekPrefix.has_value());
  prefix_->setText(model_.weekPrefix ? craftText(*model_.weekPrefix) : QString());
  weekLabel_->setText(craftText(model_.weekLabel));
  weekLabel_->setAccessibleName(craftText(model_.spokenWeekLabel));
  // Shown on the turn after a step, the model is the step's: a step that
  // went nowhere leaves nothing for a later model to announce.
  if (const auto from = std::exchange(steppedFrom_, std::nullopt); from && *from != model_.spokenWeekLabel) {
    pendingAnnouncement_ = craftText(model_.spokenWeekLabel);
    announcement_->start();
  }
  // Next week is the last: a Next that goes dim under focus gives it to
  // Previous rather than letting it run on down the page.
  if (!model_.hasNext && next_->hasFocus()) previous_->setFocus(Qt::OtherFocusReason);
  next_->setEnabled(model_.hasNext);
  usable_->setVisible(model_.usableTime.has_value());
  usable_->setText(model_.usableTime ? craftText(*model_.usableTime) : QString());
  usable_->setAccessibleName(model_.spokenUsableTime ? craftText(*model_.spokenUsableTime) : QString());
  const auto* bar = model_.filterBar ? &*model_.filterBar : nullptr;
  calendars_->setVisible(bar != nullptr && bar->calendars.has_value());
  reminders_->setVisible(bar != nullptr && bar->reminders.has_value());
  if (bar != nullptr && bar->calendars) fillMenu(calendars_, *bar->calendars, false);
  if (bar != nullptr && bar->reminders) fillMenu(reminders_, *bar->reminders, true);
  applyColours();
  arrange();
}

void CraftControlsBar::stepWeek(const std::function<void()>& step) {
  if (!step) return;
  // Rapid steps: the week the first one left.
  if (!steppedFrom_) steppedFrom_ = model_.spokenWeekLabel;
  step();
}

bool CraftControlsBar::announcementPending() const { return announcement_->isActive(); }

void CraftControlsBar::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  arrange();
}

void CraftControlsBar::arrange() {
  // The title row is never compressed: when the filter bar does not fit
  // beside it, the bar goes below it.
  const int bar =
      calendars_->isVisibleTo(this) || reminders_->isVisibleTo(this) ? filterRow_->sizeHint().width() : 0;
  const int available = width() - outer_->contentsMargins().left() - outer_->contentsMargins().right();
  const bool oneLine = craftControlsFitOnOneLine(available, titleRow_->sizeHint().width(), bar);
  const auto direction = oneLine ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom;
  if (outer_->direction() == direction) return;
  outer_->setDirection(direction);
  outer_->setSpacing(oneLine ? 20 : 8);
  // Stacked, the spare height stays above the rows: they sit on the bottom edge.
  for (int i = outer_->count() - 1; i >= 0; --i) {
    if (QLayoutItem* item = outer_->itemAt(i); item != nullptr && item->spacerItem() != nullptr) {
      outer_->removeItem(item);
      delete item;
    }
  }
  if (oneLine) {
    outer_->insertStretch(1, 1);
  } else {
    outer_->insertStretch(0, 1);
  }
  updateGeometry();
}

void CraftControlsBar::fillMenu(QToolButton* button, const CraftFilterBarModel::Menu& menu, bool reminders) {
  button->setText(craftEscapedMenuText(menu.label));
  button->setAccessibleName(craftText(menu.label));
  // As wide as its widest text, so the pill never moves.
  const QFontMetrics metrics(button->font());
  int widest = 0;
  for (const auto& text : menu.alternatives)
    widest = std::max(widest, metrics.horizontalAdvance(craftText(text)));
  button->setMinimumWidth(widest + 16 + 24);
  QMenu* items = button->menu();
  items->clear();
  for (const auto& item : menu.items) {
    QAction* action = items->addAction(craftEscapedMenuText(item.title));
    action->setCheckable(true);
    action->setChecked(item.checked);
    const std::string id = item.id;
    connect(action, &QAction::triggered, this, [this, id, reminders] {
      if (!actions_.changeFilter) return;
      actions_.changeFilter(reminders ? craftToggledReminders(filter_) : craftToggledCalendar(filter_, id));
    });
  }
  button->setProperty("craftIcon", static_cast<int>(menu.icon));
}

void CraftControlsBar::applyColours() {
  const bool increased = theme_.appearance().increasedContrast;
  const QColor primary = theme_.color(textRoleColor(TextRole::primary, increased));
  const QColor secondary = theme_.color(textRoleColor(TextRole::secondary, increased));
  craftSetLabelColor(prefix_, secondary);
  craftSetLabelColor(usable_, secondary);
  const double ratio = devicePixelRatioF();
  // A disabled step is dimmed, not hidden.
  const QColor dimmed = theme_.color(textRoleColor(TextRole::quaternary, increased));
  auto stepIcon = [&](IconGlyph glyph) {
    QIcon icon(theme_.qt().icon(glyph, secondary, 16, ratio));
    icon.addPixmap(theme_.qt().icon(glyph, dimmed, 16, ratio), QIcon::Disabled);
    return icon;
  };
  previous_->setIcon(stepIcon(IconGlyph::chevronLeft));
  next_->setIcon(stepIcon(IconGlyph::chevronRight));
  for (auto* button : {calendars_, reminders_}) {
    const QVariant glyph = button->property("craftIcon");
    if (glyph.isValid()) {
      button->setIcon(QIcon(theme_.qt().icon(static_cast<IconGlyph>(glyph.toInt()), secondary, 16, ratio)));
    }
    QPalette palette = button->palette();
    palette.setColor(QPalette::ButtonText, primary);
    button->setPalette(palette);
  }
}

}  // namespace orlune
