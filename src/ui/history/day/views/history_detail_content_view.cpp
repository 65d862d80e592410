#include "ui/history/day/views/history_detail_content_view.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QWindow>
#include <algorithm>
#include <map>

#include "database/days/duration_labels.h"
#include "ui/components/app_icon_choice.h"
#include "ui/components/views/app_icon_view.h"
#include "ui/components/views/item_icon_source.h"
#include "ui/history/chronology/history_gutter_card_texts.h"
#include "ui/history/day/history_activity_names.h"
#include "ui/history/day/views/history_gutter_text.h"
#include "ui/theme/theme_tokens.h"
#include "ui/theme/typography.h"
#include "ui/theme/views/live_theme.h"
#include "ui/theme/work_type_visuals.h"

namespace orlune {

namespace {

constexpr int kDetailPadding = 24;
constexpr int kDetailSectionSpacing = 24;
constexpr int kDetailHeadingSpacing = 8;
constexpr int kDetailContentInset = 8;
constexpr int kDetailRowPadding = 8;
constexpr int kDetailGroupSpacing = 12;
constexpr int kDetailContributorPadding = 4;
constexpr int kDetailIconSide = 24;
constexpr int kDetailActivityIcon = 16;
constexpr int kDetailLogStartWidth = 76;
constexpr int kDetailLogActivityWidth = 92;
constexpr int kDetailLogDurationWidth = 72;
constexpr int kDetailLogMinimumHeight = 42;

QString detailText(const std::string& s) { return QString::fromStdString(s); }

// One row of the detail: it asks the content for everything each time.
class DetailRowAccessible final : public QAccessibleInterface {
 public:
  DetailRowAccessible(HistoryDetailContentView* content, int row) : content_(content), row_(row) {}

  bool isValid() const override { return content_ != nullptr && row_ < content_->rowCount(); }
  QObject* object() const override { return nullptr; }
  QWindow* window() const override {
    return content_ != nullptr && content_->window() != nullptr ? content_->window()->windowHandle()
                                                                : nullptr;
  }
  QAccessibleInterface* focusChild() const override { return nullptr; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  QAccessibleInterface* parent() const override {
    return QAccessible::queryAccessibleInterface(content_.data());
  }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QString text(QAccessible::Text t) const override {
    return isValid() && t == QAccessible::Name ? content_->rowText(row_) : QString();
  }
  void setText(QAccessible::Text, const QString&) override {}
  QRect rect() const override {
    if (!isValid()) return {};
    const QRect local = content_->rowRect(row_);
    return QRect(content_->mapToGlobal(local.topLeft()), local.size());
  }
  QAccessible::Role role() const override { return QAccessible::ListItem; }
  QAccessible::State state() const override {
    QAccessible::State state;
    if (!isValid()) {
      state.invalid = true;
      return state;
    }
    state.focusable = true;
    state.selectable = true;
    const bool current = content_->currentRow() == row_;
    state.selected = current;
    state.focused = current && content_->hasFocus();
    state.invisible = !content_->isVisible();
    return state;
  }
  HistoryDetailContentView* content() const { return content_.data(); }
  int row() const { return row_; }

 private:
  QPointer<HistoryDetailContentView> content_;
  int row_;
};

// The rows as a list; their elements are made on first asking and kept.
class DetailContentAccessible final : public QAccessibleWidget {
 public:
  explicit DetailContentAccessible(HistoryDetailContentView* content)
      : QAccessibleWidget(content, QAccessible::List) {}
  ~DetailContentAccessible() override {
    for (const auto& [row, id] : rowIds_) QAccessible::deleteAccessibleInterface(id);
  }
  int childCount() const override { return content()->rowCount(); }
  QAccessibleInterface* child(int index) const override {
    if (index < 0 || index >= childCount()) return nullptr;
    if (const auto found = rowIds_.find(index); found != rowIds_.end())
      return QAccessible::accessibleInterface(found->second);
    auto* row = new DetailRowAccessible(content(), index);
    rowIds_[index] = QAccessible::registerAccessibleInterface(row);
    return row;
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    const auto* row = dynamic_cast<const DetailRowAccessible*>(child);
    return row != nullptr && row->content() == content() && row->row() < childCount() ? row->row() : -1;
  }
  QAccessibleInterface* focusChild() const override {
    return content()->hasFocus() ? child(content()->currentRow()) : nullptr;
  }

 private:
  HistoryDetailContentView* content() const { return static_cast<HistoryDetailContentView*>(widget()); }
  mutable std::map<int, QAccessible::Id> rowIds_;
};

QAccessibleInterface* detailContentAccessibleFactory(const QString& className, QObject* object) {
  if (className == QLatin1String("orlune::HistoryDetailContentView") && object != nullptr &&
      object->isWidgetType()) {
    return new DetailContentAccessible(static_cast<HistoryDetailContentView*>(object));
  }
  return nullptr;
}

}  // namespace

HistoryDetailContentView::HistoryDetailContentView(LiveTheme& theme, ItemIconSource* icons,
                                                   ClockText clockText, QWidget* parent)
    : QWidget(parent), theme_(theme), icons_(icons), clockText_(std::move(clockText)) {
  static const bool installed = [] {
    QAccessible::installFactory(detailContentAccessibleFactory);
    return true;
  }();
  (void)installed;
  setFocusPolicy(Qt::StrongFocus);
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  connect(&theme_, &LiveTheme::changed, this, [this] { update(); });
  if (icons_ != nullptr) connect(icons_, &ItemIconSource::changed, this, [this] { update(); });
}

void HistoryDetailContentView::setContent(const HistoryDayPresentation& presentation,
                                          const HistoryDayDetailIdentity& detail, const std::string& today) {
  presentation_ = presentation;
  content_ = historyDetailContent(presentation_, detail, today);
  QStringList headings;
  for (const HistoryDetailSection& section : content_.sections) headings << detailText(section.heading);
  setAccessibleName(headings.join(QStringLiteral(", ")));
  current_ = 0;
  rows_.clear();
  rowTexts_.clear();
  recordRows();
  if (QAccessible::isActive()) {
    QAccessibleEvent reorder(this, QAccessible::ObjectReorder);
    QAccessible::updateAccessibility(&reorder);
  }
  setMinimumHeight(heightForWidth(width() > 0 ? width() : 600));
  updateGeometry();
  update();
}

int HistoryDetailContentView::heightForWidth(int width) const {
  (void)width;
  return layout(nullptr, QRect());
}

QSize HistoryDetailContentView::sizeHint() const { return {600, heightForWidth(600)}; }

void HistoryDetailContentView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  const int height = heightForWidth(width());
  if (minimumHeight() != height) setMinimumHeight(height);
  recordRows();
}

void HistoryDetailContentView::recordRows() {
  std::vector<Row> rows;
  recording_ = &rows;
  layout(nullptr, QRect());
  recording_ = nullptr;
  const bool sameRows = rows.size() == rows_.size();
  rows_ = std::move(rows);
  if (!sameRows) rowTexts_.assign(rows_.size(), QString());
  current_ = std::clamp(current_, 0, std::max(0, rowCount() - 1));
}

QString HistoryDetailContentView::rowText(int index) const {
  if (index < 0 || index >= rowCount()) return {};
  QString& cached = rowTexts_[static_cast<std::size_t>(index)];
  if (!cached.isEmpty()) return cached;
  const Row& row = rows_[static_cast<std::size_t>(index)];
  const HistoryDetailSection& section = content_.sections[static_cast<std::size_t>(row.section)];
  const auto joined = [](std::initializer_list<std::string> parts) {
    QStringList out;
    for (const std::string& part : parts) {
      if (!part.empty()) out << detailText(part);
    }
    return out.join(QStringLiteral(", "));
  };
  const auto i = static_cast<std::size_t>(row.index);
  switch (row.kind) {
    case Row::Kind::heading:
      cached = detailText(section.heading);
      break;
    case Row::Kind::groupTitle:
      cached = detailText(section.groups[static_cast<std::size_t>(row.group)].title);
      break;
    case Row::Kind::entry:
      switch (section.kind) {
        case HistoryDetailSection::Kind::activity: {
          const HistoryActivityShare& share = presentation_.activities[i];
          cached = joined({localizedHistoryActivityName(share.label), compactDuration(share.durationMs),
                           historyPercentText(share.percentage)});
          break;
        }
        case HistoryDetailSection::Kind::streams: {
          const HistoryDayStream& stream = presentation_.streams[i];
          cached = joined({stream.name, compactDuration(stream.durationMs)});
          break;
        }
        case HistoryDetailSection::Kind::contributors: {
          const HistoryContribution& c =
              (*section.groups[static_cast<std::size_t>(row.group)].contributions)[i];
          cached = joined({c.name, compactDuration(c.durationMs)});
          break;
        }
        case HistoryDetailSection::Kind::activityLog: {
          if (content_.stretch == nullptr) break;
          const HistoryLogEntry entry = content_.stretch->logEntries[i];
          cached = detailText(
              historyDetailLogSpokenLabel(entry, clockText_ ? clockText_(entry.start) : std::string()));
          break;
        }
      }
      break;
  }
  return cached;
}

QRect HistoryDetailContentView::rowRect(int index) const {
  if (index < 0 || index >= rowCount()) return {};
  const Row& row = rows_[static_cast<std::size_t>(index)];
  return QRect(kDetailPadding, row.top, std::max(0, width() - 2 * kDetailPadding), row.height);
}

void HistoryDetailContentView::setCurrentRow(int row) {
  if (rowCount() == 0) return;
  row = std::clamp(row, 0, rowCount() - 1);
  if (row == current_) return;
  current_ = row;
  const QRect rect = rowRect(row);
  // The content sits in a scroll area's viewport.
  for (QWidget* up = parentWidget(); up != nullptr; up = up->parentWidget()) {
    if (auto* area = qobject_cast<QScrollArea*>(up)) {
      area->ensureVisible(rect.center().x(), rect.center().y(), 0, rect.height() / 2 + 8);
      break;
    }
  }
  update();
  announceCurrentRow();
}

void HistoryDetailContentView::announceCurrentRow() {
  if (!hasFocus() || !QAccessible::isActive() || rowCount() == 0) return;
  QAccessibleEvent event(this, QAccessible::Focus);
  event.setChild(current_);
  QAccessible::updateAccessibility(&event);
}

void HistoryDetailContentView::keyPressEvent(QKeyEvent* event) {
  const int page = std::max(1, (parentWidget() != nullptr ? parentWidget()->height() : height()) / 48);
  switch (event->key()) {
    case Qt::Key_Up:
      setCurrentRow(current_ - 1);
      break;
    case Qt::Key_Down:
      setCurrentRow(current_ + 1);
      break;
    case Qt::Key_Home:
      setCurrentRow(0);
      break;
    case Qt::Key_End:
      setCurrentRow(rowCount() - 1);
      break;
    case Qt::Key_PageUp:
      setCurrentRow(current_ - page);
      break;
    case Qt::Key_PageDown:
      setCurrentRow(current_ + page);
      break;
    default:
      QWidget::keyPressEvent(event);
      return;
  }
  event->accept();
}

void HistoryDetailContentView::focusInEvent(QFocusEvent* event) {
  QWidget::focusInEvent(event);
  update();
  // After the list's own focus: the reader lands on the current row.
  QMetaObject::invokeMethod(
      this, [this] { announceCurrentRow(); }, Qt::QueuedConnection);
}

void HistoryDetailContentView::focusOutEvent(QFocusEvent* event) {
  QWidget::focusOutEvent(event);
  update();
}

void HistoryDetailContentView::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  derivedLogLines_ = 0;
  layout(&painter, event->rect());
  if (hasFocus() && rowCount() > 0) {
    // The current row's outline, for the keyboard.
    painter.setPen(QPen(theme_.tint(), 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(QRectF(rowRect(current_)).adjusted(1, 1, -1, -1), 6, 6);
  }
}

int HistoryDetailContentView::layout(QPainter* painter, const QRect& exposed) const {
  int y = kDetailPadding;
  const int width = std::max(0, this->width() - 2 * kDetailPadding);
  bool first = true;
  for (const HistoryDetailSection& section : content_.sections) {
    if (!first) y += kDetailSectionSpacing;
    first = false;
    y = paintSection(painter, exposed, section, y, width);
  }
  return y + kDetailPadding;
}

int HistoryDetailContentView::paintSection(QPainter* painter, const QRect& exposed,
                                           const HistoryDetailSection& section, int top, int width) const {
  const QColor fg = theme_.color(theme::foreground);
  const QColor muted = theme_.color(theme::mutedInk);
  const QColor hairline = theme_.color(theme::hairline);
  const QFont caption = theme_.font(typography::caption).font;
  const QFont captionStrong = theme_.font(typography::captionStrong).font;
  const QFont rowName = theme_.font(typography::bodyStrong).font;
  const QFont smallLabel = theme_.font(typography::label).font;
  const QFontMetrics captionMetrics(caption);
  const QFontMetrics strongMetrics(captionStrong);
  const QFontMetrics labelMetrics(smallLabel);
  const int left = kDetailPadding + kDetailContentInset;
  const int inner = std::max(0, width - kDetailContentInset);
  int y = top;

  const auto visible = [&](int from, int height) {
    return painter != nullptr && QRect(0, from, this->width(), height).intersects(exposed);
  };
  const auto rule = [&](int bottom) {
    if (painter) painter->fillRect(QRect(left, bottom - 1, inner, 1), hairline);
  };
  const auto icon = [&](const HistoryContribution& c, const QRect& square) {
    const bool isSite = c.kind == HistoryContribution::Kind::browser;
    const QPixmap site = isSite && icons_ ? const_cast<ItemIconSource*>(icons_)->siteIcon(c.key) : QPixmap();
    const QPixmap app =
        !isSite && icons_ ? const_cast<ItemIconSource*>(icons_)->applicationIcon(c.key) : QPixmap();
    paintAppIcon(*painter, QRectF(square), theme_,
                 chooseAppIconContent(isSite, !site.isNull(), !app.isNull()), site, app,
                 detailText(appIconPlaceholderLetter(c.name)));
  };

  const int sectionIndex = static_cast<int>(&section - content_.sections.data());
  const auto note = [&](Row::Kind kind, int group, int index, int rowTop, int height) {
    if (recording_ != nullptr) recording_->push_back({kind, sectionIndex, group, index, rowTop, height});
  };
  const int headingHeight = strongMetrics.height();
  note(Row::Kind::heading, 0, 0, y, headingHeight);
  if (visible(y, headingHeight)) {
    historyDrawLine(*painter, captionStrong, muted, QRect(kDetailPadding, y, width, headingHeight),
                    detailText(section.heading));
  }
  y += headingHeight + kDetailHeadingSpacing;

  switch (section.kind) {
    case HistoryDetailSection::Kind::activity: {
      const int rowHeight =
          2 * kDetailRowPadding + std::max(QFontMetrics(rowName).height(), kDetailActivityIcon);
      for (const HistoryActivityShare& share : presentation_.activities) {
        note(Row::Kind::entry, 0, static_cast<int>(&share - presentation_.activities.data()), y, rowHeight);
        if (visible(y, rowHeight)) {
          const int mid = y + rowHeight / 2;
          painter->drawPixmap(
              QPointF(left, mid - kDetailActivityIcon / 2.0),
              theme_.qt().icon(workTypeIcon(share.label), theme_.color(workTypeColors(share.label).ink),
                               kDetailActivityIcon, painter->device()->devicePixelRatioF()));
          const int percentLeft = left + inner - 38;
          historyDrawLine(*painter, caption, fg, QRect(percentLeft, y, 38, rowHeight),
                          detailText(historyPercentText(share.percentage)), Qt::AlignRight);
          const QString duration = detailText(compactDuration(share.durationMs));
          const int durationWidth = captionMetrics.horizontalAdvance(duration) + 2;
          historyDrawLine(*painter, caption, muted,
                          QRect(percentLeft - 8 - durationWidth, y, durationWidth, rowHeight), duration,
                          Qt::AlignRight);
          const int nameLeft = left + kDetailActivityIcon + 8;
          historyDrawLine(
              *painter, rowName, fg,
              QRect(nameLeft, y, std::max(0, percentLeft - 8 - durationWidth - 16 - nameLeft), rowHeight),
              detailText(localizedHistoryActivityName(share.label)));
          rule(y + rowHeight);
        }
        y += rowHeight;
      }
      break;
    }
    case HistoryDetailSection::Kind::streams: {
      for (const HistoryDayStream& stream : presentation_.streams) {
        const QString duration = detailText(compactDuration(stream.durationMs));
        const int durationWidth = captionMetrics.horizontalAdvance(duration) + 2;
        const int nameWidth = std::max(0, inner - durationWidth - 16);
        const int nameHeight = historyWrappedTextHeight(rowName, nameWidth, detailText(stream.name));
        const int rowHeight = 2 * kDetailRowPadding + std::max(nameHeight, captionMetrics.height());
        note(Row::Kind::entry, 0, static_cast<int>(&stream - presentation_.streams.data()), y, rowHeight);
        if (visible(y, rowHeight)) {
          painter->save();
          painter->translate(left, y + kDetailRowPadding);
          historyDrawWrappedText(*painter, rowName, fg, 0, nameWidth, detailText(stream.name));
          painter->restore();
          historyDrawLine(*painter, caption, muted,
                          QRect(left + inner - durationWidth, y + kDetailRowPadding, durationWidth,
                                captionMetrics.height()),
                          duration, Qt::AlignRight);
          rule(y + rowHeight);
        }
        y += rowHeight;
      }
      break;
    }
    case HistoryDetailSection::Kind::contributors: {
      bool firstGroup = true;
      for (const HistoryDetailContributorGroup& group : section.groups) {
        if (!firstGroup) y += kDetailGroupSpacing;
        firstGroup = false;
        const int groupIndex = static_cast<int>(&group - section.groups.data());
        note(Row::Kind::groupTitle, groupIndex, 0, y, strongMetrics.height());
        if (visible(y, strongMetrics.height())) {
          historyDrawLine(*painter, captionStrong, muted, QRect(left, y, inner, strongMetrics.height()),
                          detailText(group.title));
        }
        y += strongMetrics.height() + 4;
        const int rowHeight = 2 * kDetailContributorPadding + kDetailIconSide;
        for (const HistoryContribution& c : *group.contributions) {
          note(Row::Kind::entry, groupIndex, static_cast<int>(&c - group.contributions->data()), y,
               rowHeight);
          if (visible(y, rowHeight)) {
            icon(c, QRect(left, y + kDetailContributorPadding, kDetailIconSide, kDetailIconSide));
            const QString duration = detailText(compactDuration(c.durationMs));
            const int durationWidth = captionMetrics.horizontalAdvance(duration) + 2;
            historyDrawLine(*painter, caption, muted,
                            QRect(left + inner - durationWidth, y, durationWidth, rowHeight), duration,
                            Qt::AlignRight);
            const int nameLeft = left + kDetailIconSide + 8;
            historyDrawLine(
                *painter, caption, fg,
                QRect(nameLeft, y, std::max(0, left + inner - durationWidth - 16 - nameLeft), rowHeight),
                detailText(c.name));
          }
          y += rowHeight;
        }
      }
      break;
    }
    case HistoryDetailSection::Kind::activityLog: {
      if (content_.stretch == nullptr) break;
      const HistoryLogEntries& log = content_.stretch->logEntries;
      const int textHeight = strongMetrics.height() + 2 + captionMetrics.height() + 2 + labelMetrics.height();
      const int rowHeight =
          std::max(kDetailLogMinimumHeight, 2 * kDetailRowPadding + std::max(textHeight, kDetailIconSide));
      const int count = static_cast<int>(log.size());
      if (recording_ != nullptr) {
        recording_->reserve(recording_->size() + log.size());
        for (int row = 0; row < count; ++row) note(Row::Kind::entry, 0, row, y + row * rowHeight, rowHeight);
      }
      if (painter != nullptr && count > 0) {
        // Only the lines in view are derived.
        const int firstRow = std::clamp((exposed.top() - y) / rowHeight, 0, count);
        const int lastRow = std::clamp((exposed.bottom() - y) / rowHeight + 1, 0, count);
        for (int row = firstRow; row < lastRow; ++row) {
          const HistoryLogEntry entry = log[static_cast<std::size_t>(row)];
          ++derivedLogLines_;
          const int rowTop = y + row * rowHeight;
          const int top = rowTop + kDetailRowPadding;
          historyDrawLine(*painter, caption, muted,
                          QRect(left, top, kDetailLogStartWidth, captionMetrics.height()),
                          detailText(clockText_ ? clockText_(entry.start) : std::string()));
          historyDrawLine(
              *painter, caption, muted,
              QRect(left + kDetailLogStartWidth + 8, top, kDetailLogActivityWidth, captionMetrics.height()),
              detailText(localizedHistoryActivityName(entry.activity)));
          const int aboutLeft = left + kDetailLogStartWidth + 8 + kDetailLogActivityWidth + 8;
          const int durationLeft = left + inner - kDetailLogDurationWidth;
          icon(entry.contributor, QRect(aboutLeft, top, kDetailIconSide, kDetailIconSide));
          const int textLeft = aboutLeft + kDetailIconSide + 8;
          const int textWidth = std::max(0, durationLeft - 8 - textLeft);
          int ty = top;
          historyDrawLine(*painter, captionStrong, fg, QRect(textLeft, ty, textWidth, strongMetrics.height()),
                          detailText(entry.title));
          ty += strongMetrics.height() + 2;
          if (entry.subtitle) {
            historyDrawLine(*painter, caption, muted, QRect(textLeft, ty, textWidth, captionMetrics.height()),
                            detailText(*entry.subtitle));
            ty += captionMetrics.height() + 2;
          }
          if (const auto label = historyDetailContributorLabel(entry)) {
            historyDrawLine(*painter, smallLabel, muted,
                            QRect(textLeft, ty, textWidth, labelMetrics.height()), detailText(*label));
          }
          historyDrawLine(*painter, caption, muted,
                          QRect(durationLeft, top, kDetailLogDurationWidth, captionMetrics.height()),
                          detailText(historyDetailLogDurationText(entry)), Qt::AlignRight);
          rule(rowTop + rowHeight);
        }
      }
      y += count * rowHeight;
      break;
    }
  }
  return y;
}

}  // namespace orlune
