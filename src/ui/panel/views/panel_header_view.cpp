#include "ui/panel/views/panel_header_view.h"

#include <QKeyEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QRadialGradient>
#include <QVBoxLayout>
#include <algorithm>

#include "base/localization.h"
#include "model/day/recording_save_status.h"
#include "model/day/stable_hash.h"
#include "ui/components/views/pointing_hand_cursor.h"
#include "ui/panel/today_panel_texts.h"
#include "ui/panel/views/panel_narration_card.h"
#include "ui/theme/views/live_theme.h"

namespace orlune {

namespace {

constexpr LocalizedString kHeaderHint{"Opens today in History", "Opens today in History",
                                      "Today panel sky header accessibility hint"};
constexpr LocalizedString kHeaderPaused{"today.paused",
                                        "Recording is paused. Nothing new is being added to today.",
                                        "Today panel: replaces the narration card while recording is paused"};

// On a light appearance the morning and daylight skies are bright where the
// white date and figures stand: a deeper blue settles over the top of the
// sky down to the texts and fades out under them, as a sky is deeper at its
// zenith, so they read at 4.5:1. Dark skies and the night are dark enough.
void paintPanelHeaderScrim(QPainter& painter, const QRectF& rect, TodayPanelSky sky, bool dark,
                           double textBottom) {
  if (dark || sky == TodayPanelSky::night || rect.height() <= 0) return;
  constexpr double kFade = 44;
  const double end = std::min(rect.bottom(), textBottom + kFade);
  if (end <= rect.top()) return;
  const QColor deep(6, 40, 104);
  const double alpha = sky == TodayPanelSky::morning ? 0.56 : 0.5;
  QLinearGradient scrim(QPointF(rect.left(), rect.top()), QPointF(rect.left(), end));
  const double held = std::clamp((textBottom + 4 - rect.top()) / (end - rect.top()), 0.0, 1.0);
  QColor top = deep;
  top.setAlphaF(static_cast<float>(alpha));
  QColor clear = deep;
  clear.setAlpha(0);
  scrim.setColorAt(0, top);
  scrim.setColorAt(held, top);
  scrim.setColorAt(1, clear);
  painter.fillRect(QRectF(rect.left(), rect.top(), rect.width(), end - rect.top()), scrim);
}

}  // namespace

void paintPanelSky(QPainter& painter, const QRectF& rect, TodayPanelSky sky, bool dark) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  QLinearGradient base(rect.topLeft(), rect.bottomLeft());
  switch (sky) {
    case TodayPanelSky::morning:
      base.setColorAt(0, dark ? QColor(40, 62, 104) : QColor(86, 142, 214));
      base.setColorAt(0.6, dark ? QColor(74, 80, 112) : QColor(170, 178, 214));
      base.setColorAt(1, dark ? QColor(124, 94, 88) : QColor(246, 190, 150));
      break;
    case TodayPanelSky::midday:
      base.setColorAt(0, dark ? QColor(22, 52, 102) : QColor(38, 112, 214));
      base.setColorAt(1, dark ? QColor(48, 86, 132) : QColor(128, 190, 246));
      break;
    case TodayPanelSky::night:
      base.setColorAt(0, QColor(9, 16, 52));
      base.setColorAt(1, QColor(38, 46, 104));
      break;
  }
  painter.fillRect(rect, base);
  if (sky == TodayPanelSky::morning) {
    QRadialGradient sun(QPointF(rect.right() - 70, rect.bottom() - 30), 90);
    sun.setColorAt(0, dark ? QColor(236, 186, 140, 90) : QColor(255, 226, 170, 230));
    sun.setColorAt(1, QColor(255, 226, 170, 0));
    painter.fillRect(rect, sun);
  } else if (sky == TodayPanelSky::midday) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(dark ? QColor(255, 255, 255, 24) : QColor(255, 255, 255, 60));
    for (const auto& [x, y, w] :
         {std::tuple{0.62, 0.22, 120.0}, std::tuple{0.72, 0.18, 90.0}, std::tuple{0.18, 0.7, 140.0}}) {
      painter.drawEllipse(
          QRectF(rect.left() + rect.width() * x - w / 2, rect.top() + rect.height() * y, w, w * 0.28));
    }
  } else {
    painter.setPen(Qt::NoPen);
    for (int i = 0; i < 40; ++i) {
      const auto h = stableHash("star" + std::to_string(i));
      const double x = rect.left() + static_cast<double>(h % 1000) / 1000.0 * rect.width();
      const double y = rect.top() + static_cast<double>((h / 1000) % 1000) / 1000.0 * rect.height() * 0.8;
      const double r = 0.6 + static_cast<double>((h / 1'000'000) % 10) / 10.0;
      painter.setBrush(QColor(255, 255, 255, 90 + static_cast<int>((h / 10'000'000) % 120)));
      painter.drawEllipse(QPointF(x, y), r, r);
    }
  }
  QLinearGradient veil(rect.topLeft(), rect.bottomLeft());
  if (sky == TodayPanelSky::night) {
    veil.setColorAt(0, QColor(2, 9, 35, static_cast<int>(0.14 * 255)));
  } else {
    veil.setColorAt(0, QColor(6, 52, 121, static_cast<int>(0.18 * 255)));
  }
  veil.setColorAt(0.5, QColor(0, 0, 0, 0));
  veil.setColorAt(1, QColor(255, 255, 255, static_cast<int>(0.04 * 255)));
  painter.fillRect(rect, veil);
  painter.restore();
}

PanelHeaderTitle::PanelHeaderTitle(LiveTheme& theme, QString date, QString figures, QWidget* parent)
    : QAbstractButton(parent), theme_(theme), date_(std::move(date)), figures_(std::move(figures)) {
  setFocusPolicy(Qt::StrongFocus);
  PointingHandCursor::install(this);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  setAccessibleName(date_ + QStringLiteral(", ") + figures_);
  setAccessibleDescription(QString::fromStdString(Localizer{}.text(kHeaderHint)));
}

QSize PanelHeaderTitle::sizeHint() const {
  auto& theme = const_cast<LiveTheme&>(theme_);
  const QFontMetricsF date(theme.font(typography::displayEditorial).font);
  return {354, static_cast<int>(std::ceil(date.height() + 2 + 16))};
}

void PanelHeaderTitle::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::TextAntialiasing);
  const QFont& dateFont = theme_.font(typography::displayEditorial).font;
  const QFont& captionFont = theme_.font(typography::caption).font;
  const double dateHeight = QFontMetricsF(dateFont).height();
  const QRectF dateRect(0, 0, width(), dateHeight);
  const QRectF figuresRect(0, dateHeight + 2, width(), 16);
  const QString figures = QFontMetricsF(captionFont).elidedText(figures_, Qt::ElideRight, width());
  // A soft shadow: the text once in the shadow colour, one point down.
  const QColor shadow(4, 18, 46, static_cast<int>(0.46 * 255));
  for (int pass = 0; pass < 2; ++pass) {
    const QPointF offset = pass == 0 ? QPointF(0, 1) : QPointF(0, 0);
    painter.setFont(dateFont);
    painter.setPen(pass == 0 ? shadow : QColor(Qt::white));
    painter.drawText(dateRect.translated(offset), Qt::AlignLeft | Qt::AlignVCenter, date_);
    painter.setFont(captionFont);
    painter.setPen(pass == 0 ? shadow : QColor(255, 255, 255, static_cast<int>(0.84 * 255)));
    painter.drawText(figuresRect.translated(offset), Qt::AlignLeft | Qt::AlignVCenter, figures);
  }
  if (hasFocus()) {
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(255, 255, 255, 200), 1.5));
    painter.drawRoundedRect(QRectF(rect()).adjusted(-1, 0, 1, 0).adjusted(1, 1, -1, -1), 6, 6);
  }
}

void PanelHeaderTitle::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    click();
    return;
  }
  QAbstractButton::keyPressEvent(event);
}

PanelHeaderView::PanelHeaderView(LiveTheme& theme, const TodayPanelPresentation& presentation,
                                 const TodayPanelActions& actions, bool increasedContrast, QWidget* parent)
    : QWidget(parent),
      theme_(theme),
      sky_(todayPanelSky(presentation.calendar.components(presentation.now).hour)),
      openToday_(actions.openToday) {
  PointingHandCursor::install(this);
  // The sky follows the appearance.
  connect(&theme_, &LiveTheme::changed, this, [this] { update(); });
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(18, 18, 18, 18);
  layout->setSpacing(0);
  title_ = new PanelHeaderTitle(theme_,
                                QString::fromStdString(monthDayOrdinalText(
                                    presentation.now, presentation.calendar, presentation.locale)),
                                QString::fromStdString(presentation.headerText()), this);
  connect(title_, &QAbstractButton::clicked, this, [open = actions.openToday] {
    if (open) open();
  });
  layout->addWidget(title_);
  layout->addSpacing(12);
  layout->addStretch(1);
  if (presentation.saveStatus) {
    const std::string text = recordingSaveHeadline(*presentation.saveStatus, presentation.strings()) + " " +
                             recordingSaveDetail(*presentation.saveStatus, presentation.strings());
    paused_ = new PanelPausedCard(theme_, QString::fromStdString(text), this);
    paused_->setObjectName(QStringLiteral("recordingNotSavedCard"));
    layout->addWidget(paused_);
  } else if (presentation.recordingPaused) {
    paused_ = new PanelPausedCard(theme_, QString::fromStdString(presentation.strings().text(kHeaderPaused)),
                                  actions.resumeRecording, this);
    layout->addWidget(paused_);
  } else {
    narration_ = new PanelNarrationCard(theme_, this);
    narration_->setIncreasedContrast(increasedContrast);
    narration_->setNarration(presentation.narration, presentation.streams,
                             [actions](const TodayPanelDestination& destination) {
                               openTodayPanelDestination(actions, destination);
                             });
    layout->addWidget(narration_);
  }
  setMinimumHeight(180);
  QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Minimum);
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
}

void PanelHeaderView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  paintPanelSky(painter, rect(), sky_, theme_.appearance().dark);
  paintPanelHeaderScrim(painter, rect(), sky_, theme_.appearance().dark, title_->geometry().bottom() + 1);
  QWidget* card = narration_ != nullptr ? static_cast<QWidget*>(narration_) : paused_;
  if (card != nullptr) paintPanelCardShadow(painter, card->geometry(), theme_);
}

void PanelHeaderView::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && openToday_) openToday_();
  QWidget::mouseReleaseEvent(event);
}

}  // namespace orlune
