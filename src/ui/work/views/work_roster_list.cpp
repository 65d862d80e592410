#include "ui/work/views/work_roster_list.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "ui/components/pinned_controls_layout.h"
#include "ui/components/views/clamped_text.h"
#include "ui/components/views/control_pill.h"
#include "ui/components/views/pointing_hand_cursor.h"
#include "ui/theme/theme_tokens.h"
#include "ui/theme/typography.h"
#include "ui/theme/views/live_theme.h"
#include "ui/work/views/work_roster_card.h"
#include "ui/work/views/work_roster_search_field.h"
#include "ui/work/work_stream_facts_texts.h"
#include "ui/worksummary/work_roster_sort.h"

namespace orlune {

namespace {

constexpr int kDisclosureIcon = 12;
// Texts that wrap onto as many lines as they need.
constexpr int kUnlimitedLines = 1000;

// One line of plain text cut in its middle when too long.
class MiddleElidedLine final : public QWidget {
 public:
  MiddleElidedLine(LiveTheme& theme, QString text, QWidget* parent)
      : QWidget(parent), theme_(theme), text_(std::move(text)) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAccessibleName(text_);
  }
  QSize sizeHint() const override {
    const ThemeFont& font = theme_.font(typography::caption);
    return {100, static_cast<int>(std::ceil(font.lineStep()))};
  }
  QSize minimumSizeHint() const override { return {0, sizeHint().height()}; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    const ThemeFont& font = theme_.font(typography::caption);
    painter.setFont(font.font);
    painter.setPen(theme_.color(textRoleColor(TextRole::tertiary, theme_.appearance().increasedContrast)));
    const QString shown = QFontMetricsF(font.font).elidedText(text_, Qt::ElideMiddle, width());
    painter.drawText(QPointF(0, font.lineSpacing / 2 + font.ascent), shown);
  }

 private:
  LiveTheme& theme_;
  QString text_;
};

QStringList periodTitles(const Localizer& localizer) {
  QStringList titles;
  for (StreamRosterPeriod period : kAllStreamRosterPeriods) {
    titles << QString::fromStdString(streamRosterPeriodTitle(period, localizer));
  }
  return titles;
}

QStringList sortTitles(const Localizer& localizer) {
  QStringList titles;
  for (WorkRosterSort sort : kAllWorkRosterSorts)
    titles << QString::fromStdString(workRosterSortTitle(sort, localizer));
  return titles;
}

}  // namespace

WorkRosterList::WorkRosterList(LiveTheme& theme, const Localizer& localizer, StreamRosterPeriod period,
                               QWidget* parent)
    : QWidget(parent),
      theme_(theme),
      localizer_(localizer),
      period_(period),
      titleHolder_(new QWidget(this)),
      titleLayout_(new QVBoxLayout(titleHolder_)),
      disclosure_(new QToolButton(this)),
      search_(new WorkRosterSearchField(theme, localizer, this)),
      sortPill_(new ControlPill(theme, sortTitles(localizer), 0, this)),
      periodPill_(new ControlPill(theme, periodTitles(localizer), workPeriodIndex(period), this)),
      scroll_(new QScrollArea(this)),
      content_(new QWidget),
      measure_(std::make_unique<WorkRosterCard>(theme, localizer)) {
  setAccessibleName(QStringLiteral("Streams"));
  auto* page = new QVBoxLayout(this);
  page->setContentsMargins(0, 0, 0, 0);
  page->setSpacing(0);

  // The pinned header row.
  auto* header = new QWidget(this);
  auto* row = new QHBoxLayout(header);
  row->setContentsMargins(static_cast<int>(PinnedControlsLayout::kSideMargin),
                          static_cast<int>(PinnedControlsLayout::kControlsTop),
                          static_cast<int>(PinnedControlsLayout::kSideMargin),
                          static_cast<int>(PinnedControlsLayout::kControlsBottom));
  row->setSpacing(12);
  titleLayout_->setContentsMargins(0, 0, 0, 0);
  row->addWidget(titleHolder_, 0, Qt::AlignBottom);
  row->addStretch(1);
  row->addWidget(search_, 0, Qt::AlignBottom);
  sortPill_->setIcon(IconGlyph::listSortDescending);
  sortPill_->setAccessibleDescription(QStringLiteral("Sort"));
  row->addWidget(sortPill_, 0, Qt::AlignBottom);
  periodPill_->setIcon(IconGlyph::clockFading);
  periodPill_->setAccessibleDescription(QStringLiteral("Period"));
  row->addWidget(periodPill_, 0, Qt::AlignBottom);
  // The row of every pinned-controls page: the short controls sit on its
  // bottom edge, so the cards start where the other pages start theirs.
  header->setMinimumHeight(static_cast<int>(PinnedControlsLayout::rowHeight(0)));
  page->addWidget(header);

  // The content under it, laid out by the list itself (see relayout).
  scroll_->setFrameShape(QFrame::NoFrame);
  // No Tab stop of its own: the keyboard goes to the cards it holds.
  scroll_->setFocusPolicy(Qt::NoFocus);
  scroll_->setWidgetResizable(false);
  scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll_->viewport()->setAutoFillBackground(false);
  scroll_->setWidget(content_);
  // The page's fill shows through (setWidget turns the content's fill on).
  content_->setAutoFillBackground(false);
  scroll_->viewport()->installEventFilter(this);
  connect(scroll_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { fill(); });
  page->addWidget(scroll_, 1);
  measure_->setFocusPolicy(Qt::NoFocus);

  disclosure_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  disclosure_->setAutoRaise(true);
  disclosure_->setFocusPolicy(Qt::StrongFocus);
  makePlainPointing(disclosure_);
  disclosure_->hide();
  connect(disclosure_, &QToolButton::clicked, this, [this] { setShowsStopped(!showsStopped_); });

  connect(search_, &WorkRosterSearchField::textChanged, this, [this](const QString& text) {
    query_ = text;
    render();
  });
  connect(sortPill_, &ControlPill::chosen, this, [this](int index) {
    if (index >= 0 && index < static_cast<int>(std::size(kAllWorkRosterSorts))) {
      setSort(kAllWorkRosterSorts[index]);
    }
  });
  connect(periodPill_, &ControlPill::chosen, this, [this](int index) {
    if (index < 0 || index >= static_cast<int>(std::size(kAllStreamRosterPeriods))) return;
    if (auto chosen = period_.choose(kAllStreamRosterPeriods[index])) Q_EMIT periodChosen(*chosen);
  });
  connect(&theme_, &LiveTheme::changed, this, [this] {
    heights_.clear();
    render();
  });
  focusConnection_ = connect(qApp, &QApplication::focusChanged, this, &WorkRosterList::followFocus);
  render();
}

WorkRosterList::~WorkRosterList() { disconnect(focusConnection_); }

void WorkRosterList::setData(std::shared_ptr<const WorkRosterSnapshot> snapshot,
                             std::shared_ptr<const WorkRosterSearchTexts> searchTexts,
                             StreamRosterPeriod period, bool hasLoaded, bool loadFailed) {
  if (!snapshot) snapshot = std::make_shared<const WorkRosterSnapshot>();
  if (period != period_.period) {
    period_.follow(period);
    periodPill_->setSelected(workPeriodIndex(period));
  }
  // The store hands over a new snapshot only when its content changed.
  const bool sameSnapshot = snapshot_ == snapshot;
  if (sameSnapshot && hasLoaded_ == hasLoaded && loadFailed_ == loadFailed &&
      model_.content != WorkRosterContent::nothing) {
    return;
  }
  if (!sameSnapshot) {
    snapshot_ = std::move(snapshot);
    heights_.clear();
    if (!searchTexts) {
      searchTexts = std::make_shared<const WorkRosterSearchTexts>(WorkRosterSearchTexts::of(*snapshot_));
    }
    searchIndex_ = WorkRosterSearchIndex(std::move(searchTexts));
  }
  hasLoaded_ = hasLoaded;
  loadFailed_ = loadFailed;
  render();
}

void WorkRosterList::setData(const WorkRosterSnapshot& snapshot, StreamRosterPeriod period, bool hasLoaded,
                             bool loadFailed) {
  if (*snapshot_ == snapshot) {
    setData(snapshot_, nullptr, period, hasLoaded, loadFailed);
  } else {
    setData(std::make_shared<const WorkRosterSnapshot>(snapshot), nullptr, period, hasLoaded, loadFailed);
  }
}

void WorkRosterList::setQuery(const QString& query) { search_->setText(query); }

void WorkRosterList::setSort(WorkRosterSort sort) {
  sort_ = sort;
  const auto* found = std::find(std::begin(kAllWorkRosterSorts), std::end(kAllWorkRosterSorts), sort);
  sortPill_->setSelected(static_cast<int>(found - std::begin(kAllWorkRosterSorts)));
  render();
}

void WorkRosterList::setShowsStopped(bool shows) {
  showsStopped_ = shows;
  render();
}

void WorkRosterList::render() {
  WorkRosterListInputs inputs;
  inputs.roster = &snapshot_->roster;
  inputs.facts = [this](const StreamSummary& s) -> const StreamCardFacts& {
    const auto found = snapshot_->facts.find(s.id);
    return found == snapshot_->facts.end() ? noFacts_ : found->second;
  };
  inputs.activity = [this](const StreamSummary& s) -> const std::vector<WorkRosterActivity>& {
    const auto found = snapshot_->activity.find(s.id);
    return found == snapshot_->activity.end() ? noActivity_ : found->second;
  };
  inputs.searchIndex = &searchIndex_;
  inputs.period = period_.period;
  inputs.hasLoaded = hasLoaded_;
  inputs.loadFailed = loadFailed_;
  inputs.query = query_.toStdString();
  inputs.sort = sort_;
  inputs.showsStopped = showsStopped_;
  model_ = WorkRosterListModel::make(inputs);
  setUpdatesEnabled(false);
  renderHeader();
  renderContent();
  setUpdatesEnabled(true);
}

QWidget* WorkRosterList::sectionTitle(const QString& text) {
  auto* title = new ClampedText(theme_, typography::headline, TextRole::secondary, 1);
  title->setHeading(true);
  title->setText(text);
  return title;
}

void WorkRosterList::renderHeader() {
  if (headerTitle_ != nullptr) {
    titleLayout_->removeWidget(headerTitle_);
    delete headerTitle_;
    headerTitle_ = nullptr;
  }
  titleLayout_->removeWidget(disclosure_);
  const std::size_t stopped = model_.stopped.size();
  const QColor secondary =
      theme_.color(textRoleColor(TextRole::secondary, theme_.appearance().increasedContrast));
  disclosure_->setText(QString::fromStdString(workRosterStoppedTitle(stopped, localizer_)));
  disclosure_->setIcon(
      QIcon(theme_.qt().icon(showsStopped_ ? IconGlyph::chevronDown : IconGlyph::chevronRight, secondary,
                             kDisclosureIcon, devicePixelRatioF())));
  disclosure_->setAccessibleName(
      QString::fromStdString(workRosterStoppedAccessibilityLabel(showsStopped_, stopped, localizer_)));
  disclosure_->setFont(theme_.font(typography::headline).font);
  QPalette palette = disclosure_->palette();
  palette.setColor(QPalette::ButtonText, secondary);
  disclosure_->setPalette(palette);

  if (model_.firstSection == WorkRosterFirstSection::stopped) {
    disclosure_->setParent(titleHolder_);
    titleLayout_->addWidget(disclosure_);
    disclosure_->show();
  } else if (model_.firstSection != WorkRosterFirstSection::none) {
    headerTitle_ = sectionTitle(
        QString::fromStdString(workRosterSectionTitle(model_.firstSection, stopped, localizer_)));
    headerTitle_->setParent(titleHolder_);
    titleLayout_->addWidget(headerTitle_);
    headerTitle_->show();
  }
  titleHolder_->setVisible(model_.firstSection != WorkRosterFirstSection::none);
}

WorkRosterCard::Content WorkRosterList::contentFor(const StreamSummary& stream) const {
  WorkRosterCard::Content content;
  content.stream = stream;
  const auto facts = snapshot_->facts.find(stream.id);
  if (facts != snapshot_->facts.end()) content.facts = facts->second;
  const auto absorbed = snapshot_->roster.absorbed.find(stream.anchorKey);
  if (absorbed != snapshot_->roster.absorbed.end()) {
    content.mergedNames = workStreamMergedNames(absorbed->second, snapshot_->everyStream);
  }
  return content;
}

WorkRosterCard* WorkRosterList::cardFor(const StreamSummary& stream) {
  QPointer<WorkRosterCard>& slot = cards_[stream.id];
  if (slot.isNull()) {
    slot = new WorkRosterCard(theme_, localizer_, content_);
    connect(slot.data(), &WorkRosterCard::opened, this,
            [this, card = slot.data()] { Q_EMIT streamOpened(card->content().stream); });
    slot->setContent(contentFor(stream));
  }
  return slot.data();
}

int WorkRosterList::cardHeight(const StreamSummary& stream, int width) {
  MeasuredHeight& measured = heights_[stream.id];
  if (measured.width != width) {
    const auto made = cards_.find(stream.id);
    if (made != cards_.end() && made->second && made->second->content().stream == stream) {
      measured.height = made->second->heightForWidth(width);
    } else {
      measure_->setContent(contentFor(stream));
      measured.height = measure_->heightForWidth(width);
    }
    measured.width = width;
  }
  return measured.height;
}

void WorkRosterList::renderContent() {
  entries_.clear();
  for (QWidget* widget : transient_) delete widget;
  transient_.clear();
  if (model_.firstSection != WorkRosterFirstSection::stopped) {
    disclosure_->setParent(content_);
    disclosure_->hide();
  }

  const auto addWidget = [this](QWidget* widget, int spacingBefore, bool leading = false, int maxWidth = 0) {
    widget->setParent(content_);
    Entry entry;
    entry.widget = widget;
    entry.spacingBefore = spacingBefore;
    entry.leading = leading;
    entry.maxWidth = maxWidth;
    entries_.push_back(entry);
  };
  const auto addTransient = [&](QWidget* widget, int spacingBefore, int maxWidth = 0) {
    addWidget(widget, spacingBefore, false, maxWidth);
    transient_.push_back(widget);
  };
  const auto block = [this](const QString& title, const QString& text) {
    auto* holder = new QWidget;
    holder->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    auto* column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    auto* heading = new ClampedText(theme_, typography::headline, TextRole::primary, kUnlimitedLines, holder);
    heading->setText(title);
    auto* body = new ClampedText(theme_, typography::body, TextRole::secondary, kUnlimitedLines, holder);
    body->setText(text);
    column->addWidget(heading);
    column->addWidget(body);
    return holder;
  };
  const auto addCard = [&](const StreamSummary& stream, int spacingBefore) {
    Entry entry;
    entry.stream = &stream;
    entry.spacingBefore = spacingBefore;
    entries_.push_back(entry);
  };

  switch (model_.content) {
    case WorkRosterContent::nothing:
      break;
    case WorkRosterContent::failure: {
      auto* text = new ClampedText(theme_, typography::body, TextRole::secondary, kUnlimitedLines);
      text->setText(QString::fromStdString(workRosterFailureText(localizer_)));
      addTransient(text, 0);
      break;
    }
    case WorkRosterContent::empty:
      addTransient(block(QString::fromStdString(workRosterEmptyTitle(period_.period, localizer_)),
                         QString::fromStdString(workRosterEmptyText(period_.period, localizer_))),
                   0, 420);
      break;
    case WorkRosterContent::noMatch:
      addTransient(block(QString::fromStdString(workRosterNoMatchTitle(query_.toStdString(), localizer_)),
                         QString::fromStdString(workRosterNoMatchText(localizer_))),
                   0, 420);
      break;
    case WorkRosterContent::sections: {
      for (std::size_t i = 0; i < model_.active.size(); ++i) addCard(model_.active[i], i == 0 ? 0 : 8);
      if (!model_.stopped.empty()) {
        if (model_.firstSection != WorkRosterFirstSection::stopped) addWidget(disclosure_, 24, true);
        if (showsStopped_) {
          for (std::size_t i = 0; i < model_.stopped.size(); ++i) addCard(model_.stopped[i], i == 0 ? 12 : 8);
        }
      }
      break;
    }
    case WorkRosterContent::results: {
      for (std::size_t i = 0; i < model_.results.direct.size(); ++i)
        addCard(model_.results.direct[i], i == 0 ? 0 : 8);
      const bool titled = !model_.results.direct.empty();
      for (std::size_t i = 0; i < model_.results.throughActivity.size(); ++i) {
        const WorkRosterActivityResult& found = model_.results.throughActivity[i];
        int before = i > 0 ? 8 : 0;
        if (i == 0 && titled) {
          addTransient(sectionTitle(QString::fromStdString(
                           workRosterSectionTitle(WorkRosterFirstSection::foundInActivity, 0, localizer_))),
                       24);
          before = 12;
        }
        addTransient(new MiddleElidedLine(theme_,
                                          QString::fromStdString(WorkRosterActivityMatch::text(
                                              found.match.itemCount, found.match.leadingLabel, localizer_)),
                                          content_),
                     before);
        addCard(found.stream, 4);
      }
      break;
    }
  }
  for (const Entry& entry : entries_) {
    if (entry.widget != nullptr) entry.widget->show();
  }

  // Cards made stay while their stream is listed, with its content now;
  // the others go.
  std::map<std::int64_t, const StreamSummary*> listed;
  for (const Entry& entry : entries_) {
    if (entry.stream != nullptr) listed.emplace(entry.stream->id, entry.stream);
  }
  for (auto it = cards_.begin(); it != cards_.end();) {
    const auto stream = listed.find(it->first);
    if (stream != listed.end() && it->second) {
      it->second->setContent(contentFor(*stream->second));
      ++it;
      continue;
    }
    if (it->second) {
      it->second->hide();
      it->second->deleteLater();
    }
    it = cards_.erase(it);
  }
  laidOutWidth_ = -1;
  relayout();
}

bool WorkRosterList::eventFilter(QObject* watched, QEvent* event) {
  if (watched == scroll_->viewport() && event->type() == QEvent::Resize) relayout();
  return QWidget::eventFilter(watched, event);
}

// Gives every entry its height at the viewport's width (a card's as
// measured before at that width, or estimated), then fills the view.
void WorkRosterList::relayout() {
  const int side = static_cast<int>(PinnedControlsLayout::kSideMargin);
  int width = scroll_->viewport()->width();
  QScrollBar* bar = scroll_->verticalScrollBar();
  // (The scroll area shows and hides the bar's container, never the bar.)
  if (!bar->isVisibleTo(scroll_) && scroll_->verticalScrollBarPolicy() == Qt::ScrollBarAsNeeded) {
    // Content taller than the view brings the scroll bar, which narrows the
    // view: measure at that width at once rather than measuring every card
    // twice. The cards of the first screen tell, measured on the cards the
    // view is about to show rather than on the measuring card (whose
    // content would be made once more for each).
    const int full = std::max(1, width - 2 * side);
    int y = 0;
    for (const Entry& entry : entries_) {
      if (entry.stream == nullptr) continue;
      cardFor(*entry.stream);
      y += entry.spacingBefore + cardHeight(*entry.stream, full);
      if (y > scroll_->viewport()->height()) {
        width -= style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, bar);
        break;
      }
    }
  }
  const int inner = std::max(1, width - 2 * side);
  laidOutWidth_ = width;
  laidOutInner_ = inner;
  // Cards not measured yet take the mean of those measured at this width
  // (the first card is measured when none is).
  long long measuredSum = 0;
  int measuredCount = 0;
  for (const Entry& entry : entries_) {
    if (entry.stream == nullptr) continue;
    const auto known = heights_.find(entry.stream->id);
    if (known != heights_.end() && known->second.width == inner) {
      measuredSum += known->second.height;
      ++measuredCount;
    }
  }
  if (measuredCount == 0) {
    for (const Entry& entry : entries_) {
      if (entry.stream == nullptr) continue;
      measuredSum = cardHeight(*entry.stream, inner);
      measuredCount = 1;
      break;
    }
  }
  estimatedHeight_ = measuredCount > 0 ? static_cast<int>(measuredSum / measuredCount) : 0;
  for (Entry& entry : entries_) {
    if (entry.stream != nullptr) {
      const auto known = heights_.find(entry.stream->id);
      entry.measured = known != heights_.end() && known->second.width == inner;
      entry.height = entry.measured ? known->second.height : estimatedHeight_;
    } else {
      QWidget* widget = entry.widget;
      int w = entry.leading ? std::min(inner, widget->sizeHint().width()) : inner;
      if (entry.maxWidth > 0) w = std::min(w, entry.maxWidth);
      entry.height = widget->hasHeightForWidth() ? widget->heightForWidth(w) : widget->sizeHint().height();
      widget->resize(w, entry.height);
    }
  }
  place();
  fill();
}

void WorkRosterList::place() {
  const int side = static_cast<int>(PinnedControlsLayout::kSideMargin);
  int y = 0;
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    Entry& entry = entries_[i];
    if (i > 0) y += entry.spacingBefore;
    entry.top = y;
    if (entry.widget != nullptr) entry.widget->move(side, y);
    y += entry.height;
  }
  y += static_cast<int>(PinnedControlsLayout::kContentBottom);
  content_->resize(laidOutWidth_, y);
}

bool WorkRosterList::measureNearView() {
  const int viewHeight = std::max(1, scroll_->viewport()->height());
  const int margin = std::max(200, viewHeight / 2);
  const int value = scroll_->verticalScrollBar()->value();
  const int top = value - margin;
  const int bottom = value + viewHeight + margin;
  bool changed = false;
  for (Entry& entry : entries_) {
    if (entry.stream == nullptr || entry.measured) continue;
    if (entry.top + entry.height <= top || entry.top >= bottom) continue;
    // Measured on the card the view is about to show, rather than on the
    // measuring card and then again on a new one.
    cardFor(*entry.stream);
    const int height = cardHeight(*entry.stream, laidOutInner_);
    entry.measured = true;
    if (height != entry.height) {
      entry.height = height;
      changed = true;
    }
  }
  return changed;
}

// Makes the cards in view and half a view either side, and lets the others
// go (the focused one stays). Cards coming near are measured first; where a
// measured height differs from its estimate the entries move, and the view
// follows the entry at its top (or stays at the end), so nothing on screen
// jumps.
void WorkRosterList::fill() {
  if (filling_) return;
  filling_ = true;
  QScrollBar* bar = scroll_->verticalScrollBar();
  // A bounded number of rounds: each measures cards the last one moved
  // into reach.
  for (int round = 0; round < 8; ++round) {
    std::optional<std::size_t> anchor;
    int anchorOffset = 0;
    const int value = bar->value();
    for (std::size_t i = 0; i < entries_.size(); ++i) {
      if (entries_[i].top + entries_[i].height > value) {
        anchor = i;
        anchorOffset = entries_[i].top - value;
        break;
      }
    }
    // A view at the end of the content stays at its end.
    const bool atEnd = value > 0 && value >= bar->maximum();
    if (!measureNearView()) break;
    place();
    if (atEnd) {
      bar->setValue(bar->maximum());
    } else if (anchor) {
      bar->setValue(entries_[*anchor].top - anchorOffset);
    }
  }
  filling_ = false;

  const int side = static_cast<int>(PinnedControlsLayout::kSideMargin);
  const int inner = laidOutInner_;
  const int viewHeight = std::max(1, scroll_->viewport()->height());
  const int margin = std::max(200, viewHeight / 2);
  const int top = bar->value() - margin;
  const int bottom = bar->value() + viewHeight + margin;
  for (const Entry& entry : entries_) {
    if (entry.stream == nullptr) continue;
    const bool inView = entry.top + entry.height > top && entry.top < bottom;
    const auto made = cards_.find(entry.stream->id);
    if (!inView) {
      if (made != cards_.end() && made->second && !made->second->hasFocus()) {
        made->second->hide();
        made->second->deleteLater();
        cards_.erase(made);
      } else if (made != cards_.end() && made->second) {
        made->second->setGeometry(side, entry.top, inner, entry.height);
      }
      continue;
    }
    WorkRosterCard* card = cardFor(*entry.stream);
    card->setGeometry(side, entry.top, inner, entry.height);
    card->show();
  }
  orderTabs();
}

void WorkRosterList::orderTabs() {
  // Tab follows the order on screen.
  std::vector<QWidget*> order;
  if (model_.firstSection == WorkRosterFirstSection::stopped) order.push_back(disclosure_);
  order.push_back(search_->field());
  order.push_back(search_->clearButton());
  order.push_back(sortPill_);
  order.push_back(periodPill_);
  for (const Entry& entry : entries_) {
    if (entry.widget == disclosure_) {
      order.push_back(disclosure_);
    } else if (entry.stream != nullptr) {
      const auto made = cards_.find(entry.stream->id);
      if (made != cards_.end() && made->second) order.push_back(made->second.data());
    }
  }
  for (std::size_t i = 1; i < order.size(); ++i) QWidget::setTabOrder(order[i - 1], order[i]);
}

std::optional<std::size_t> WorkRosterList::entryOf(const std::string& anchorKey) const {
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    if (entries_[i].stream != nullptr && entries_[i].stream->anchorKey == anchorKey) return i;
  }
  return std::nullopt;
}

void WorkRosterList::ensureEntryVisible(std::size_t index) {
  if (index >= entries_.size()) return;
  const Entry& entry = entries_[index];
  QScrollBar* bar = scroll_->verticalScrollBar();
  const int viewHeight = scroll_->viewport()->height();
  if (entry.top < bar->value()) {
    bar->setValue(entry.top);
  } else if (entry.top + entry.height > bar->value() + viewHeight) {
    bar->setValue(std::min(entry.top, entry.top + entry.height - viewHeight));
  }
}

WorkRosterCard* WorkRosterList::card(const std::string& anchorKey) const {
  const auto index = entryOf(anchorKey);
  if (!index) return nullptr;
  const auto made = cards_.find(entries_[*index].stream->id);
  return made != cards_.end() && made->second ? made->second.data() : nullptr;
}

std::vector<WorkRosterCard*> WorkRosterList::shownCards() const {
  std::vector<WorkRosterCard*> shown;
  for (const Entry& entry : entries_) {
    if (entry.stream == nullptr) continue;
    const auto made = cards_.find(entry.stream->id);
    if (made != cards_.end() && made->second) shown.push_back(made->second.data());
  }
  return shown;
}

std::optional<WorkRosterFocus> WorkRosterList::focus() const {
  auto* focused = qobject_cast<WorkRosterCard*>(QApplication::focusWidget());
  if (focused == nullptr || focused->parentWidget() != content_) return std::nullopt;
  return WorkRosterFocus::stream(focused->anchorKey());
}

bool WorkRosterList::focusCard(const std::string& anchorKey) {
  const auto index = entryOf(anchorKey);
  if (!index) return false;
  // Twice: the card's height may be an estimate until it comes near.
  for (int pass = 0; pass < 2; ++pass) {
    ensureEntryVisible(*index);
    fill();
  }
  WorkRosterCard* target = card(anchorKey);
  if (target == nullptr) return false;
  target->setFocus(Qt::OtherFocusReason);
  return true;
}

void WorkRosterList::followFocus(QWidget* old, QWidget* now) {
  auto* card = qobject_cast<WorkRosterCard*>(now);
  if (card == nullptr || card->parentWidget() != content_) return;
  std::optional<WorkRosterFocus> from;
  if (auto* previous = qobject_cast<WorkRosterCard*>(old);
      previous != nullptr && previous->parentWidget() == content_) {
    from = WorkRosterFocus::stream(previous->anchorKey());
  }
  const auto target = WorkRosterListModel::scrollTarget(from, WorkRosterFocus::stream(card->anchorKey()),
                                                        model_.orderedStreams);
  if (const auto index = entryOf(card->anchorKey())) ensureEntryVisible(*index);
  if (!target) return;
  if (const auto beyond = entryOf(model_.orderedStreams[*target].anchorKey)) ensureEntryVisible(*beyond);
}

}  // namespace orlune
