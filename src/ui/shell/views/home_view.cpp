#include "ui/shell/views/home_view.h"

#include <QHBoxLayout>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QTimer>

#include "database/days/day_key.h"
#include "settings/settings_store.h"
#include "stores/uncategorized_store.h"
#include "stores/you_store.h"
#include "ui/components/views/screen_reader_announcement.h"
#include "ui/history/day/views/day_page_view.h"
#include "ui/history/day/views/history_rail_detail_scrim_view.h"
#include "ui/shell/home_view_rules.h"
#include "ui/shell/navigation_rail_model.h"
#include "ui/shell/shell_meta_writes.h"
#include "ui/shell/views/home_shell_view.h"
#include "ui/shell/views/page_host.h"
#include "ui/theme/theme_tokens.h"

namespace orlune {

namespace {

// How long after the window shows the You page is built ahead.
constexpr int kYouPageReadAheadDelayMs = 5'000;

}  // namespace

HomeView::HomeView(Dependencies dependencies, QWidget* parent)
    : QWidget(parent), deps_(std::move(dependencies)), onboardingCompleted_(deps_.onboardingCompleted) {
  setObjectName(QStringLiteral("homeView"));
  knownToday_ = dayKey(deps_.now(), deps_.calendar());
  setPalette(deps_.theme.palette());
  setAutoFillBackground(false);

  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  stack_ = new QStackedWidget(this);
  layout->addWidget(stack_);

  // The shell: the rail at 200 pixels beside the page, at least 400 wide.
  shell_ = new HomeShellView(stack_);
  shell_->setObjectName(QStringLiteral("shell"));
  auto* row = new QHBoxLayout(shell_);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  NavigationRail::Callbacks callbacks;
  callbacks.onSelect = [this](const HistorySelection& target) { deps_.selection.setCurrent(target); };
  callbacks.onToggleSettings = [this] {
    deps_.selection.setCurrent(
        toggledSettingsSelection(deps_.selection.current(), deps_.selection.settingsReturnSelection()));
  };
  callbacks.onSelectSettingsSection = [this](const SettingsSection& section) {
    deps_.selection.setSettingsSection(section);
    deps_.metaWrites.storeSettingsSection(section.body);
  };
  callbacks.today = [this] { return dayKey(deps_.now(), deps_.calendar()); };
  rail_ = new NavigationRail(deps_.theme, std::move(callbacks), shell_);
  rail_->setFixedWidth(HomeViewMetrics::railWidth);
  row->addWidget(rail_);
  pages_ = new QStackedWidget(shell_);
  pages_->setMinimumWidth(HomeViewMetrics::pageMinimumWidth);
  // Until their pages are made (on first need), the day page and the page
  // host are empty pages of the window's colour.
  dayPage_ = new QWidget(pages_);
  dayPage_->setObjectName(QStringLiteral("dayPage"));
  pageHost_ = new QWidget(pages_);
  pageHost_->setObjectName(QStringLiteral("pageHost"));
  pages_->addWidget(dayPage_);
  pages_->addWidget(pageHost_);
  row->addWidget(pages_, 1);
  shell_->setParts(rail_, pages_);
  stack_->addWidget(shell_);

  if (!onboardingCompleted_) {
    QPointer<HomeView> self(this);
    auto finish = [self] {
      if (self) self->finishOnboarding();
    };
    onboarding_ = deps_.makeOnboarding ? deps_.makeOnboarding(finish) : new QWidget();
    onboarding_->setObjectName(QStringLiteral("onboarding"));
    stack_->addWidget(onboarding_);
    stack_->setCurrentWidget(onboarding_);
  } else {
    stack_->setCurrentWidget(shell_);
  }

  selectionObserver_ =
      deps_.selection.addObserver([this](HistorySelectionStore::Field) { selectionChanged(); });
  uncategorizedObserver_ = deps_.uncategorized.addObserver([this](UncategorizedStore::Field field) {
    if (field == UncategorizedStore::Field::hasItems) selectionChanged();
  });
  timeline_.setInterval(HomeViewMetrics::rolloverIntervalMs);
  connect(&timeline_, &QTimer::timeout, this, [this] { rolloverTick(deps_.now()); });
  connect(&deps_.theme, &LiveTheme::changed, this, [this] {
    setPalette(deps_.theme.palette());
    update();
  });
  selectionChanged();
}

HomeView::~HomeView() {
  stopObservations();
  deps_.selection.removeObserver(selectionObserver_);
  deps_.uncategorized.removeObserver(uncategorizedObserver_);
}

QWidget* HomeView::currentPage() const { return pages_->currentWidget(); }

void HomeView::selectionChanged() {
  const HistorySelection& current = deps_.selection.current();
  rail_->setInput(current, deps_.selection.settingsSection(), deps_.uncategorized.hasItems());
  // Under onboarding the shell is hidden: its page is made when it shows.
  if (!onboardingCompleted_) return;
  // A new page is said once it shows (the first one is what the window
  // opens on, and its focused rail item says it).
  const std::string page = railPageAnnouncement(current, deps_.selection.settingsSection());
  if (page != announcedPage_) {
    if (!announcedPage_.empty() && !page.empty())
      announceToScreenReaderSoon(this, QString::fromStdString(page));
    announcedPage_ = page;
  }
  if (current.kind == HistorySelection::Kind::day) {
    if (dayView_ != nullptr) {
      dayView_->setDay(current.day);
    } else if (deps_.makeDayPage) {
      dayView_ = deps_.makeDayPage(current.day, pages_);
      dayView_->setObjectName(QStringLiteral("dayPage"));
      replacePage(dayPage_, dayView_);
      // The day page's detail dims the rail too; a click there closes it.
      auto* railScrim = new HistoryRailDetailScrimView(rail_);
      connect(dayView_, &DayPageView::detailScrimChanged, railScrim, &HistoryRailDetailScrimView::setRequest);
      connect(railScrim, &HistoryRailDetailScrimView::closeRequested, dayView_,
              &DayPageView::requestDetailClose);
      // For screen readers the detail is modal: the rail under it is not read.
      connect(dayView_, &DayPageView::detailScrimChanged, shell_,
              [this](bool shown, bool) { shell_->setRailHiddenFromScreenReaders(shown); });
    }
    pages_->setCurrentWidget(dayPage_);
    return;
  }
  if (pageHostView_ == nullptr && deps_.makePageHost) {
    pageHostView_ = deps_.makePageHost(pages_);
    pageHostView_->setObjectName(QStringLiteral("pageHost"));
    replacePage(pageHost_, pageHostView_);
  }
  pages_->setCurrentWidget(pageHost_);
}

void HomeView::replacePage(QWidget*& slot, QWidget* page) {
  const int index = pages_->indexOf(slot);
  pages_->insertWidget(index, page);
  pages_->removeWidget(slot);
  delete slot;
  slot = page;
}

void HomeView::finishOnboarding() {
  if (onboardingCompleted_ || finishing_) return;
  finishing_ = true;
  QPointer<HomeView> self(this);
  deps_.metaWrites.storeOnboardingCompleted([self](bool stored) {
    if (!self) return;
    self->finishing_ = false;
    // A failed write keeps onboarding on screen; nothing else happens.
    if (!stored) return;
    self->onboardingCompleted_ = true;
    self->showShell();
    if (self->deps_.onOnboardingCompleted) self->deps_.onOnboardingCompleted();
  });
}

void HomeView::showShell() {
  selectionChanged();
  stack_->setCurrentWidget(shell_);
  if (onboarding_) {
    stack_->removeWidget(onboarding_);
    onboarding_->deleteLater();
    onboarding_ = nullptr;
  }
  if (isVisible()) startObservations();
}

void HomeView::rolloverTick(std::int64_t tickMs) {
  YouBoundaryState you;
  if (deps_.you) {
    you.observing = deps_.you->isObserving();
    you.todayDayKey = deps_.you->todayDayKey();
    you.boundaryDay = deps_.you->boundaryDay();
  }
  const DayRollover change =
      dayRollover(tickMs, deps_.calendar(), knownToday_, deps_.selection.current(), you);
  if (change.selection) deps_.selection.setCurrent(*change.selection);
  if (change.youBoundaryDay && deps_.you) {
    deps_.you->setBoundaryDay(*change.youBoundaryDay);
    deps_.you->startObservation();
  }
  knownToday_ = change.today;
}

void HomeView::startObservations() {
  if (!onboardingCompleted_) return;
  if (!observing_) {
    observing_ = true;
    // The first check of the day comes with the first tick, not now.
    timeline_.start();
  }
  if (deps_.settings) deps_.settings->startObserving();
  deps_.uncategorized.startObserving();
  // The You page is built ahead of its first visit, off the main thread,
  // once the window's own first reads are done.
  if (deps_.you) {
    QTimer::singleShot(kYouPageReadAheadDelayMs, this, [this] {
      if (deps_.you && observing_) deps_.you->prefetch();
    });
  }
}

void HomeView::stopObservations() {
  if (!observing_) return;
  observing_ = false;
  timeline_.stop();
  // Nothing on screen reads them: the settings and the uncategorized
  // grouping stop with the window, and catch up when it shows again.
  if (deps_.settings) deps_.settings->stopObserving();
  deps_.uncategorized.stopObserving();
}

void HomeView::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  startObservations();
}

void HomeView::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  // Only when the window itself goes: a page switch hides no top level.
  if (!window()->isVisible()) stopObservations();
}

void HomeView::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  painter.fillRect(event->rect(), deps_.theme.color(theme::contentFill));
}

}  // namespace orlune
