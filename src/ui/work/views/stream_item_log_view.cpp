#include "ui/work/views/stream_item_log_view.h"

#include <QAbstractListModel>
#include <QAccessible>
#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QTransform>
#include <QVBoxLayout>

#include "ui/components/app_icon_choice.h"
#include "ui/components/views/app_icon_view.h"
#include "ui/components/views/item_icon_source.h"
#include "ui/components/views/pointing_hand_cursor.h"
#include "ui/components/views/section_header.h"
#include "ui/theme/typography.h"
#include "ui/work/stream_detail_texts.h"
#include "ui/work/views/stream_item_log_accessibility.h"
#include "ui/work/views/stream_page_qt_text.h"

namespace orlune {

namespace {

constexpr int kPad = 4;
constexpr int kLine = 16;
constexpr int kLineStep = 18;  // a line and the 2 px between lines
constexpr int kColumn = 28;
constexpr int kGap = 8;
constexpr int kIcon = 16;
constexpr int kPagesIndent = kColumn + kGap + kIcon + kGap;

using State = RemovedWorkItem::State;

int rowHeight(const StreamItemRowData& row) {
  int height = kPad + kLine;
  if (row.isExpanded) height += static_cast<int>(row.pages.size()) * kLineStep;
  const bool note =
      (row.removeFailed && !row.removal) || (row.removal && row.removal->state == State::undoFailed);
  if (note) height += kLineStep;
  return height + kPad;
}

// Where the parts of a row's main line stand, for painting and for clicks.
struct RowGeometry {
  QRect disclosure;
  QRect icon;
  QRect trailing;  // the remove control or the removal line
  QRect undo;      // the Undo button inside the removal line
  QRect open;      // the open button: icon, title, time
};

}  // namespace

class StreamItemLogModel : public QAbstractListModel {
 public:
  StreamItemLogModel(const Localizer& localizer, QObject* parent)
      : QAbstractListModel(parent), localizer_(localizer) {}

  void setRows(std::vector<StreamItemRowData> rows) {
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
  }
  const std::vector<StreamItemRowData>& rows() const { return rows_; }

  int rowCount(const QModelIndex& parent) const override {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
  }
  QVariant data(const QModelIndex& index, int role) const override {
    if (!index.isValid() || index.row() >= static_cast<int>(rows_.size())) return {};
    const StreamItemRowData& row = rows_[static_cast<std::size_t>(index.row())];
    const std::string& title = row.entry.member.label;
    switch (role) {
      case Qt::DisplayRole:
      case Qt::AccessibleTextRole: {
        QString text = streamQt(title);
        if (row.removal) {
          text += QStringLiteral(", ") +
                  streamQt(localizer_.text(row.removal->state == State::nothingToUndo ? kStreamNothingToUndo
                                                                                      : kStreamRemoved));
        } else {
          text += QStringLiteral(", ") + streamQt(streamItemDurationText(row.entry.ms, localizer_));
        }
        return text;
      }
      case Qt::AccessibleDescriptionRole: {
        QStringList actions;
        if (!row.pages.empty())
          actions << streamQt(
              localizer_.format(row.isExpanded ? kStreamHidePages : kStreamShowPages, {title}));
        if (row.canRemove) actions << streamQt(localizer_.text(kStreamRemoveItem));
        if (row.canUndo) actions << streamQt(localizer_.format(kStreamUndoRemoving, {title}));
        return actions.join(QStringLiteral("; "));
      }
      case Qt::SizeHintRole:
        return QSize(100, rowHeight(row));
      default:
        return {};
    }
  }

  std::optional<std::int64_t> hovered;

 private:
  const Localizer& localizer_;
  std::vector<StreamItemRowData> rows_;
};

namespace {

class StreamItemRowDelegate : public QStyledItemDelegate {
 public:
  StreamItemRowDelegate(LiveTheme& theme, const Localizer& localizer, ItemIconSource* icons,
                        StreamItemLogModel& model, QObject* parent)
      : QStyledItemDelegate(parent), theme_(theme), localizer_(localizer), icons_(icons), model_(model) {}

  RowGeometry geometry(const StreamItemRowData& row, const QRect& rect) const {
    RowGeometry g;
    const QFont font = theme_.font(typography::caption).font;
    const QFontMetrics metrics(font);
    const int top = rect.top() + kPad;
    int x = rect.left();
    if (row.showsDisclosure) {
      g.disclosure = QRect(x, top, kColumn, kLine);
      x += kColumn + kGap;
    }
    int right = rect.right() + 1;
    if (row.removal) {
      if (row.removal->state == State::nothingToUndo) {
        const int width = metrics.horizontalAdvance(streamQt(localizer_.text(kStreamNothingToUndo)));
        g.trailing = QRect(right - width, top, width, kLine);
      } else {
        const int removed = metrics.horizontalAdvance(streamQt(localizer_.text(kStreamRemoved)));
        const int undo = metrics.horizontalAdvance(streamQt(localizer_.text(kStreamUndo)));
        g.trailing = QRect(right - removed - kGap - undo, top, removed + kGap + undo, kLine);
        g.undo = QRect(right - undo, top, undo, kLine);
      }
      right = g.trailing.left() - kGap;
    } else if (row.canRemove) {
      g.trailing = QRect(right - kColumn, top, kColumn, kLine);
      right = g.trailing.left() - kGap;
    }
    g.icon = QRect(x, top, kIcon, kIcon);
    g.open = QRect(x, top, std::max(0, right - x), kLine);
    return g;
  }

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const auto& rows = model_.rows();
    if (index.row() >= static_cast<int>(rows.size())) return;
    const StreamItemRowData& row = rows[static_cast<std::size_t>(index.row())];
    const bool increased = theme_.appearance().increasedContrast;
    const QColor secondary = theme_.color(textRoleColor(TextRole::secondary, increased));
    const QColor tertiary = theme_.color(textRoleColor(TextRole::tertiary, increased));
    const QFont font = theme_.font(typography::caption).font;
    const QFontMetrics metrics(font);
    const bool hovered = model_.hovered == row.entry.member.id;
    const bool focused = (option.state & QStyle::State_HasFocus) != 0;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QRect rect = option.rect.adjusted(8, 0, -8, 0);
    if (hovered || focused) {
      QPainterPath path;
      path.addRoundedRect(QRectF(option.rect), 6, 6);
      painter->fillPath(path, theme_.color({ThemeColor::foreground, 0.06}));
    }
    const RowGeometry g = geometry(row, rect);
    const double dpr = painter->device()->devicePixelRatioF();
    if (row.showsDisclosure && !row.pages.empty()) {
      const QPixmap& chevron = theme_.qt().icon(IconGlyph::chevronRight, secondary, 12, dpr);
      painter->save();
      const QPointF centre = QRectF(g.disclosure).center();
      painter->translate(centre);
      if (row.isExpanded) painter->rotate(90);
      painter->drawPixmap(QRectF(-6, -6, 12, 12), chevron, QRectF(chevron.rect()));
      painter->restore();
    }
    // Icon.
    painter->save();
    if (row.removal) painter->setOpacity(0.45);
    const std::string iconName = row.icon ? row.icon->appName : row.entry.member.label;
    QPixmap site, application;
    if (row.icon && icons_) {
      if (row.icon->siteDomain) site = icons_->siteIcon(*row.icon->siteDomain);
      application = icons_->applicationIcon(row.icon->bundleID);
    }
    const bool isSite = row.icon && row.icon->siteDomain.has_value();
    paintAppIcon(*painter, QRectF(g.icon), theme_,
                 chooseAppIconContent(isSite, !site.isNull(), !application.isNull()), site, application,
                 streamQt(appIconPlaceholderLetter(iconName)));
    painter->restore();
    // Title and time.
    painter->setFont(font);
    const int textLeft = g.icon.right() + 1 + kGap;
    int textRight = g.open.right();
    if (!row.removal) {
      const QString duration = streamQt(streamItemDurationText(row.entry.ms, localizer_));
      const int width = metrics.horizontalAdvance(duration);
      painter->setPen(tertiary);
      painter->drawText(QRect(textRight - width + 1, g.open.top(), width, kLine),
                        Qt::AlignVCenter | Qt::AlignRight, duration);
      textRight -= width + kGap;
    }
    painter->setPen(row.removal ? tertiary : secondary);
    painter->drawText(QRect(textLeft, g.open.top(), std::max(0, textRight - textLeft), kLine),
                      Qt::AlignVCenter | Qt::AlignLeft,
                      metrics.elidedText(streamQt(row.entry.member.label), Qt::ElideMiddle,
                                         std::max(0, textRight - textLeft)));
    // Trailing control.
    if (row.removal) {
      if (row.removal->state == State::nothingToUndo) {
        painter->setPen(tertiary);
        painter->drawText(g.trailing, Qt::AlignVCenter | Qt::AlignRight,
                          streamQt(localizer_.text(kStreamNothingToUndo)));
      } else {
        painter->setPen(tertiary);
        painter->drawText(g.trailing, Qt::AlignVCenter | Qt::AlignLeft,
                          streamQt(localizer_.text(kStreamRemoved)));
        QColor undo = theme_.color({ThemeColor::selectionFill, 1.0});
        if (!row.canUndo) undo.setAlphaF(undo.alphaF() * 0.4);
        painter->setPen(undo);
        painter->drawText(g.undo, Qt::AlignVCenter | Qt::AlignLeft, streamQt(localizer_.text(kStreamUndo)));
      }
    } else if (row.canRemove && (hovered || focused)) {
      const QPixmap& minus = theme_.qt().icon(IconGlyph::circleMinus, tertiary, 14, dpr);
      painter->drawPixmap(QRectF(QRectF(g.trailing).center() - QPointF(7, 7), QSizeF(14, 14)), minus,
                          QRectF(minus.rect()));
    }
    // Page titles.
    int y = rect.top() + kPad + kLine;
    if (row.isExpanded) {
      const int inset = (row.canRemove || row.removal) ? kColumn + kGap : 0;
      for (const WorkItemPage& page : row.pages) {
        y += 2;
        const QRect line(rect.left() + kPagesIndent, y, rect.width() - kPagesIndent - inset, kLine);
        const QString time = streamQt(streamItemDurationText(page.ms, localizer_));
        const int timeWidth = metrics.horizontalAdvance(time);
        painter->setPen(tertiary);
        painter->drawText(line, Qt::AlignVCenter | Qt::AlignRight, time);
        const int titleWidth = std::max(0, line.width() - timeWidth - kGap);
        painter->drawText(QRect(line.left(), y, titleWidth, kLine), Qt::AlignVCenter | Qt::AlignLeft,
                          metrics.elidedText(streamQt(page.title), Qt::ElideMiddle, titleWidth));
        y += kLine;
      }
    }
    const bool undoFailed = row.removal && row.removal->state == State::undoFailed;
    if ((row.removeFailed && !row.removal) || undoFailed) {
      y += 2;
      painter->setPen(theme_.color({ThemeColor::red, 1.0}));
      painter->drawText(QRect(rect.left(), y, rect.width(), kLine), Qt::AlignVCenter | Qt::AlignLeft,
                        streamQt(localizer_.text(undoFailed ? kStreamUndoFailed : kStreamRemoveFailed)));
    }
    painter->restore();
  }

  QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const override {
    const auto& rows = model_.rows();
    if (index.row() >= static_cast<int>(rows.size())) return {};
    return {100, rowHeight(rows[static_cast<std::size_t>(index.row())])};
  }

 private:
  LiveTheme& theme_;
  const Localizer& localizer_;
  ItemIconSource* icons_;
  StreamItemLogModel& model_;
};

// The list: clicks land on the part of the row under the pointer; the
// keyboard reaches every action of the current row.
class StreamItemList : public QListView, public StreamItemRowsAccess {
 public:
  StreamItemList(StreamItemLogModel& model, StreamItemRowDelegate& delegate, const Localizer& localizer,
                 StreamItemLogView::Actions& actions, QWidget* parent)
      : QListView(parent), model_(model), delegate_(delegate), localizer_(localizer), actions_(actions) {
    setMouseTracking(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setUniformItemSizes(false);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
    setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
  }

  const StreamItemRowData* rowAt(const QModelIndex& index) const {
    if (!index.isValid() || index.row() >= static_cast<int>(model_.rows().size())) return nullptr;
    return &model_.rows()[static_cast<std::size_t>(index.row())];
  }

  // Screen readers: each row with its actions.
  int accessibleRowCount() const override { return static_cast<int>(model_.rows().size()); }
  QString accessibleRowName(int row) const override {
    return model_.data(model_.index(row), Qt::AccessibleTextRole).toString();
  }
  QRect accessibleRowRect(int row) const override { return visualRect(model_.index(row)); }
  bool isCurrentRow(int row) const override {
    return currentIndex().isValid() && currentIndex().row() == row;
  }
  QStringList accessibleRowActions(int row) const override {
    const StreamItemRowData* data = rowAt(model_.index(row));
    if (data == nullptr) return {};
    QStringList names{QAccessibleActionInterface::pressAction()};
    if (!data->pages.empty()) names << pagesActionName(*data);
    if (data->canRemove && !data->removal) names << streamQt(localizer_.text(kStreamRemoveItem));
    if (data->canUndo) names << undoActionName(*data);
    return names;
  }
  QStringList accessibleRowKeys(int row, const QString& action) const override {
    const StreamItemRowData* data = rowAt(model_.index(row));
    if (data == nullptr) return {};
    if (action == QAccessibleActionInterface::pressAction()) return {QStringLiteral("Return")};
    if (action == pagesActionName(*data))
      return {data->isExpanded ? QStringLiteral("Left") : QStringLiteral("Right")};
    if (action == streamQt(localizer_.text(kStreamRemoveItem))) return {QStringLiteral("Delete")};
    if (action == undoActionName(*data)) return {QKeySequence(QKeySequence::Undo).toString()};
    return {};
  }
  void doAccessibleRowAction(int row, const QString& action) override {
    const StreamItemRowData* data = rowAt(model_.index(row));
    if (data == nullptr) return;
    const WorkItemLogEntry entry = data->entry;
    if (action == QAccessibleActionInterface::pressAction()) {
      if (actions_.open) actions_.open(entry.member.id);
    } else if (!data->pages.empty() && action == pagesActionName(*data)) {
      if (actions_.toggleExpanded) actions_.toggleExpanded(entry.member.id);
    } else if (data->canRemove && !data->removal && action == streamQt(localizer_.text(kStreamRemoveItem))) {
      if (actions_.remove) actions_.remove(entry);
    } else if (data->canUndo && action == undoActionName(*data)) {
      if (actions_.undo) actions_.undo(entry);
    }
  }

 protected:
  // A list that has no keyboard focus moves its current row quietly: the
  // list view would tell screen readers that the row took focus (a reload
  // restores the current row), and they would follow focus into the list
  // while it is somewhere else.
  void currentChanged(const QModelIndex& current, const QModelIndex& previous) override {
    if (hasFocus()) {
      QListView::currentChanged(current, previous);
    } else {
      QAbstractItemView::currentChanged(current, previous);
    }
  }
  // The selection is the current row: screen readers hear that it changed
  // as one event on the list, not as the list view's two on the rows that
  // lost and gained it. Each event on a row costs a reader dozens of calls
  // back into the app (Qt marks list items as never to be cached), and the
  // event on the list makes Orca read the list's state afresh: seeing the
  // list focused, it no longer visits every row above the current one on
  // each key, asking each whether it is the focused one.
  void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override {
    QAbstractItemView::selectionChanged(selected, deselected);  // NOLINT(bugprone-parent-virtual-call)
    if (QAccessible::isActive() && hasFocus()) {
      QAccessibleEvent event(this, QAccessible::Selection);
      QAccessible::updateAccessibility(&event);
    }
  }
  QString pagesActionName(const StreamItemRowData& row) const {
    return streamQt(
        localizer_.format(row.isExpanded ? kStreamHidePages : kStreamShowPages, {row.entry.member.label}));
  }
  QString undoActionName(const StreamItemRowData& row) const {
    return streamQt(localizer_.format(kStreamUndoRemoving, {row.entry.member.label}));
  }

  void mouseMoveEvent(QMouseEvent* event) override {
    const StreamItemRowData* row = rowAt(indexAt(event->position().toPoint()));
    const std::optional<std::int64_t> hovered = row ? std::optional(row->entry.member.id) : std::nullopt;
    if (hovered != model_.hovered) {
      model_.hovered = hovered;
      viewport()->update();
    }
    QListView::mouseMoveEvent(event);
  }
  void leaveEvent(QEvent* event) override {
    model_.hovered.reset();
    viewport()->update();
    QListView::leaveEvent(event);
  }
  void mouseReleaseEvent(QMouseEvent* event) override {
    const QModelIndex index = indexAt(event->position().toPoint());
    QListView::mouseReleaseEvent(event);
    const StreamItemRowData* row = rowAt(index);
    if (!row || event->button() != Qt::LeftButton) return;
    const WorkItemLogEntry entry = row->entry;
    const RowGeometry g = delegate_.geometry(*row, visualRect(index).adjusted(8, 0, -8, 0));
    const QPoint point = event->position().toPoint();
    if (g.disclosure.contains(point) && !row->pages.empty()) {
      if (actions_.toggleExpanded) actions_.toggleExpanded(entry.member.id);
    } else if (row->removal && g.undo.contains(point)) {
      if (row->canUndo && actions_.undo) actions_.undo(entry);
    } else if (!row->removal && row->canRemove && g.trailing.contains(point)) {
      if (actions_.remove) actions_.remove(entry);
    } else if (g.open.contains(point)) {
      if (actions_.open) actions_.open(entry.member.id);
    }
  }
  void keyPressEvent(QKeyEvent* event) override {
    const StreamItemRowData* row = rowAt(currentIndex());
    if (row) {
      const WorkItemLogEntry entry = row->entry;
      const bool expanded = row->isExpanded;
      switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
          if (actions_.open) actions_.open(entry.member.id);
          return;
        case Qt::Key_Right:
        case Qt::Key_Left:
          if (!row->pages.empty() && expanded == (event->key() == Qt::Key_Left) && actions_.toggleExpanded)
            actions_.toggleExpanded(entry.member.id);
          return;
        case Qt::Key_Delete:
          if (row->canRemove && actions_.remove) actions_.remove(entry);
          return;
        default:
          if (event->matches(QKeySequence::Undo)) {
            if (row->canUndo && actions_.undo) actions_.undo(entry);
            return;
          }
      }
    }
    const QModelIndex before = currentIndex();
    QListView::keyPressEvent(event);
    if (currentIndex() != before) revealCurrentRow();
  }
  void contextMenuEvent(QContextMenuEvent* event) override {
    const QModelIndex index =
        event->reason() == QContextMenuEvent::Mouse ? indexAt(event->pos()) : currentIndex();
    const StreamItemRowData* row = rowAt(index);
    if (!row) return;
    const WorkItemLogEntry entry = row->entry;
    const std::string& title = entry.member.label;
    QMenu menu(this);
    if (!row->pages.empty()) {
      menu.addAction(
          streamQt(localizer_.format(row->isExpanded ? kStreamHidePages : kStreamShowPages, {title})),
          [this, entry] {
            if (actions_.toggleExpanded) actions_.toggleExpanded(entry.member.id);
          });
    }
    if (row->canRemove) {
      menu.addAction(streamQt(localizer_.text(kStreamRemoveItem)), [this, entry] {
        if (actions_.remove) actions_.remove(entry);
      });
    }
    if (row->canUndo) {
      menu.addAction(streamQt(localizer_.format(kStreamUndoRemoving, {title})), [this, entry] {
        if (actions_.undo) actions_.undo(entry);
      });
    }
    if (menu.isEmpty()) return;
    menu.exec(event->globalPos());
  }

 private:
  // The list is as tall as its rows and the page around it scrolls: a row
  // the keyboard moved to is scrolled into the page's view (a click leaves
  // the page where it is).
  void revealCurrentRow() {
    const QRect row = visualRect(currentIndex());
    if (row.isEmpty()) return;
    for (QWidget* up = parentWidget(); up != nullptr; up = up->parentWidget()) {
      auto* scroll = qobject_cast<QScrollArea*>(up);
      if (scroll == nullptr || scroll->widget() == nullptr || !scroll->widget()->isAncestorOf(this)) continue;
      const QPoint at = viewport()->mapTo(scroll->widget(), row.center());
      scroll->ensureVisible(at.x(), at.y(), 0, row.height());
      return;
    }
  }

  StreamItemLogModel& model_;
  StreamItemRowDelegate& delegate_;
  const Localizer& localizer_;
  StreamItemLogView::Actions& actions_;
};

}  // namespace

StreamItemLogView::StreamItemLogView(LiveTheme& theme, const Localizer& localizer, ItemIconSource* icons,
                                     Actions actions, QWidget* parent)
    : QWidget(parent),
      theme_(theme),
      localizer_(localizer),
      actions_(std::move(actions)),
      header_(new SectionHeader(theme, streamQt(localizer.text(kStreamItemsHeading)), nullptr, this)),
      headings_(new QWidget(this)),
      disclosureSpacer_(new QWidget(headings_)),
      removeSpacer_(new QWidget(headings_)),
      name_(new QToolButton(headings_)),
      time_(new QToolButton(headings_)),
      empty_(new QLabel(this)),
      model_(new StreamItemLogModel(localizer, this)) {
  installStreamItemLogAccessibility();
  auto* delegate = new StreamItemRowDelegate(theme, localizer, icons, *model_, this);
  list_ = new StreamItemList(*model_, *delegate, localizer_, actions_, this);
  list_->setModel(model_);
  list_->setItemDelegate(delegate);
  list_->setAccessibleName(streamQt(localizer.text(kStreamItemsHeading)));

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(4);
  column->addWidget(header_);
  column->addWidget(empty_);
  column->addWidget(headings_);
  column->addWidget(list_);
  empty_->setTextFormat(Qt::PlainText);
  empty_->setFont(theme.font(typography::caption).font);

  auto* row = new QHBoxLayout(headings_);
  row->setContentsMargins(8, 4, 8, 4);
  row->setSpacing(kGap);
  disclosureSpacer_->setFixedSize(kColumn, 1);
  removeSpacer_->setFixedSize(kColumn, 1);
  row->addWidget(disclosureSpacer_);
  row->addWidget(name_);
  row->addStretch(1);
  row->addWidget(time_);
  row->addWidget(removeSpacer_);
  for (auto [button, column] :
       {std::pair{name_, WorkItemLogColumn::name}, std::pair{time_, WorkItemLogColumn::time}}) {
    button->setAutoRaise(true);
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setLayoutDirection(Qt::RightToLeft);  // the chevron after the label
    button->setFont(theme.font(typography::captionStrong).font);
    button->setIconSize({10, 10});
    button->setText(streamQt(workItemLogColumnTitle(column, localizer)));
    button->setAccessibleName(
        streamQt(localizer.format(kStreamSortBy, {workItemLogColumnTitle(column, localizer)})));
    makePlainPointing(button);
    connect(button, &QToolButton::clicked, this, [this, column] {
      if (actions_.selectColumn) actions_.selectColumn(column);
    });
  }
  setRows({}, StreamItemLogContent::noItemsRecorded, WorkItemLogColumn::time, false, false);
}

QToolButton* StreamItemLogView::heading(WorkItemLogColumn column) const {
  return column == WorkItemLogColumn::name ? name_ : time_;
}

const std::vector<StreamItemRowData>& StreamItemLogView::rows() const { return model_->rows(); }

void StreamItemLogView::setHoveredRow(std::optional<std::int64_t> thingID) {
  model_->hovered = thingID;
  list_->viewport()->update();
}

bool StreamItemLogView::focusRow(std::int64_t thingID) {
  const auto& rows = model_->rows();
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (rows[i].entry.member.id != thingID) continue;
    if (!list_->isVisible()) return false;
    list_->setCurrentIndex(model_->index(static_cast<int>(i)));
    list_->setFocus(Qt::OtherFocusReason);
    return true;
  }
  return false;
}

void StreamItemLogView::setRows(std::vector<StreamItemRowData> rows, StreamItemLogContent content,
                                WorkItemLogColumn column, bool ascending, bool editingEnabled) {
  const bool increased = theme_.appearance().increasedContrast;
  const bool list = content == StreamItemLogContent::list;
  empty_->setVisible(!list);
  headings_->setVisible(list);
  list_->setVisible(list);
  QPalette palette = empty_->palette();
  palette.setColor(QPalette::WindowText, theme_.color(textRoleColor(TextRole::tertiary, increased)));
  empty_->setPalette(palette);
  empty_->setText(streamQt(localizer_.text(
      content == StreamItemLogContent::noItemsRecorded ? kStreamNoItemsRecorded : kStreamNoItemsInPeriod)));
  const bool disclosure = !rows.empty() && rows.front().showsDisclosure;
  disclosureSpacer_->setVisible(disclosure);
  removeSpacer_->setVisible(editingEnabled);
  for (QToolButton* button : {name_, time_}) {
    const bool sorted = (button == name_) == (column == WorkItemLogColumn::name);
    const QColor ink =
        theme_.color(textRoleColor(sorted ? TextRole::secondary : TextRole::tertiary, increased));
    QPalette buttonPalette = button->palette();
    buttonPalette.setColor(QPalette::ButtonText, ink);
    button->setPalette(buttonPalette);
    if (sorted) {
      QPixmap chevron = theme_.qt().icon(IconGlyph::chevronDown, ink, 10, devicePixelRatioF());
      if (ascending) chevron = chevron.transformed(QTransform().rotate(180));
      button->setIcon(QIcon(chevron));
    } else {
      button->setIcon(QIcon());
    }
    button->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; color: %1; }")
                              .arg(ink.name(QColor::HexArgb)));
    button->setCheckable(true);
    button->setChecked(sorted);  // screen readers hear the chosen heading as selected
  }
  const QModelIndex current = list_->currentIndex();
  const int currentRow = current.isValid() ? current.row() : -1;
  model_->setRows(std::move(rows));
  if (currentRow >= 0 && currentRow < model_->rowCount({})) list_->setCurrentIndex(model_->index(currentRow));
  fitHeight();
}

void StreamItemLogView::fitHeight() {
  // The page scrolls, not the list: the list is as tall as its rows, and
  // paints only the rows in view.
  int height = 0;
  for (const auto& row : model_->rows()) height += rowHeight(row);
  list_->setFixedHeight(height + 2);
}

}  // namespace orlune
