#include "ui/onboarding/views/onboarding_view.h"

#include <QApplication>
#include <QFile>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPropertyAnimation>
#include <QScrollArea>
#include <QVBoxLayout>

#include "ui/components/views/clamped_text.h"
#include "ui/components/views/screen_reader_announcement.h"
#include "ui/components/views/surface_card.h"
#include "ui/onboarding/onboarding_cards.h"
#include "ui/onboarding/views/onboarding_parts.h"
#include "ui/onboarding/views/onboarding_picture_view.h"
#include "ui/onboarding/views/onboarding_splash_logo.h"
#include "ui/theme/theme_tokens.h"
#include "ui/theme/views/live_theme.h"

namespace orlune {

namespace {

constexpr int kFooterSlot = 120;
constexpr int kTextColumn = 300;
constexpr int kContentMax = 540;

// Tinted icons of the cards.
ColorRef cardTint(OnboardingCardTint tint) {
  switch (tint) {
    case OnboardingCardTint::green:
      return theme::green;
    case OnboardingCardTint::yellow:
      return theme::yellow;
    case OnboardingCardTint::indigo:
      break;
  }
  return theme::indigo;
}

// A screen page that paints the shadows of its cards below them.
class OnboardingPage : public QWidget {
 public:
  OnboardingPage(LiveTheme& theme, SurfaceShadowCache& shadows, QWidget* parent)
      : QWidget(parent), theme_(theme), shadows_(shadows) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    paintSurfaceCardShadows(painter, *this, theme_, shadows_);
  }

 private:
  LiveTheme& theme_;
  SurfaceShadowCache& shadows_;
};

// The first control of a screen page that the keyboard reaches, if any.
QWidget* firstControl(QWidget* page) {
  for (QWidget* candidate : page->findChildren<QWidget*>()) {
    if ((candidate->focusPolicy() & Qt::TabFocus) && candidate->isEnabled() && !candidate->isHidden())
      return candidate;
  }
  return nullptr;
}

QHBoxLayout* rowLayout() {
  auto* row = new QHBoxLayout();
  row->setContentsMargins(16, 12, 16, 12);
  row->setSpacing(12);
  return row;
}

}  // namespace

OnboardingView::OnboardingView(LiveTheme& theme, const Localizer& localizer, OnboardingServices services,
                               std::function<void()> onFinish, Options options, QWidget* parent)
    : QWidget(parent), theme_(theme), localizer_(localizer), options_(options) {
  setObjectName(QStringLiteral("onboarding"));
  installOnboardingAccessibility();
  installClampedTextAccessibility();
  flow_ = std::make_unique<OnboardingFlow>(std::move(services), std::move(onFinish));
  buildFrame();
  flow_->setOnChange([this] { refresh(); });

  splashTimer_.setSingleShot(true);
  splashTimer_.setInterval(options_.splashMs);
  connect(&splashTimer_, &QTimer::timeout, this, &OnboardingView::endSplash);
  splashTimer_.start();
  calendarWatch_.setInterval(options_.calendarWatchMs);
  connect(&calendarWatch_, &QTimer::timeout, this, [this] { flow_->calendarWatchPass(); });
  connect(&theme_, &LiveTheme::changed, this, [this] {
    setPalette(theme_.palette());
    update();
  });
  setPalette(theme_.palette());
  refresh();
}

OnboardingView::~OnboardingView() { flow_->setOnChange({}); }

QString OnboardingView::text(const LocalizedString& s) const {
  return QString::fromStdString(localizer_.text(s));
}

void OnboardingView::buildFrame() {
  auto* root = new QVBoxLayout(this);
  root->setContentsMargins(0, 0, 0, 0);
  phases_ = new QStackedWidget(this);
  root->addWidget(phases_);

  // The splash: the animated logo on white, in light and dark alike.
  splash_ = new QWidget(phases_);
  splash_->setObjectName(QStringLiteral("onboardingSplash"));
  auto* splashLayout = new QVBoxLayout(splash_);
  // The logo is the app's icon; its frames are drawn away from the main
  // thread: the splash shows at once and the logo plays when they are ready.
  QByteArray splashBytes;
  if (QFile file(QStringLiteral(":/onboarding/app.orlune.Orlune.svg")); file.open(QIODevice::ReadOnly)) {
    splashBytes = file.readAll();
  }
  splashLogo_ =
      new OnboardingSplashLogo(std::move(splashBytes), QSize(400, 237), devicePixelRatioF(), splash_);
  splashLogo_->setObjectName(QStringLiteral("splashLogo"));
  splashLogo_->setFixedSize(400, 237);
  splashLogo_->setAlignment(Qt::AlignCenter);
  splashLogo_->setAutoFillBackground(true);
  QPalette white = splashLogo_->palette();
  white.setColor(QPalette::Window, Qt::white);
  splashLogo_->setPalette(white);
  splashLogo_->setAccessibleName(text(onboarding_text::splashLabel));
  splashLayout->addWidget(splashLogo_, 0, Qt::AlignCenter);
  phases_->addWidget(splash_);

  steps_ = new QWidget(phases_);
  steps_->setObjectName(QStringLiteral("onboardingSteps"));
  auto* column = new QVBoxLayout(steps_);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  auto* topBar = new QWidget(steps_);
  topBar->setFixedHeight(52);
  auto* top = new QHBoxLayout(topBar);
  top->setContentsMargins(24, 0, 24, 0);
  top->addStretch(1);
  skip_ = new OnboardingButton(theme_, text(onboarding_text::skipTheRest), OnboardingButton::Style::plain,
                               topBar);
  skip_->setObjectName(QStringLiteral("skipTheRest"));
  connect(skip_, &QPushButton::clicked, this, [this] { flow_->finish(); });
  top->addWidget(skip_);
  column->addWidget(topBar);

  pageHolder_ = new QWidget();
  pageHolder_->setObjectName(QStringLiteral("onboardingScreenArea"));
  auto* holderLayout = new QVBoxLayout(pageHolder_);
  holderLayout->setContentsMargins(0, 0, 0, 0);
  if (options_.scrollsContent) {
    scroll_ = new QScrollArea(steps_);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidgetResizable(true);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->viewport()->setAutoFillBackground(false);
    scroll_->setFocusPolicy(Qt::NoFocus);
    pageHolder_->setAutoFillBackground(false);
    scroll_->setWidget(pageHolder_);
    column->addWidget(scroll_, 1);
  } else {
    pageHolder_->setParent(steps_);
    column->addWidget(pageHolder_, 1);
  }

  footer_ = new QWidget(steps_);
  footer_->setObjectName(QStringLiteral("onboardingFooter"));
  auto* footer = new QHBoxLayout(footer_);
  footer->setContentsMargins(24, 16, 24, 16);
  auto* backSlot = new QWidget(footer_);
  backSlot->setFixedWidth(kFooterSlot);
  auto* backLayout = new QHBoxLayout(backSlot);
  backLayout->setContentsMargins(0, 0, 0, 0);
  back_ = new OnboardingButton(theme_, text(onboarding_text::back), OnboardingButton::Style::plain, backSlot);
  back_->setObjectName(QStringLiteral("back"));
  back_->setLeadingChevron(true);
  connect(back_, &QPushButton::clicked, this, [this] { flow_->back(); });
  backLayout->addWidget(back_, 0, Qt::AlignLeft);
  backLayout->addStretch(1);
  footer->addWidget(backSlot);
  footer->addStretch(1);
  dots_ = new OnboardingProgressDots(theme_, footer_);
  footer->addWidget(dots_, 0, Qt::AlignVCenter);
  footer->addStretch(1);
  auto* primarySlot = new QWidget(footer_);
  primarySlot->setFixedWidth(kFooterSlot);
  auto* primaryLayout = new QHBoxLayout(primarySlot);
  primaryLayout->setContentsMargins(0, 0, 0, 0);
  primaryLayout->addStretch(1);
  auto makePrimary = [&](const LocalizedString& label, OnboardingButton::Style style, const char* name) {
    auto* button = new OnboardingButton(theme_, text(label), style, primarySlot);
    button->setObjectName(QLatin1String(name));
    connect(button, &QPushButton::clicked, this, [this] { flow_->advance(); });
    primaryLayout->addWidget(button);
    return button;
  };
  continue_ = makePrimary(onboarding_text::continueLabel, OnboardingButton::Style::prominent, "primary");
  continue_->setTrailingArrow(true);
  notNow_ = makePrimary(onboarding_text::notNow, OnboardingButton::Style::bordered, "notNow");
  done_ = makePrimary(onboarding_text::done, OnboardingButton::Style::prominent, "done");
  notNow_->hide();
  done_->hide();
  footer->addWidget(primarySlot);
  column->addWidget(footer_);
  phases_->addWidget(steps_);
  phases_->setCurrentWidget(splash_);

  setTabOrder(skip_, back_);
  setTabOrder(back_, continue_);
  setTabOrder(continue_, notNow_);
  setTabOrder(notNow_, done_);
}

void OnboardingView::endSplash() {
  splashTimer_.stop();
  flow_->endSplash();
}

void OnboardingView::refresh() {
  if (flow_->showingSplash()) {
    phases_->setCurrentWidget(splash_);
    return;
  }
  const bool wasSplash = phases_->currentWidget() == splash_;
  if (wasSplash) {
    phases_->setCurrentWidget(steps_);
    splashLogo_->stop();
  }
  const bool onCalendar = flow_->screen() == OnboardingScreen::calendar;
  if (onCalendar && !calendarWatch_.isActive()) {
    calendarWatch_.start();
  } else if (!onCalendar) {
    calendarWatch_.stop();
  }
  const QString key = screenKey();
  bool screenChanged = false;
  if (key != shownKey_) {
    screenChanged = !shownKey_.startsWith(QString::number(flow_->step()) + QLatin1Char('|'));
    const QString before = shownKey_;
    shownKey_ = key;
    rebuildScreen();
    if (screenChanged && scroll_) scroll_->ensureVisible(0, 0);
    if (screenChanged && !wasSplash) fadeIn(page_, theme::quickAnimation);
    // The same screen in a new state (a card after its button ran): say
    // what it shows now when the keyboard was on the card.
    if (!screenChanged && !before.isEmpty() && cardFocusLost_) {
      announceToScreenReader(this, cardAnnouncement_);
    }
  }
  updateFooter();
  if (focusPrimary_) {
    focusPrimary_ = false;
    shownPrimary()->setFocus(Qt::OtherFocusReason);
  }
  if (wasSplash) fadeIn(steps_, theme::springAnimation);
  if (wasSplash || screenChanged) enterScreen();
  if (retiring_) {
    retiring_->hide();
    retiring_->deleteLater();
    retiring_ = nullptr;
  }
}

OnboardingButton* OnboardingView::shownPrimary() const {
  switch (flow_->primaryButton()) {
    case OnboardingPrimaryButton::notNow:
      return notNow_;
    case OnboardingPrimaryButton::done:
      return done_;
    case OnboardingPrimaryButton::continueButton:
      break;
  }
  return continue_;
}

QString OnboardingView::screenAnnouncement() const {
  const OnboardingScreen screen = flow_->screen();
  return text(onboardingEyebrow(screen)) + QStringLiteral(". ") + text(onboardingHeadline(screen)) +
         QLatin1Char(' ') + QString::fromStdString(onboardingProgressLabel(localizer_, flow_->step()));
}

void OnboardingView::enterScreen() {
  // Going back keeps the keyboard on Back, so it can go back again.
  if (back_->hasFocus() && !back_->isHidden()) {
    announceToScreenReader(this, screenAnnouncement());
    return;
  }
  // The first control of the screen's own content, else the primary button.
  QWidget* first = firstControl(page_);
  const bool inPage = first != nullptr;
  if (!inPage) first = shownPrimary();
  // The screen's container names the screen, so a reader entering it hears
  // where it is; a focus that stays in the footer hears it announced.
  const bool hadFocus = QApplication::focusWidget() != nullptr && isAncestorOf(QApplication::focusWidget());
  if (hadFocus || QApplication::activeWindow() == window()) first->setFocus(Qt::OtherFocusReason);
  if (!inPage) announceToScreenReader(this, screenAnnouncement());
}

void OnboardingView::fadeIn(QWidget* widget, const ThemeAnimation& animation) {
  // A fade still running ends at once: its widget shows in full.
  if (QWidget* faded = transitionWidget_.data(); faded && faded->graphicsEffect() == transition_.data()) {
    faded->setGraphicsEffect(nullptr);
  }
  const int ms = options_.playsAnimations ? theme_.animationMs(animation) : 0;
  if (ms <= 0 || !isVisible()) return;
  auto* effect = new QGraphicsOpacityEffect(widget);
  effect->setOpacity(0);
  widget->setGraphicsEffect(effect);
  // The effect owns the animation: removing the effect (at the end, or when
  // the next fade starts) leaves the widget opaque and ends the animation.
  auto* fade = new QPropertyAnimation(effect, "opacity", effect);
  fade->setDuration(ms);
  fade->setStartValue(0.0);
  fade->setEndValue(1.0);
  fade->setEasingCurve(LiveTheme::easing(animation));
  QPointer<QGraphicsOpacityEffect> ending = effect;
  connect(
      fade, &QPropertyAnimation::finished, widget,
      [widget, ending] {
        if (ending && widget->graphicsEffect() == ending.data()) widget->setGraphicsEffect(nullptr);
      },
      Qt::QueuedConnection);
  transition_ = effect;
  transitionWidget_ = widget;
  fade->start();
}

QString OnboardingView::screenKey() const {
  QString key = QString::number(flow_->step()) + QLatin1Char('|');
  switch (flow_->screen()) {
    case OnboardingScreen::privacy:
      key += flow_->usageDataOn() ? QLatin1Char('1') : QLatin1Char('0');
      break;
    case OnboardingScreen::permission:
      key += QString::number(
          static_cast<int>(onboardingPermissionCard(flow_->recordingState(), flow_->frontWindowCoverage())));
      key += QLatin1Char('.') + QString::number(static_cast<int>(flow_->frontWindowCoverage()));
      break;
    case OnboardingScreen::calendar: {
      const auto permission = flow_->calendarPermission();
      key += QString::number(static_cast<int>(flow_->calendarState())) + QLatin1Char('.') +
             QString::number(permission ? static_cast<int>(*permission) : -1) + QLatin1Char('.') +
             QString::number(static_cast<int>(flow_->calendarSource().kind));
      break;
    }
    case OnboardingScreen::startup:
      key += QString::number(static_cast<int>(flow_->loginStatus()));
      break;
    case OnboardingScreen::done:
      key += flow_->recordingReady() ? QLatin1Char('r') : QLatin1Char('n');
      break;
    default:
      break;
  }
  return key;
}

void OnboardingView::updateFooter() {
  const int step = flow_->step();
  skip_->setVisible(onboardingShowsSkip(step));
  back_->setVisible(onboardingShowsBack(step));
  dots_->setStep(step, QString::fromStdString(onboardingProgressLabel(localizer_, step)));
  OnboardingButton* shown = shownPrimary();
  const bool focusInSlot = continue_->hasFocus() || notNow_->hasFocus() || done_->hasFocus();
  for (OnboardingButton* button : {continue_, notNow_, done_}) {
    if (button != shown) button->hide();
  }
  shown->show();
  // The button under focus went: focus moves to the one in its place, and
  // the reader hears the new button rather than a changed one.
  if (focusInSlot && !shown->hasFocus()) shown->setFocus(Qt::OtherFocusReason);
}

void OnboardingView::rebuildScreen() {
  QString focused;
  if (QWidget* focus = QApplication::focusWidget(); focus && page_ && page_->isAncestorOf(focus)) {
    focused = focus->objectName().isEmpty() ? QStringLiteral("-") : focus->objectName();
  }
  cardFocusLost_ = false;
  // The old page goes once focus has moved to the new one (at the end of
  // refresh): hiding it while it holds the focus would send focus along the
  // window first, a focus change screen readers would follow.
  if (page_) {
    pageHolder_->layout()->removeWidget(page_);
    retiring_ = page_;
  }
  auto* page = new OnboardingPage(theme_, shadows_, pageHolder_);
  page->setObjectName(QStringLiteral("onboardingScreen"));
  page->setProperty("orluneAccessibleRole", QStringLiteral("group"));
  page->setAccessibleName(screenAnnouncement());
  page_ = page;
  auto* pair = new QHBoxLayout(page);
  pair->setContentsMargins(56, 24, 56, 24);
  pair->setSpacing(48);
  pair->addWidget(buildTextColumn(page), 0, Qt::AlignVCenter);
  QWidget* content = buildContent(page);
  content->setMaximumWidth(kContentMax + 32);
  pair->addWidget(content, 1, Qt::AlignVCenter);
  pageHolder_->layout()->addWidget(page);
  page->show();
  if (!focused.isEmpty()) {
    // The same control on the new page, else the primary button, so the
    // keyboard never loses its place.
    // The same control on the new page, else its first control, else the
    // primary button, so the keyboard never loses its place (and never
    // lands on "Not now" by itself).
    QWidget* again = page->findChild<QWidget*>(focused);
    cardFocusLost_ = again == nullptr || !again->isEnabled();
    if (cardFocusLost_) again = firstControl(page);
    if (again != nullptr) {
      again->setFocus(Qt::OtherFocusReason);
    } else {
      focusPrimary_ = true;  // once the footer shows it
    }
  }
}

QWidget* OnboardingView::buildTextColumn(QWidget* page) {
  const OnboardingScreen screen = flow_->screen();
  auto* column = new QWidget(page);
  column->setObjectName(QStringLiteral("onboardingText"));
  column->setFixedWidth(kTextColumn);
  auto* layout = new QVBoxLayout(column);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(16);
  auto* header = new QVBoxLayout();
  header->setSpacing(8);
  const QString eyebrow =
      QString::fromStdString(onboardingUppercased(localizer_.text(onboardingEyebrow(screen))));
  const QString headline = text(onboardingHeadline(screen));
  ClampedText* eyebrowText =
      makeOnboardingText(theme_, typography::label, TextRole::tertiary, eyebrow, column);
  eyebrowText->setObjectName(QStringLiteral("eyebrow"));
  // Read as written, not spelled out in capitals.
  eyebrowText->setAccessibleName(text(onboardingEyebrow(screen)));
  ClampedText* headlineText =
      makeOnboardingText(theme_, typography::title, TextRole::primary, headline, column);
  headlineText->setObjectName(QStringLiteral("headline"));
  headlineText->setHeading(true);
  header->addWidget(eyebrowText);
  header->addWidget(headlineText);
  layout->addLayout(header);

  auto* body = new QVBoxLayout();
  body->setSpacing(12);
  for (const OnboardingParagraph& paragraph :
       onboardingBody(screen, flow_->services().historyShortcutReach)) {
    switch (paragraph.kind) {
      case OnboardingParagraph::Kind::plain:
        body->addWidget(
            makeOnboardingText(theme_, typography::body, TextRole::secondary, text(*paragraph.text), column));
        break;
      case OnboardingParagraph::Kind::doneClosing:
        body->addWidget(makeOnboardingText(theme_, typography::body, TextRole::secondary,
                                           text(onboardingDoneClosing(flow_->recordingReady())), column));
        break;
      case OnboardingParagraph::Kind::leadIn: {
        auto* label = new QLabel(column);
        label->setWordWrap(true);
        label->setTextFormat(Qt::RichText);
        const QString lead = text(*paragraph.lead);
        const QString rest = text(*paragraph.text);
        label->setText(QStringLiteral("<span style=\"font-weight:600; color:%1\">%2</span> "
                                      "<span style=\"color:%3\">%4</span>")
                           .arg(theme_.color(theme::foreground).name(), lead.toHtmlEscaped(),
                                theme_.color(theme::mutedInk).name(), rest.toHtmlEscaped()));
        label->setFont(theme_.font(typography::body).font);
        label->setAccessibleName(lead + QLatin1Char(' ') + rest);
        body->addWidget(label);
        break;
      }
      case OnboardingParagraph::Kind::historyShortcut: {
        auto* row = new QHBoxLayout();
        row->setSpacing(4);
        row->addWidget(
            makeOnboardingText(theme_, typography::body, TextRole::secondary, text(*paragraph.text), column),
            0, Qt::AlignVCenter);
        for (std::string_view cap : onboardingHistoryKeycaps()) {
          row->addWidget(new OnboardingKeycap(
                             theme_, QString::fromUtf8(cap.data(), static_cast<int>(cap.size())), column),
                         0, Qt::AlignVCenter);
        }
        row->addStretch(1);
        body->addLayout(row);
        if (paragraph.after != nullptr) {
          body->addWidget(makeOnboardingText(theme_, typography::body, TextRole::secondary,
                                             text(*paragraph.after), column));
        }
        break;
      }
    }
  }
  layout->addLayout(body);
  return column;
}

QWidget* OnboardingView::buildContent(QWidget* page) {
  const OnboardingScreen screen = flow_->screen();
  if (auto picture = onboardingScreenPicture(screen)) {
    return new OnboardingPictureView(theme_, clips_, *picture, options_.playsAnimations,
                                     text(onboarding_text::pictureLabel), page);
  }
  switch (screen) {
    case OnboardingScreen::welcome:
      return buildRowsCard(page, onboardingTourRows(), false);
    case OnboardingScreen::privacy:
      return buildRowsCard(page, onboardingPrivacyRows(), true);
    case OnboardingScreen::permission: {
      const bool hasController = static_cast<bool>(flow_->services().recordingState);
      const FrontWindowCoverage coverage = flow_->frontWindowCoverage();
      return buildStatusCard(
          page, onboardingPermissionCardContent(
                    onboardingPermissionCard(flow_->recordingState(), coverage), hasController, coverage,
                    static_cast<bool>(flow_->services().setUpFrontWindowReports)));
    }
    case OnboardingScreen::calendar:
      return buildStatusCard(
          page, onboardingCalendarCard(flow_->calendarState(), flow_->calendarPermission(),
                                       static_cast<bool>(flow_->services().turnOnCalendar),
                                       static_cast<bool>(flow_->services().openCalendarSettings) ||
                                           static_cast<bool>(flow_->services().chooseCalendarFolder),
                                       flow_->calendarSource(), localizer_));
    case OnboardingScreen::startup:
      return buildStartupCard(page);
    case OnboardingScreen::done:
      return buildRowsCard(page, onboardingDoneRows(flow_->services().historyShortcutReach), false);
    default:
      break;
  }
  return new QWidget(page);
}

QWidget* OnboardingView::buildRowsCard(QWidget* page, const std::vector<OnboardingRow>& rows,
                                       bool withUsageData) {
  auto* card = new SurfaceCard(theme_, page);
  card->setObjectName(QStringLiteral("onboardingCard"));
  auto* layout = new QVBoxLayout(card);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  auto addRow = [&](IconGlyph icon, const QString& title, const QString& detail, QWidget* trailing) {
    auto* row = rowLayout();
    row->addWidget(makeOnboardingIcon(theme_, icon, textRoleColor(TextRole::secondary, false), card), 0,
                   Qt::AlignTop);
    auto* texts = new QVBoxLayout();
    texts->setSpacing(2);
    texts->addWidget(makeOnboardingText(theme_, typography::bodyStrong, TextRole::primary, title, card));
    texts->addWidget(makeOnboardingText(theme_, typography::body, TextRole::secondary, detail, card));
    row->addLayout(texts, 1);
    if (trailing) row->addWidget(trailing, 0, Qt::AlignVCenter);
    layout->addLayout(row);
  };
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (i > 0) layout->addWidget(new OnboardingHairline(theme_, card));
    addRow(rows[i].icon, text(*rows[i].title), text(*rows[i].detail), nullptr);
  }
  if (withUsageData) {
    layout->addWidget(new OnboardingHairline(theme_, card));
    auto* toggle = new OnboardingSwitch(theme_, text(onboarding_text::usageDataTitle), card);
    toggle->setObjectName(QStringLiteral("usageDataSwitch"));
    const bool counts = flow_->services().usageCountsAvailable;
    toggle->setChecked(counts && flow_->usageDataOn());
    toggle->setEnabled(counts);
    // Toggled, not clicked: a switch flipped through accessibility (a screen
    // reader's or switch device's toggle action) saves as a click does.
    connect(toggle, &QAbstractButton::toggled, this, [this](bool on) { flow_->setUsageData(on); });
    addRow(IconGlyph::chartLine, text(onboarding_text::usageDataTitle),
           text(counts ? onboarding_text::usageDataDetail : onboarding_text::usageDataUnavailable), toggle);
  }
  return card;
}

QWidget* OnboardingView::buildStatusCard(QWidget* page, const OnboardingCard& content) {
  auto* card = new SurfaceCard(theme_, page);
  card->setObjectName(QStringLiteral("onboardingStatusCard"));
  auto* layout = new QVBoxLayout(card);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  auto* row = rowLayout();
  row->addWidget(makeOnboardingIcon(theme_, content.icon, cardTint(content.tint), card), 0, Qt::AlignTop);
  auto* texts = new QVBoxLayout();
  texts->setSpacing(2);
  ClampedText* title =
      makeOnboardingText(theme_, typography::bodyStrong, TextRole::primary, text(*content.title), card);
  title->setObjectName(QStringLiteral("cardTitle"));
  cardAnnouncement_ = text(*content.title) + QStringLiteral(". ") + text(*content.detail);
  texts->addWidget(title);
  const QString detail =
      content.detailText ? QString::fromStdString(*content.detailText) : text(*content.detail);
  texts->addWidget(makeOnboardingText(theme_, typography::body, TextRole::secondary, detail, card));
  row->addLayout(texts, 1);
  layout->addLayout(row);
  if (!content.buttons.empty()) {
    layout->addWidget(new OnboardingHairline(theme_, card));
    auto* actions = new QHBoxLayout();
    actions->setContentsMargins(16, 16, 16, 16);
    actions->setSpacing(12);
    actions->addStretch(1);
    for (const OnboardingCardButton& button : content.buttons) {
      auto* made = new OnboardingButton(
          theme_, text(*button.label),
          button.prominent ? OnboardingButton::Style::prominent : OnboardingButton::Style::bordered, card);
      made->setObjectName(QStringLiteral("cardAction%1").arg(static_cast<int>(button.action)));
      made->setEnabled(button.enabled);
      const OnboardingCardAction action = button.action;
      connect(made, &QPushButton::clicked, this, [this, action] { runCardAction(action); });
      actions->addWidget(made);
    }
    layout->addLayout(actions);
  }
  return card;
}

QWidget* OnboardingView::buildStartupCard(QWidget* page) {
  auto* card = new SurfaceCard(theme_, page);
  card->setObjectName(QStringLiteral("onboardingCard"));
  auto* row = new QHBoxLayout(card);
  row->setContentsMargins(16, 16, 16, 16);
  row->setSpacing(12);
  auto* texts = new QVBoxLayout();
  texts->setSpacing(2);
  texts->addWidget(makeOnboardingText(theme_, typography::bodyStrong, TextRole::primary,
                                      text(onboarding_text::startAtLogin), card));
  ClampedText* status =
      makeOnboardingText(theme_, typography::body, TextRole::secondary,
                         text(onboardingStartAtLoginStatusLine(flow_->loginStatus())), card);
  status->setObjectName(QStringLiteral("loginStatusLine"));
  texts->addWidget(status);
  row->addLayout(texts, 1);
  auto* toggle = new OnboardingSwitch(theme_, text(onboarding_text::startAtLogin), card);
  toggle->setObjectName(QStringLiteral("startAtLoginSwitch"));
  toggle->setChecked(onboardingStartAtLoginOn(flow_->loginStatus()));
  toggle->setEnabled(flow_->hasLoginItem());
  connect(toggle, &QAbstractButton::toggled, this, [this](bool on) { flow_->setStartAtLogin(on); });
  row->addWidget(toggle, 0, Qt::AlignVCenter);
  return card;
}

void OnboardingView::runCardAction(OnboardingCardAction action) {
  switch (action) {
    case OnboardingCardAction::enableRecording:
      flow_->setRecordingOn();
      break;
    case OnboardingCardAction::openAccessibilitySettings:
      flow_->openAccessibilitySettings();
      break;
    case OnboardingCardAction::checkAgain:
      flow_->recheckPermission();
      break;
    case OnboardingCardAction::turnOnCalendar:
      flow_->turnOnCalendar();
      break;
    case OnboardingCardAction::openCalendarSettings:
      flow_->openCalendarSettings();
      break;
    case OnboardingCardAction::chooseCalendarFolder:
      flow_->chooseCalendarFolder();
      break;
    case OnboardingCardAction::checkCalendarAgain:
      flow_->checkCalendarAgain();
      break;
    case OnboardingCardAction::setUpFrontWindowReports:
      if (flow_->services().setUpFrontWindowReports) flow_->services().setUpFrontWindowReports();
      break;
  }
}

void OnboardingView::keyPressEvent(QKeyEvent* event) {
  if (!flow_->showingSplash()) {
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        flow_->primaryButton() != OnboardingPrimaryButton::notNow) {
      shownPrimary()->click();
      return;
    }
    if (event->key() == Qt::Key_Escape && onboardingShowsSkip(flow_->step())) {
      skip_->click();
      return;
    }
  }
  QWidget::keyPressEvent(event);
}

void OnboardingView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), theme_.color(theme::contentFill));
  if (phases_->currentWidget() == splash_) {
    return;
  }
  const QPoint top = footer_->mapTo(this, QPoint(0, 0));
  painter.fillRect(QRectF(top.x(), top.y(), footer_->width(), 0.5), theme_.color(theme::hairline));
}

}  // namespace orlune
