#include "ui/history/day/views/history_activity_thread_timeline_view.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>
#include <QVBoxLayout>
#include <algorithm>

#include "ui/history/chronology/history_thread_layout.h"
#include "ui/history/chronology/history_thread_wave.h"
#include "ui/history/day/views/history_endpoint_card_view.h"
#include "ui/history/day/views/history_live_recording_indicator_view.h"
#include "ui/history/day/views/history_thread_accessibility.h"
#include "ui/history/day/views/history_thread_annotation_view.h"
#include "ui/theme/theme_tokens.h"
#include "ui/theme/views/live_theme.h"

namespace orlune {

namespace {

namespace layout = history_thread_layout;
using Entry = HistoryThreadTimelineEntry;
using EndpointKind = HistoryActivityThreadEndpoint::Kind;

// Around the wave's old end: its last segment ends there, and is redrawn
// when the wave runs on.
constexpr int kWaveEndMargin = 8;

const QString kDayStarted = QStringLiteral("Day started");
const QString kDayEnded = QStringLiteral("Day ended");

bool sameShape(const HistoryThreadTimelineContent& a, const HistoryThreadTimelineContent& b) {
  if (a.mode != b.mode || a.entries.size() != b.entries.size()) return false;
  for (std::size_t i = 0; i < a.entries.size(); ++i) {
    if (a.entries[i].kind != b.entries[i].kind || a.entries[i].id != b.entries[i].id) return false;
  }
  return true;
}

}  // namespace

HistoryThreadTimelineContent historyThreadTimelineContent(
    const HistoryActivityThread& thread, const std::function<std::string(std::int64_t)>& clockText,
    const std::function<int(std::int64_t)>& hourOf) {
  HistoryThreadTimelineContent content;
  content.mode = thread.mode;
  const HistoryActivityThreadEndpoint* start = nullptr;
  const HistoryActivityThreadEndpoint* end = nullptr;
  bool live = false;
  const HistoryActivityThreadAnnotation* notSaved = nullptr;
  std::vector<Entry> notes;
  for (const HistoryActivityThreadItem& item : thread.items) {
    if (const auto* endpoint = item.asEndpoint()) {
      if (endpoint->kind == EndpointKind::start && start == nullptr) start = endpoint;
      if (endpoint->kind == EndpointKind::end && end == nullptr) end = endpoint;
      if (endpoint->kind == EndpointKind::live) live = true;
    } else if (const auto* note = item.asAnnotation()) {
      if (note->kind == HistoryActivityThreadAnnotation::Kind::notSaved) {
        notSaved = note;
        continue;
      }
      const bool undated = !note->start || !note->end;
      if (thread.mode == HistoryActivityThread::Mode::noConnected || undated) {
        notes.push_back({Entry::Kind::note, note->id(), QString::fromStdString(note->text),
                         QString::fromStdString(note->accessibilityLabel)});
      }
    }
  }
  if (start != nullptr)
    content.entries.push_back({Entry::Kind::startCard, start->id(),
                               QString::fromStdString(clockText(start->timestamp)), kDayStarted,
                               historyEndpointSky(hourOf(start->timestamp))});
  for (Entry& note : notes) content.entries.push_back(std::move(note));
  if (end != nullptr)
    content.entries.push_back({Entry::Kind::endCard, end->id(),
                               QString::fromStdString(clockText(end->timestamp)), kDayEnded,
                               historyEndpointSky(hourOf(end->timestamp))});
  if (live) content.entries.push_back({Entry::Kind::live, "endpoint:live", {}, {}});
  if (notSaved != nullptr) {
    content.entries.push_back({Entry::Kind::notSaved, notSaved->id(), QString::fromStdString(notSaved->text),
                               QString::fromStdString(notSaved->accessibilityLabel)});
  }
  return content;
}

HistoryActivityThreadTimelineView::HistoryActivityThreadTimelineView(LiveTheme& theme, QWidget* parent)
    : QWidget(parent), theme_(theme), column_(new QVBoxLayout(this)) {
  column_->setContentsMargins(0, 0, 0, 0);
  column_->setSpacing(0);
  setAccessibleName(QStringLiteral("Chronology"));
  // The wave above its end does not depend on the height (see resizeEvent).
  setAttribute(Qt::WA_StaticContents);
  installHistoryThreadAccessibility();
  connect(&theme_, &LiveTheme::changed, this, [this] { update(); });
  rebuild();
}

void HistoryActivityThreadTimelineView::setContent(HistoryThreadTimelineContent content) {
  if (content == content_) return;
  const bool keepWidgets = sameShape(content, content_) && !entryWidgets_.empty();
  content_ = std::move(content);
  if (keepWidgets) {
    refreshTexts();
  } else {
    rebuild();
  }
}

void HistoryActivityThreadTimelineView::refreshTexts() {
  for (std::size_t i = 0; i < content_.entries.size() && i < entryWidgets_.size(); ++i) {
    const Entry& entry = content_.entries[i];
    if (auto* card = qobject_cast<HistoryEndpointCardView*>(entryWidgets_[i])) {
      card->setSky(entry.sky);
      card->setTime(entry.text, entry.spoken);
    }
    if (auto* note = qobject_cast<HistoryThreadAnnotationView*>(entryWidgets_[i]))
      note->setNote(entry.text, entry.spoken);
  }
}

void HistoryActivityThreadTimelineView::rebuild() {
  ++rebuilds_;
  for (QWidget* widget : entryWidgets_) delete widget;
  entryWidgets_.clear();
  live_ = nullptr;
  // A nested layout is its own item; spacers and widget items are not.
  while (QLayoutItem* item = column_->takeAt(0)) delete item;
  rowSlot_ = nullptr;

  const bool connected = content_.mode == HistoryActivityThread::Mode::connected;
  auto add = [&](QWidget* widget) {
    entryWidgets_.push_back(widget);
    return widget;
  };
  auto makeEntry = [&](const Entry& entry) -> QWidget* {
    switch (entry.kind) {
      case Entry::Kind::startCard:
      case Entry::Kind::endCard: {
        auto* card = new HistoryEndpointCardView(theme_, entry.sky, this);
        card->setTime(entry.text, entry.spoken);
        return add(card);
      }
      case Entry::Kind::note:
      case Entry::Kind::notSaved: {
        auto* note = new HistoryThreadAnnotationView(theme_, this);
        note->setNote(entry.text, entry.spoken);
        return add(note);
      }
      case Entry::Kind::live:
        live_ = new HistoryLiveRecordingIndicatorView(theme_, this);
        return add(live_);
    }
    return nullptr;
  };

  const int gap = static_cast<int>(layout::kItemSpacing);
  bool first = true;
  bool rowsPlaced = false;
  for (const Entry& entry : content_.entries) {
    if (connected) {
      // The rows come after the start card and the undated notes.
      if (!rowsPlaced && (entry.kind == Entry::Kind::endCard || entry.kind == Entry::Kind::live ||
                          entry.kind == Entry::Kind::notSaved)) {
        rowSlot_ = new QVBoxLayout;
        rowSlot_->setSpacing(0);
        column_->addLayout(rowSlot_);
        rowsPlaced = true;
      }
      if (!first) column_->addSpacing(gap);
      column_->addWidget(makeEntry(entry));
    } else {
      if (entry.kind == Entry::Kind::note) {
        column_->addSpacing(gap);
      } else if (entry.kind == Entry::Kind::endCard) {
        column_->addSpacing(gap);
        column_->addStretch(1);
      } else if (entry.kind == Entry::Kind::live || entry.kind == Entry::Kind::notSaved) {
        column_->addSpacing(gap);
      }
      column_->addWidget(makeEntry(entry));
    }
    first = false;
  }
  if (connected && !rowsPlaced) {
    rowSlot_ = new QVBoxLayout;
    rowSlot_->setSpacing(0);
    column_->addLayout(rowSlot_);
  }
  for (QWidget* widget : entryWidgets_) widget->show();
  updateGeometry();
  update();
}

void HistoryActivityThreadTimelineView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  const QSize old = event->oldSize();
  if (!old.isValid() || old.width() != width()) {
    update();
    return;
  }
  if (old.height() == height()) return;
  // Only the wave's end moved: from a little above the old end down.
  const int top = std::min(old.height(), height()) - kWaveEndMargin;
  update(QRect(0, top, width(), height() - top));
}

void HistoryActivityThreadTimelineView::paintEvent(QPaintEvent* event) {
  std::optional<PointF> liveCenter;
  if (live_ != nullptr && live_->isVisible()) {
    const QPointF c = live_->mapTo(this, live_->dotCenter());
    liveCenter = PointF{c.x(), c.y()};
  }
  const std::vector<PointF> points = historyThreadWavePoints(
      RectF{0, 0, static_cast<double>(width()), static_cast<double>(height())}, liveCenter);
  if (points.empty()) return;
  // Only the part of the wave inside the damaged region is stroked.
  const QRect dirty = event->rect().adjusted(-4, -4, 4, 4);
  QPainterPath path;
  bool started = false;
  for (std::size_t i = 0; i < points.size(); ++i) {
    const bool inside = points[i].y >= dirty.top() && points[i].y <= dirty.bottom();
    const bool nextInside = i + 1 < points.size() && points[i + 1].y >= dirty.top();
    if (!inside && !nextInside && !started) continue;
    if (!started) {
      path.moveTo(points[i].x, points[i].y);
      started = true;
    } else {
      path.lineTo(points[i].x, points[i].y);
    }
    if (points[i].y > dirty.bottom()) break;
  }
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  QPen pen(theme_.color(theme::mutedInk24), 1, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
  pen.setMiterLimit(10);
  painter.setPen(pen);
  painter.setBrush(Qt::NoBrush);
  painter.drawPath(path);
}

}  // namespace orlune
