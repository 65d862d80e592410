#include "ui/work/views/thing_detail_view.h"

#include <QApplication>
#include <QPainter>
#include <QScrollBar>
#include <QVBoxLayout>
#include <cmath>

#include "ui/components/views/clamped_text.h"
#include "ui/components/views/empty_state_view.h"
#include "ui/components/views/plain_link_button.h"
#include "ui/components/views/section_header.h"
#include "ui/theme/theme_tokens.h"
#include "ui/theme/views/live_theme.h"
#include "ui/work/thing_detail_texts.h"
#include "ui/work/views/thing_session_list.h"

namespace orlune {

namespace {

constexpr int kThingFocusNone = 0;
constexpr int kThingFocusBack = 1;
constexpr int kThingFocusList = 2;
constexpr int kThingFocusFirstStream = 3;

QString thingText(const std::string& text) { return QString::fromStdString(text); }

// The session table's column headings, drawn in the delegate's columns.
class ThingSessionHeadings : public QWidget {
 public:
  ThingSessionHeadings(LiveTheme& theme, const Localizer& localizer, const ThingSessionList& list,
                       QWidget* parent)
      : QWidget(parent),
        theme_(theme),
        list_(list),
        started_(thingText(localizer.text(kThingStarted))),
        title_(thingText(localizer.text(kThingTitle))),
        app_(thingText(localizer.text(kThingApp))),
        time_(thingText(localizer.text(kThingTime))) {
    setFixedHeight(4 + static_cast<int>(std::ceil(theme_.font(typography::captionStrong).lineStep())) + 4);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    using D = ThingSessionDelegate;
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const ThemeFont& font = theme_.font(typography::captionStrong);
    painter.setFont(font.font);
    painter.setPen(theme_.color(textRoleColor(TextRole::tertiary, theme_.appearance().increasedContrast)));
    const double top = 4;
    const double line = height() - 8;
    const int timeWidth = list_.timeWidth();
    const double timeLeft = width() - timeWidth;
    const double appLeft = timeLeft - D::kColumnSpacing - D::kAppWidth;
    const double titleLeft = D::kStartedWidth + D::kColumnSpacing;
    painter.drawText(QRectF(0, top, D::kStartedWidth, line), Qt::AlignLeft | Qt::AlignVCenter, started_);
    painter.drawText(QRectF(titleLeft, top, std::max(0.0, appLeft - D::kColumnSpacing - titleLeft), line),
                     Qt::AlignLeft | Qt::AlignVCenter, title_);
    painter.drawText(QRectF(appLeft, top, D::kAppWidth, line), Qt::AlignLeft | Qt::AlignVCenter, app_);
    painter.drawText(QRectF(timeLeft, top, timeWidth, line), Qt::AlignRight | Qt::AlignVCenter, time_);
  }

 private:
  LiveTheme& theme_;
  const ThingSessionList& list_;  // whose time column the headings follow
  QString started_, title_, app_, time_;
};

// A one-pixel rule in the hairline colour.
class ThingHairline : public QWidget {
 public:
  ThingHairline(LiveTheme& theme, QWidget* parent) : QWidget(parent), theme_(theme) {
    setFixedHeight(1);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  }

 protected:
  void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), theme_.color(theme::hairline)); }

 private:
  LiveTheme& theme_;
};

ClampedText* thingLine(LiveTheme& theme, TypographyVariant variant, TextRole role, int lines,
                       const std::string& text, QWidget* parent) {
  auto* label = new ClampedText(theme, variant, role, lines, parent);
  label->setText(thingText(text));
  return label;
}

}  // namespace

ThingDetailView::ThingDetailView(LiveTheme& theme, const Localizer& localizer, ItemIconSource* icons,
                                 Actions actions, QWidget* parent)
    : QScrollArea(parent), theme_(theme), localizer_(localizer), icons_(icons), actions_(std::move(actions)) {
  setFrameShape(QFrame::NoFrame);
  // No Tab stop of its own: the keyboard goes to the controls it holds.
  setFocusPolicy(Qt::NoFocus);
  setWidgetResizable(true);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  viewport()->setAutoFillBackground(false);
  setAccessibleName(QStringLiteral("Item"));
  rebuild();
}

void ThingDetailView::present(ThingDetailPresentation presentation) {
  if (presentation == presentation_ && widget() != nullptr) return;
  presentation_ = std::move(presentation);
  rebuild();
}

int ThingDetailView::focusedControl() const {
  // The window's focus widget, also while the window is not active.
  const QWidget* focus = window()->focusWidget();
  if (focus == nullptr || !isAncestorOf(focus)) return kThingFocusNone;
  if (focus == back_) return kThingFocusBack;
  if (sessions_ != nullptr && (focus == sessions_ || sessions_->isAncestorOf(focus))) return kThingFocusList;
  for (std::size_t i = 0; i < streamLines_.size(); ++i)
    if (focus == streamLines_[i]) return kThingFocusFirstStream + static_cast<int>(i);
  return kThingFocusNone;
}

void ThingDetailView::restoreFocus(int control) {
  QWidget* target = nullptr;
  if (control == kThingFocusBack) target = back_;
  if (control == kThingFocusList) target = sessions_;
  if (control >= kThingFocusFirstStream && !streamLines_.empty())
    target = streamLines_[std::min<std::size_t>(static_cast<std::size_t>(control - kThingFocusFirstStream),
                                                streamLines_.size() - 1)];
  if (control != kThingFocusNone && target == nullptr) target = back_;
  if (target != nullptr) target->setFocus(Qt::OtherFocusReason);
}

void ThingDetailView::rebuild() {
  const int focus = focusedControl();
  const int scrolled = verticalScrollBar()->value();
  const ThingDetailPresentation& shown = presentation_;

  auto* content = new QWidget();
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(20, 0, 20, 0);
  column->setSpacing(4);

  // Header: the back control, then the item's name and application.
  auto* header = new QVBoxLayout();
  header->setContentsMargins(0, 20, 0, 8);
  header->setSpacing(8);
  back_ = new PlainLinkButton(
      theme_, {typography::caption, TextRole::secondary, IconGlyph::chevronLeft, std::nullopt, 4},
      thingText(shown.backTitle), content);
  back_->setAccessibleName(thingText(shown.backSpoken));
  connect(back_, &QAbstractButton::clicked, this, [this] {
    if (actions_.onBack) actions_.onBack();
  });
  header->addWidget(back_, 0, Qt::AlignLeft);
  auto* titleBlock = new QVBoxLayout();
  titleBlock->setSpacing(2);
  ClampedText* title = thingLine(theme_, typography::title, TextRole::primary, 2, shown.title, content);
  title->setHeading(true);
  titleBlock->addWidget(title);
  if (shown.hasResponse)
    titleBlock->addWidget(
        thingLine(theme_, typography::caption, TextRole::secondary, 1, shown.appName, content));
  header->addLayout(titleBlock);
  column->addLayout(header);

  streamLines_.clear();
  sessions_ = nullptr;
  empty_ = nullptr;
  if (shown.loading) {
    column->addWidget(
        thingLine(theme_, typography::body, TextRole::secondary, 1, localizer_.text(kThingLoading), content));
  } else if (!shown.hasResponse) {
    empty_ = new EmptyStateView(theme_,
                                {thingText(localizer_.text(kThingNothingToShow)),
                                 thingText(localizer_.text(kThingNoActivity)),
                                 std::nullopt,
                                 std::nullopt,
                                 {}},
                                content);
    empty_->setMinimumHeight(320);
    empty_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    column->addWidget(empty_);
  } else {
    auto* sections = new QVBoxLayout();
    sections->setContentsMargins(0, 8, 0, 32);
    sections->setSpacing(24);

    auto* summary = new QVBoxLayout();
    summary->setSpacing(2);
    summary->addWidget(thingLine(theme_, typography::title, TextRole::primary, 1, shown.total, content));
    summary->addWidget(thingLine(theme_, typography::caption, TextRole::secondary, 1, shown.counts, content));
    summary->addWidget(
        thingLine(theme_, typography::caption, TextRole::tertiary, 1, shown.lastTouched, content));
    summary->addSpacing(4);
    if (shown.streams.empty()) {
      summary->addWidget(thingLine(theme_, typography::caption, TextRole::tertiary, 1,
                                   localizer_.text(kThingNotInStream), content));
    } else {
      const QString hint = thingText(localizer_.text(kThingOpensStream));
      for (const ThingStreamLine& line : shown.streams) {
        auto* button = new PlainLinkButton(
            theme_, {typography::caption, TextRole::secondary, std::nullopt, IconGlyph::chevronRight, 4},
            thingText(line.text), content);
        button->setAccessibleName(thingText(line.text));
        button->setAccessibleDescription(hint);
        connect(button, &QAbstractButton::clicked, this, [this, key = line.anchorKey] {
          if (actions_.onOpenStream) actions_.onOpenStream(key);
        });
        summary->addWidget(button, 0, Qt::AlignLeft);
        streamLines_.push_back(button);
      }
    }
    sections->addLayout(summary);

    auto* table = new QVBoxLayout();
    table->setSpacing(4);
    table->addWidget(
        new SectionHeader(theme_, thingText(localizer_.text(kThingEverySession)), nullptr, content));
    if (shown.latestSessionsNote)
      table->addWidget(
          thingLine(theme_, typography::caption, TextRole::tertiary, 2, *shown.latestSessionsNote, content));
    auto* grid = new QVBoxLayout();
    grid->setSpacing(0);
    sessions_ = new ThingSessionList(theme_, icons_, content);
    sessions_->setAccessibleName(thingText(localizer_.text(kThingEverySession)));
    sessions_->setRows(shown.rows);
    grid->addWidget(new ThingSessionHeadings(theme_, localizer_, *sessions_, content));
    grid->addWidget(new ThingHairline(theme_, content));
    grid->addWidget(sessions_);
    table->addLayout(grid);
    sections->addLayout(table);
    column->addLayout(sections);
    // Moving through the sessions by keyboard keeps the current one in view.
    connect(sessions_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) {
              if (sessions_ == nullptr || !current.isValid()) return;
              const QRect row = sessions_->visualRect(current);
              const QPoint at = sessions_->viewport()->mapTo(widget(), row.center());
              ensureVisible(at.x(), at.y(), 0, row.height());
            });
  }
  column->addStretch(1);

  setWidget(content);
  content->setAutoFillBackground(false);
  content->show();
  verticalScrollBar()->setValue(scrolled);
  restoreFocus(focus);
}

}  // namespace orlune
