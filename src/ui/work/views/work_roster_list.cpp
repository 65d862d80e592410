#include "ui/work/views/work_roster_list.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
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
      contentLayout_(new QVBoxLayout(content_)) {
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
  header->setMinimumHeight(
      static_cast<int>(PinnedControlsLayout::rowHeight(0) - PinnedControlsLayout::kMinControlsHeight + 30));
  page->addWidget(header);

  // The content under it.
  scroll_->setFrameShape(QFrame::NoFrame);
  scroll_->setWidgetResizable(true);
  scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll_->viewport()->setAutoFillBackground(false);
  content_->setAutoFillBackground(false);
  contentLayout_->setContentsMargins(static_cast<int>(PinnedControlsLayout::kSideMargin), 0,
                                     static_cast<int>(PinnedControlsLayout::kSideMargin),
                                     static_cast<int>(PinnedControlsLayout::kContentBottom));
  contentLayout_->setSpacing(0);
  scroll_->setWidget(content_);
  // The page's fill shows through (setWidget turns the content's fill on).
  content_->setAutoFillBackground(false);
  page->addWidget(scroll_, 1);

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
  connect(&theme_, &LiveTheme::changed, this, [this] { render(); });
  focusConnection_ = connect(qApp, &QApplication::focusChanged, this, &WorkRosterList::followFocus);
  render();
}

WorkRosterList::~WorkRosterList() { disconnect(focusConnection_); }

void WorkRosterList::setData(const WorkRosterSnapshot& snapshot, StreamRosterPeriod period, bool hasLoaded,
                             bool loadFailed) {
  if (period != period_.period) {
    period_.follow(period);
    periodPill_->setSelected(workPeriodIndex(period));
  }
  if (snapshot_ == snapshot && hasLoaded_ == hasLoaded && loadFailed_ == loadFailed &&
      model_.content != WorkRosterContent::nothing) {
    return;
  }
  snapshot_ = snapshot;
  hasLoaded_ = hasLoaded;
  loadFailed_ = loadFailed;
  render();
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
  inputs.roster = &snapshot_.roster;
  inputs.facts = [this](const StreamSummary& s) -> const StreamCardFacts& {
    const auto found = snapshot_.facts.find(s.id);
    return found == snapshot_.facts.end() ? noFacts_ : found->second;
  };
  inputs.activity = [this](const StreamSummary& s) -> const std::vector<WorkRosterActivity>& {
    const auto found = snapshot_.activity.find(s.id);
    return found == snapshot_.activity.end() ? noActivity_ : found->second;
  };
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

WorkRosterCard* WorkRosterList::cardFor(const StreamSummary& stream) {
  QPointer<WorkRosterCard>& slot = cards_[stream.id];
  if (slot.isNull()) {
    slot = new WorkRosterCard(theme_, localizer_, content_);
    connect(slot.data(), &WorkRosterCard::opened, this,
            [this, card = slot.data()] { Q_EMIT streamOpened(card->content().stream); });
  }
  WorkRosterCard::Content content;
  content.stream = stream;
  const auto facts = snapshot_.facts.find(stream.id);
  if (facts != snapshot_.facts.end()) content.facts = facts->second;
  const auto absorbed = snapshot_.roster.absorbed.find(stream.anchorKey);
  if (absorbed != snapshot_.roster.absorbed.end()) {
    content.mergedNames = workStreamMergedNames(absorbed->second, snapshot_.everyStream);
  }
  slot->setContent(std::move(content));
  return slot.data();
}

void WorkRosterList::renderContent() {
  while (QLayoutItem* item = contentLayout_->takeAt(0)) delete item;
  for (QWidget* widget : transient_) delete widget;
  transient_.clear();
  for (auto& [id, card] : cards_) {
    if (card) card->hide();
  }
  if (model_.firstSection != WorkRosterFirstSection::stopped) {
    disclosure_->setParent(content_);
    disclosure_->hide();
  }

  const auto addTransient = [this](QWidget* widget, int spacingBefore) {
    if (spacingBefore > 0 && contentLayout_->count() > 0) contentLayout_->addSpacing(spacingBefore);
    widget->setParent(content_);
    contentLayout_->addWidget(widget);
    widget->show();
    transient_.push_back(widget);
  };
  const auto block = [this](const QString& title, const QString& text) {
    auto* holder = new QWidget;
    holder->setMaximumWidth(420);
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
  std::vector<QWidget*> chain;
  const auto addCard = [&](const StreamSummary& stream, int spacingBefore) {
    WorkRosterCard* card = cardFor(stream);
    if (spacingBefore > 0 && contentLayout_->count() > 0) contentLayout_->addSpacing(spacingBefore);
    contentLayout_->addWidget(card);
    card->show();
    chain.push_back(card);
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
                   0);
      break;
    case WorkRosterContent::noMatch:
      addTransient(block(QString::fromStdString(workRosterNoMatchTitle(query_.toStdString(), localizer_)),
                         QString::fromStdString(workRosterNoMatchText(localizer_))),
                   0);
      break;
    case WorkRosterContent::sections: {
      for (std::size_t i = 0; i < model_.active.size(); ++i) addCard(model_.active[i], i == 0 ? 0 : 8);
      if (!model_.stopped.empty()) {
        if (model_.firstSection != WorkRosterFirstSection::stopped) {
          if (contentLayout_->count() > 0) contentLayout_->addSpacing(24);
          contentLayout_->addWidget(disclosure_, 0, Qt::AlignLeft);
          disclosure_->show();
          chain.push_back(disclosure_);
        }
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
        if (i == 0 && titled) {
          addTransient(sectionTitle(QString::fromStdString(
                           workRosterSectionTitle(WorkRosterFirstSection::foundInActivity, 0, localizer_))),
                       24);
          contentLayout_->addSpacing(12);
        } else if (i > 0) {
          contentLayout_->addSpacing(8);
        }
        auto* line = new MiddleElidedLine(theme_,
                                          QString::fromStdString(WorkRosterActivityMatch::text(
                                              found.match.itemCount, found.match.leadingLabel, localizer_)),
                                          content_);
        contentLayout_->addWidget(line);
        line->show();
        transient_.push_back(line);
        addCard(found.stream, 4);
      }
      break;
    }
  }
  contentLayout_->addStretch(1);

  // Tab follows the order on screen.
  std::vector<QWidget*> order;
  if (model_.firstSection == WorkRosterFirstSection::stopped) order.push_back(disclosure_);
  order.push_back(search_->field());
  order.push_back(search_->clearButton());
  order.push_back(sortPill_);
  order.push_back(periodPill_);
  order.insert(order.end(), chain.begin(), chain.end());
  for (std::size_t i = 1; i < order.size(); ++i) QWidget::setTabOrder(order[i - 1], order[i]);
}

WorkRosterCard* WorkRosterList::card(const std::string& anchorKey) const {
  for (const auto& [id, card] : cards_) {
    if (card && card->isVisibleTo(content_) && card->anchorKey() == anchorKey) return card.data();
  }
  return nullptr;
}

std::vector<WorkRosterCard*> WorkRosterList::shownCards() const {
  std::vector<WorkRosterCard*> shown;
  for (const StreamSummary& stream : model_.orderedStreams) {
    const auto found = cards_.find(stream.id);
    if (found != cards_.end() && found->second) shown.push_back(found->second.data());
  }
  return shown;
}

std::optional<WorkRosterFocus> WorkRosterList::focus() const {
  auto* focused = qobject_cast<WorkRosterCard*>(QApplication::focusWidget());
  if (focused == nullptr || focused->parentWidget() != content_) return std::nullopt;
  return WorkRosterFocus::stream(focused->anchorKey());
}

bool WorkRosterList::focusCard(const std::string& anchorKey) {
  WorkRosterCard* target = card(anchorKey);
  if (target == nullptr) return false;
  target->setFocus(Qt::OtherFocusReason);
  scroll_->ensureWidgetVisible(target, 0, 0);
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
  scroll_->ensureWidgetVisible(card, 0, 0);
  if (!target) return;
  if (WorkRosterCard* beyond = this->card(model_.orderedStreams[*target].anchorKey)) {
    scroll_->ensureWidgetVisible(beyond, 0, 0);
  }
}

}  // namespace orlune
