#include "ui/work/views/work_streams_page.h"

#include <QGridLayout>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <utility>

#include "ui/components/views/pointing_hand_cursor.h"
#include "ui/theme/theme_tokens.h"
#include "ui/theme/typography.h"
#include "ui/theme/views/live_theme.h"
#include "ui/work/views/work_roster_list.h"
#include "ui/work/views/work_stream_detail_page.h"

namespace orlune {

namespace {

// Paints the page's fill behind both layers. An opaque fill covers what
// lies under it, so the window need not paint its own fill there first.
class ContentFill final : public QWidget {
 public:
  ContentFill(LiveTheme& theme, QWidget* parent) : QWidget(parent), theme_(theme) {
    setAttribute(Qt::WA_OpaquePaintEvent, theme_.color(theme::contentFill).alpha() == 255);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    const QColor fill = theme_.color(theme::contentFill);
    // (A theme's change repaints the page: the next paint follows it.)
    setAttribute(Qt::WA_OpaquePaintEvent, fill.alpha() == 255);
    QPainter painter(this);
    painter.fillRect(rect(), fill);
  }

 private:
  LiveTheme& theme_;
};

}  // namespace

WorkStreamsPage::WorkStreamsPage(LiveTheme& theme, const Localizer& localizer, WorkRosterStore& store,
                                 std::string day, std::optional<std::string> openAnchorKey, Actions actions,
                                 std::function<std::string()> today, QWidget* parent)
    : QWidget(parent),
      theme_(theme),
      localizer_(localizer),
      store_(store),
      day_(std::move(day)),
      openAnchorKey_(std::move(openAnchorKey)),
      actions_(std::move(actions)),
      today_(std::move(today)),
      list_(new WorkRosterList(theme, localizer, store.period())),
      streamLayer_(new ContentFill(theme, nullptr)),
      dayTimer_(new QTimer(this)),
      refreshTimer_(new QTimer(this)) {
  setAccessibleName(QStringLiteral("Streams"));
  auto* fill = new ContentFill(theme, this);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(fill);
  auto* layers = new QGridLayout(fill);
  layers->setContentsMargins(0, 0, 0, 0);
  layers->addWidget(list_, 0, 0);
  layers->addWidget(streamLayer_, 0, 0);

  // The stream layer: the open stream's own page, made when a stream first
  // opens (the roster alone never needs it).
  auto* column = new QVBoxLayout(streamLayer_);
  column->setContentsMargins(0, 16, 0, 0);

  connect(list_, &WorkRosterList::streamOpened, this, &WorkStreamsPage::openFromList);
  connect(list_, &WorkRosterList::periodChosen, this,
          [this](StreamRosterPeriod period) { store_.observe(period, std::nullopt, std::nullopt); });
  observer_ = store_.addObserver([this](WorkRosterStore::Field field) {
    if (field == WorkRosterStore::Field::snapshot || field == WorkRosterStore::Field::hasLoaded ||
        field == WorkRosterStore::Field::loadFailed || field == WorkRosterStore::Field::period) {
      if (hidden_) {
        stale_ = true;
        return;
      }
      // A delivery tells its fields one by one (the snapshot, then that it
      // has loaded): the list renders them once, and the cards it makes
      // are painted on the turn after.
      refreshTimer_->start();
    }
  });
  refreshTimer_->setSingleShot(true);
  refreshTimer_->setInterval(0);
  connect(refreshTimer_, &QTimer::timeout, this, [this] {
    if (hidden_) {
      stale_ = true;
      return;
    }
    refresh();
  });
  // A new day becomes the period's end.
  dayTimer_->setInterval(60 * 1000);
  connect(dayTimer_, &QTimer::timeout, this, [this] {
    if (today_) setDay(today_());
  });
  if (today_) dayTimer_->start();

  route_.follow(workRosterResolvedStream(store_.snapshot(), openAnchorKey_), openAnchorKey_);
  refresh();
  // The read starts on the next turn, never inside the page's construction.
  QTimer::singleShot(0, this, &WorkStreamsPage::startReading);
}

WorkStreamsPage::~WorkStreamsPage() { leaveRoot(); }

void WorkStreamsPage::leaveRoot() {
  if (observer_ != 0) store_.removeObserver(std::exchange(observer_, 0));
  dayTimer_->stop();
}

void WorkStreamsPage::startReading() { store_.observe(std::nullopt, day_, false); }

void WorkStreamsPage::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  hidden_ = false;
  if (std::exchange(stale_, false)) refresh();
  // Back on screen after the window was closed: catch up (the first show's
  // read starts from the constructor's next turn).
  if (!store_.isObserving() && store_.hasLoaded()) startReading();
}

void WorkStreamsPage::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  hidden_ = true;
  store_.stopObserving();
}

void WorkStreamsPage::setDay(std::string day) {
  if (day.empty() || day == day_) return;
  day_ = std::move(day);
  // Hidden, the new day is read when the page shows again.
  if (!hidden_) startReading();
}

bool WorkStreamsPage::followRootChoice(const PageHostRootChoice& choice) {
  if (choice.root != PageHostRoot::workRoster || choice.workPage != WorkRosterPageKind::streams) return false;
  setOpenAnchorKey(choice.openAnchorKey);
  return true;
}

std::optional<StreamSummary> WorkStreamsPage::shownStream() const {
  return route_.shown(workRosterResolvedStream(store_.snapshot(), openAnchorKey_), openAnchorKey_);
}

void WorkStreamsPage::setOpenAnchorKey(std::optional<std::string> anchorKey) {
  if (anchorKey == openAnchorKey_) return;
  openAnchorKey_ = std::move(anchorKey);
  route_.follow(workRosterResolvedStream(store_.snapshot(), openAnchorKey_), openAnchorKey_);
  refresh();
  if (auto target = route_.routeChanged(openAnchorKey_)) {
    QPointer<WorkStreamsPage> self(this);
    const WorkRosterFocus focus = *target;
    QTimer::singleShot(0, this, [self, focus] {
      if (self) self->moveFocus(focus);
    });
  }
}

void WorkStreamsPage::moveFocus(const WorkRosterFocus& target) {
  if (target.kind == WorkRosterFocus::Kind::back) {
    if (detail_ != nullptr && backControl()->isVisible()) backControl()->setFocus(Qt::OtherFocusReason);
    return;
  }
  list_->focusCard(target.anchorKey);
}

void WorkStreamsPage::openFromList(const StreamSummary& stream) {
  route_.open(stream, list_->focus());
  if (actions_.openStream) actions_.openStream(stream);
}

void WorkStreamsPage::refresh() {
  refreshTimer_->stop();
  route_.follow(workRosterResolvedStream(store_.snapshot(), openAnchorKey_), openAnchorKey_);
  list_->setData(store_.sharedSnapshot(), store_.searchTexts(), store_.period(), store_.hasLoaded(),
                 store_.loadFailed());
  const bool open = openAnchorKey_.has_value();
  list_->setVisible(!open);
  streamLayer_->setVisible(open);
  if (open) {
    const auto shown = shownStream();
    streamLayer_->setAccessibleName(shown ? QString::fromStdString(shown->name) : QString());
    refreshDetail();
  }
}

QToolButton* WorkStreamsPage::backControl() const {
  return detail_ != nullptr ? detail_->backControl() : nullptr;
}

void WorkStreamsPage::returnFocusToItem(std::int64_t thingID) {
  if (detail_ == nullptr) makeDetail();
  detail_->focusItemWhenListed(thingID);
}

void WorkStreamsPage::setStreamEditing(StreamEditing editing, ItemIconSource* icons) {
  editing_ = std::move(editing);
  icons_ = icons;
  // A stream page made already takes them on a fresh page.
  if (detail_ != nullptr) makeDetail();
  refresh();
}

void WorkStreamsPage::makeDetail() {
  const bool hadFocus = detail_ && detail_->backControl()->hasFocus();
  if (detail_) detail_->deleteLater();
  WorkStreamDetailPage::Actions actions;
  actions.back = [this] {
    if (actions_.back) actions_.back();
  };
  actions.selectPeriod = [this](StreamRosterPeriod period) {
    store_.observe(period, std::nullopt, std::nullopt);
  };
  actions.openThing = [this](std::int64_t thing) {
    if (actions_.openThing) actions_.openThing(thing);
  };
  WorkStreamDetailPage::ReadMembers members = [this](std::int64_t stream, auto done) {
    store_.members(stream, std::move(done));
  };
  detail_ = new WorkStreamDetailPage(theme_, localizer_, editing_, std::move(members), icons_,
                                     std::move(actions), streamLayer_);
  streamLayer_->layout()->addWidget(detail_);
  if (hadFocus) detail_->backControl()->setFocus(Qt::OtherFocusReason);
}

void WorkStreamsPage::refreshDetail() {
  const auto shown = shownStream();
  // Another stream (the survivor of a merge too) starts a fresh page.
  if (detail_ == nullptr || (shown && detail_->streamID() && *detail_->streamID() != shown->id)) makeDetail();
  const WorkRosterSnapshot& snapshot = store_.snapshot();
  WorkStreamDetailPage::Data data;
  data.stream = shown;
  data.period = store_.period();
  data.hasLoaded = store_.hasLoaded();
  data.loadFailed = store_.loadFailed();
  if (shown) {
    if (const auto facts = snapshot.facts.find(shown->id); facts != snapshot.facts.end())
      data.facts = facts->second;
    if (const auto history = snapshot.roster.mergeHistory.find(shown->anchorKey);
        history != snapshot.roster.mergeHistory.end())
      data.mergeHistory = history->second;
  }
  data.everyStream = snapshot.everyStream;
  data.itemIcons = snapshot.itemIcons;
  detail_->setData(std::move(data));
}

}  // namespace orlune
