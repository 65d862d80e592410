#pragma once

#include <QString>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "ui/history/chronology/history_activity_thread.h"
#include "ui/history/chronology/history_endpoint_sky.h"

class QVBoxLayout;

namespace orlune {

class HistoryEndpointCardView;
class HistoryLiveRecordingIndicatorView;
class LiveTheme;

// What the chronology column shows of a thread, in order: the start card,
// the notes, the end card and the live indicator. Stream and meeting rows
// join it in their own slot.
struct HistoryThreadTimelineEntry {
  // notSaved: in the live indicator's place, the note that recording
  // cannot be saved.
  enum class Kind { startCard, note, endCard, live, notSaved };
  Kind kind = Kind::note;
  std::string id;
  QString text;    // the clock text of a card, the lines of a note
  QString spoken;  // a note's spoken label
  // A card's sky: the hour of its clock.
  HistoryEndpointSky sky = HistoryEndpointSky::night;
  bool operator==(const HistoryThreadTimelineEntry&) const = default;
};

struct HistoryThreadTimelineContent {
  HistoryActivityThread::Mode mode = HistoryActivityThread::Mode::connected;
  std::vector<HistoryThreadTimelineEntry> entries;
  bool operator==(const HistoryThreadTimelineContent&) const = default;
};

// The entries of a thread: connected, the start card, the notes without a
// time, the end card and the live indicator (dated notes come with the
// rows); without connected items, every note. Cards read their instant
// through `clockText`, and their sky from its hour of the day (`hourOf`:
// 0–23 in the page's calendar).
HistoryThreadTimelineContent historyThreadTimelineContent(
    const HistoryActivityThread& thread, const std::function<std::string(std::int64_t)>& clockText,
    const std::function<int(std::int64_t)>& hourOf);

// The day's chronology drawn as a thread: the entries stacked 12 pixels
// apart over the thin wave that runs down the column and ends at the live
// dot when there is one. The wave is painted behind the entries and takes
// no pointer; cards and notes are painted widgets, one per entry. Grown
// taller (by the day's later rows), it repaints only the wave's end and
// what lies below it.
class HistoryActivityThreadTimelineView : public QWidget {
  Q_OBJECT

 public:
  explicit HistoryActivityThreadTimelineView(LiveTheme& theme, QWidget* parent = nullptr);

  // Rebuilds the entries only when they changed; a live day whose end
  // moved keeps its widgets and paints nothing new.
  void setContent(HistoryThreadTimelineContent content);
  const HistoryThreadTimelineContent& content() const { return content_; }
  int rebuilds() const { return rebuilds_; }

  // The slot where the day's stream and meeting rows go.
  QVBoxLayout* rowSlot() const { return rowSlot_; }
  HistoryLiveRecordingIndicatorView* liveIndicator() const { return live_; }
  std::vector<QWidget*> entryWidgets() const { return entryWidgets_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void rebuild();
  void refreshTexts();

  LiveTheme& theme_;
  HistoryThreadTimelineContent content_;
  QVBoxLayout* column_;
  QVBoxLayout* rowSlot_ = nullptr;
  std::vector<QWidget*> entryWidgets_;
  HistoryLiveRecordingIndicatorView* live_ = nullptr;
  int rebuilds_ = 0;
};

}  // namespace orlune
