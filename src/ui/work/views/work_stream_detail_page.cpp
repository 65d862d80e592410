#include "ui/work/views/work_stream_detail_page.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "ui/components/views/control_pill.h"
#include "ui/components/views/pointing_hand_cursor.h"
#include "ui/components/views/surface_card.h"
#include "ui/settings/views/designation_menu.h"
#include "ui/theme/typography.h"
#include "ui/work/stream_detail_texts.h"
#include "ui/work/views/stream_inline_text.h"
#include "ui/work/views/stream_item_log_view.h"
#include "ui/work/views/stream_merge_history_view.h"
#include "ui/work/views/stream_page_qt_text.h"
#include "ui/work/views/stream_summary_field.h"
#include "ui/work/views/stream_title_field.h"
#include "ui/work/work_period_control_model.h"
#include "ui/work/work_stream_facts_texts.h"

namespace orlune {

namespace {

QStringList periodLabels(const Localizer& localizer) {
  QStringList labels;
  for (StreamRosterPeriod period : kAllStreamRosterPeriods)
    labels << streamQt(streamRosterPeriodTitle(period, localizer));
  return labels;
}

void tint(QLabel* label, const QColor& color) {
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, color);
  label->setPalette(palette);
}

}  // namespace

WorkStreamDetailPage::WorkStreamDetailPage(LiveTheme& theme, const Localizer& localizer,
                                           StreamEditing editing, ReadMembers readMembers,
                                           ItemIconSource* icons, Actions actions, QWidget* parent)
    : QWidget(parent),
      theme_(theme),
      localizer_(localizer),
      editing_(std::move(editing)),
      readMembers_(std::move(readMembers)),
      icons_(icons),
      actions_(std::move(actions)),
      self_(std::make_shared<WorkStreamDetailPage*>(this)),
      back_(new QToolButton(this)),
      pill_(new ControlPill(theme, periodLabels(localizer), workPeriodIndex(StreamRosterPeriod::twoWeeks),
                            this)),
      scroll_(new QScrollArea(this)),
      content_(new QWidget()),
      bodyText_(new QLabel(content_)),
      card_(new SurfaceCard(theme, content_)),
      progress_(new QLabel(card_)),
      facts_(new QLabel(card_)),
      countsAs_(new DesignationMenu(theme, localizer, std::nullopt, card_)) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  auto* header = new QHBoxLayout();
  header->setContentsMargins(20, 16, 20, 8);
  header->setSpacing(12);
  header->addWidget(back_);
  header->addStretch(1);
  header->addWidget(pill_);
  column->addLayout(header);
  column->addWidget(scroll_, 1);

  back_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  back_->setAutoRaise(true);
  back_->setFocusPolicy(Qt::StrongFocus);
  back_->setText(streamQt(localizer.text(kStreamBackTitle)));
  back_->setAccessibleName(streamQt(localizer.text(kStreamBackToStreams)));
  back_->setFont(theme.font(typography::body).font);
  back_->setIcon(
      QIcon(theme.qt().icon(IconGlyph::arrowLeft, theme.color(textRoleColor(TextRole::secondary, false)), 16,
                            devicePixelRatioF())));
  back_->setMinimumSize(28, 28);
  makePlainPointing(back_);
  connect(back_, &QToolButton::clicked, this, [this] {
    if (actions_.back) actions_.back();
  });
  pill_->setIcon(IconGlyph::clockFading);
  pill_->setAccessibleDescription(streamQt(localizer.text(kStreamPeriod)));
  connect(pill_, &ControlPill::chosen, this, [this](int index) {
    if (index < 0 || index >= static_cast<int>(std::size(kAllStreamRosterPeriods))) return;
    const StreamRosterPeriod chosen = kAllStreamRosterPeriods[index];
    if (chosen != data_.period && actions_.selectPeriod) actions_.selectPeriod(chosen);
  });

  scroll_->setWidgetResizable(true);
  scroll_->setFrameShape(QFrame::NoFrame);
  // No Tab stop of its own: the keyboard goes to the controls it holds.
  scroll_->setFocusPolicy(Qt::NoFocus);
  scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll_->viewport()->setAutoFillBackground(false);
  content_->setAutoFillBackground(false);
  scroll_->setWidget(content_);
  auto* body = new QVBoxLayout(content_);
  body->setContentsMargins(20, 0, 20, 16);
  body->setSpacing(8);
  body->addWidget(bodyText_);
  body->addWidget(card_);
  body->addStretch(1);
  bodyText_->setTextFormat(Qt::PlainText);
  bodyText_->setFont(theme.font(typography::caption).font);

  auto* cardColumn = new QVBoxLayout(card_);
  cardColumn->setContentsMargins(22, 22, 22, 22);
  cardColumn->setSpacing(24);
  auto* head = new QVBoxLayout();
  head->setSpacing(16);
  auto* names = new QVBoxLayout();
  names->setSpacing(2);
  names->setObjectName(QStringLiteral("names"));
  head->addLayout(names);
  progress_->setTextFormat(Qt::PlainText);
  progress_->setFont(theme.font(typography::caption).font);
  progress_->setText(streamQt(localizer.text(kStreamWorking)));
  progress_->hide();
  head->addWidget(progress_);
  facts_->setTextFormat(Qt::PlainText);
  facts_->setWordWrap(true);
  facts_->setFont(theme.font(typography::caption).font);
  head->addWidget(facts_);
  countsAs_->setTitle(streamQt(localizer.text(kStreamCountsAs)));
  countsAs_->setAccessibleDescription(streamQt(localizer.text(kStreamCountsAs)));
  head->addWidget(countsAs_, 0, Qt::AlignLeft);
  connect(countsAs_, &DesignationMenu::designationChosen, this,
          [this](std::optional<Designation> designation) {
            if (data_.stream && editing_.setDesignation)
              editing_.setDesignation(data_.stream->id, designation);
            // The pill shows the stored designation until the stream is read again.
            if (data_.stream)
              countsAs_->setSelection(designationFromRawValue(data_.stream->designation.value_or("")));
          });
  cardColumn->addLayout(head);

  StreamItemLogView::Actions logActions;
  logActions.selectColumn = [this](WorkItemLogColumn column) {
    sort_ = sort_.selecting(column);
    rebuildLog();
  };
  logActions.open = [this](std::int64_t thing) {
    if (actions_.openThing) actions_.openThing(thing);
  };
  logActions.toggleExpanded = [this](std::int64_t thing) {
    if (!expanded_.erase(thing)) expanded_.insert(thing);
    rebuildLog();
  };
  logActions.remove = [this](const WorkItemLogEntry& entry) { remove(entry); };
  logActions.undo = [this](const WorkItemLogEntry& entry) { undoRemoval(entry); };
  log_ = new StreamItemLogView(theme, localizer, icons_, std::move(logActions), card_);
  cardColumn->addWidget(log_);
  history_ = new StreamMergeHistoryView(
      theme, localizer, [this](const StreamMergeHistoryEntry& entry) { undoMerge(entry); }, card_);
  cardColumn->addWidget(history_);

  connect(&theme_, &LiveTheme::changed, this, [this] { rebuild(); });
  rebuild();
}

WorkStreamDetailPage::~WorkStreamDetailPage() { *self_ = nullptr; }

void WorkStreamDetailPage::setData(Data data) {
  const bool periodChanged = data.period != data_.period && data_.hasLoaded;
  if (periodChanged) {
    // Another period: removals, their note and unfolded rows are forgotten.
    removals_.forget();
    expanded_.clear();
  }
  const bool historyChanged = data.mergeHistory != data_.mergeHistory;
  data_ = std::move(data);
  if (historyChanged) mergeNotes_.historyChanged(data_.mergeHistory);
  if (data_.stream && !streamID_) streamID_ = data_.stream->id;
  rebuild();
  if (data_.stream && data_.hasLoaded) readMembers();
}

void WorkStreamDetailPage::readMembers() {
  if (!readMembers_ || !streamID_) return;
  const std::weak_ptr<WorkStreamDetailPage*> weak = self_;
  const std::int64_t stream = *streamID_;
  readMembers_(stream, [weak, stream](const std::vector<StreamMember>& members, bool failed) {
    const auto self = weak.lock();
    if (!self || !*self) return;
    WorkStreamDetailPage& page = **self;
    if (page.streamID_ != stream) return;
    page.membersFailed_ = failed;
    if (!failed) page.members_ = members;
    page.membersLoaded_ = true;
    page.rebuild();
  });
}

void WorkStreamDetailPage::rebuild() {
  const bool increased = theme_.appearance().increasedContrast;
  const QColor tertiary = theme_.color(textRoleColor(TextRole::tertiary, increased));
  pill_->setVisible(data_.stream.has_value());
  pill_->setSelected(workPeriodIndex(data_.period));
  const StreamDetailBody body = streamDetailBody(data_.loadFailed, data_.hasLoaded, data_.stream.has_value());
  bodyText_->setVisible(body == StreamDetailBody::loadFailed || body == StreamDetailBody::loading);
  tint(bodyText_, tertiary);
  bodyText_->setText(
      streamQt(localizer_.text(body == StreamDetailBody::loadFailed ? kStreamLoadFailed : kStreamLoading)));
  card_->setVisible(body == StreamDetailBody::card);
  if (body != StreamDetailBody::card) return;

  const StreamSummary& stream = *data_.stream;
  if (!title_) {
    auto* names = card_->findChild<QVBoxLayout*>(QStringLiteral("names"));
    title_ =
        new StreamTitleField(theme_, localizer_, stream.id, streamQt(stream.name), editing_, content_, card_);
    summary_ = new StreamSummaryField(theme_, localizer_, stream.id,
                                      streamQt(stream.summaryOverride.value_or("")), editing_, card_);
    names->addWidget(title_);
    names->addWidget(summary_);
    // Made once the stream is known, the name and summary still come first
    // after the header, as they stand on the page.
    QWidget* previous = pill_;
    for (QWidget* next :
         {static_cast<QWidget*>(title_->closedTitle()), static_cast<QWidget*>(title_->field()),
          static_cast<QWidget*>(summary_->shownText()), static_cast<QWidget*>(summary_->field()),
          static_cast<QWidget*>(countsAs_)}) {
      setTabOrder(previous, next);
      previous = next;
    }
    // A rename or merge in flight shows as an edit in progress.
    connect(title_, &StreamTitleField::stateChanged, this, [this] { refreshProgress(); });
  } else {
    title_->setTitle(streamQt(stream.name));
    summary_->setText(streamQt(stream.summaryOverride.value_or("")));
  }
  countsAs_->setSelection(designationFromRawValue(stream.designation.value_or("")));
  countsAs_->setEnabled(editing_.isEnabled);
  facts_->setText(streamQt(
      workStreamTrackedLabel(localizer_) + "  " + workStreamTrackedText(data_.facts, localizer_) + "    " +
      workStreamActivityLabel(localizer_) + "  " + workStreamActivityFactText(data_.facts, localizer_)));
  facts_->setAccessibleName(streamQt(workStreamFactsAccessibilityLabel(data_.facts, localizer_)));
  tint(facts_, theme_.color(textRoleColor(TextRole::secondary, increased)));
  tint(progress_, tertiary);
  rebuildLog();
  rebuildHistory();
  refreshProgress();
}

void WorkStreamDetailPage::rebuildLog() {
  if (!data_.stream) return;
  if (membersFailed_) {
    // A failed read is a failure, never an empty stream.
    log_->setRows({}, StreamItemLogContent::noItemsRecorded, sort_.column, sort_.ascending,
                  editing_.isEnabled);
    log_->emptyText()->setText(streamQt(localizer_.text(kStreamLoadFailed)));
    return;
  }
  const auto entries =
      logEntriesKeepingRemovals(members_, data_.facts.itemMs, removals_.items, sort_.column, sort_.ascending);
  std::set<std::int64_t> removedIDs;
  for (const auto& [id, removal] : removals_.items) removedIDs.insert(id);
  const bool disclosure = streamItemLogReservesDisclosure(entries, removedIDs, data_.facts.itemTitleMs);
  const bool mergeUndoRunning = mergeNotes_.undoingID.has_value();
  std::vector<StreamItemRowData> rows;
  rows.reserve(entries.size());
  for (const WorkItemLogEntry& entry : entries) {
    StreamItemRowData row;
    const std::int64_t thing = entry.member.id;
    row.entry = entry;
    if (const WorkItemIcon* icon = data_.itemIcons.find(thing)) row.icon = *icon;
    row.pages = streamItemPages(thing, entry.member.label, data_.facts.itemTitleMs, removedIDs);
    row.showsDisclosure = disclosure;
    row.isExpanded = !row.pages.empty() && expanded_.contains(thing);
    if (const auto removal = removals_.items.find(thing); removal != removals_.items.end())
      row.removal = removal->second;
    row.canRemove = editing_.isEnabled && !row.removal;
    row.removeFailed = removals_.removeFailedID == thing;
    row.canUndo = removals_.canUndo(thing, mergeUndoRunning);
    rows.push_back(std::move(row));
  }
  const StreamItemLogContent content =
      membersLoaded_ ? streamItemLogContent(!members_.empty(), !removals_.items.empty(), !entries.empty())
                     : (entries.empty() ? StreamItemLogContent::noItemsInPeriod : StreamItemLogContent::list);
  log_->setRows(std::move(rows), content, sort_.column, sort_.ascending, editing_.isEnabled);
  if (!membersLoaded_ && entries.empty())
    log_->emptyText()->setText(streamQt(localizer_.text(kStreamLoading)));
  focusPendingItem();
}

void WorkStreamDetailPage::focusItemWhenListed(std::int64_t thingID) {
  pendingItemFocus_ = thingID;
  focusPendingItem();
}

void WorkStreamDetailPage::focusPendingItem() {
  if (!pendingItemFocus_) return;
  const std::int64_t thing = *pendingItemFocus_;
  const auto& rows = log_->rows();
  if (std::none_of(rows.begin(), rows.end(),
                   [&](const StreamItemRowData& row) { return row.entry.member.id == thing; })) {
    return;
  }
  pendingItemFocus_.reset();
  // On the next turn: the page is laid out and shown by then.
  QTimer::singleShot(0, this, [page = QPointer<WorkStreamDetailPage>(this), thing] {
    if (!page || !page->log_->focusRow(thing)) return;
    QListView* list = page->log_->list();
    const QRect row = list->visualRect(list->currentIndex());
    const QPoint at = list->viewport()->mapTo(page->scroll_->widget(), row.center());
    page->scroll_->ensureVisible(at.x(), at.y(), 0, row.height());
  });
}

void WorkStreamDetailPage::rebuildHistory() {
  history_->setData(data_.mergeHistory, data_.everyStream, mergeNotes_, editing_.isEnabled,
                    mergeNotes_.undoEnabled(removals_.isRestoring()));
}

void WorkStreamDetailPage::refreshProgress() {
  bool running = mergeNotes_.undoingID.has_value() || removals_.isRestoring();
  for (const auto& [id, removal] : removals_.items)
    running = running || removal.state == RemovedWorkItem::State::removing;
  if (title_) running = running || title_->editor().requestInFlight();
  progress_->setVisible(running);
}

void WorkStreamDetailPage::remove(const WorkItemLogEntry& entry) {
  if (!removals_.beginRemove(entry, data_.stream.has_value() && data_.hasLoaded)) return;
  const std::weak_ptr<WorkStreamDetailPage*> weak = self_;
  editing_.removeItem(entry.member.id, data_.stream->id, [weak, entry](std::optional<std::int64_t> pin) {
    const auto self = weak.lock();
    if (!self || !*self) return;
    (*self)->removals_.removeAnswered(entry, pin);
    (*self)->rebuild();
  });
  rebuild();
}

void WorkStreamDetailPage::undoRemoval(const WorkItemLogEntry& entry) {
  const auto pin = removals_.beginUndo(entry.member.id, mergeNotes_.undoingID.has_value());
  if (!pin) return;
  const std::weak_ptr<WorkStreamDetailPage*> weak = self_;
  const std::int64_t thing = entry.member.id;
  editing_.restoreItem(*pin, [weak, thing](StreamUndoOutcome outcome) {
    const auto self = weak.lock();
    if (!self || !*self) return;
    (*self)->removals_.undoAnswered(thing, outcome);
    (*self)->rebuild();
  });
  rebuild();
}

void WorkStreamDetailPage::undoMerge(const StreamMergeHistoryEntry& entry) {
  if (!mergeNotes_.beginUndo(entry.id, removals_.isRestoring())) return;
  const std::weak_ptr<WorkStreamDetailPage*> weak = self_;
  const std::int64_t id = entry.id;
  editing_.unmerge(entry.id, entry.absorbedAnchor, [weak, id](StreamUndoOutcome outcome) {
    const auto self = weak.lock();
    if (!self || !*self) return;
    (*self)->mergeNotes_.undoAnswered(id, outcome);
    (*self)->rebuild();
  });
  rebuild();
}

}  // namespace orlune
