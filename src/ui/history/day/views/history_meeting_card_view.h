#pragma once

#include <QString>
#include <QWidget>
#include <cstdint>
#include <functional>

#include "ui/history/chronology/history_activity_thread_rows.h"

namespace orlune {

class HistoryCardActivation;
class HistoryChronologyRowsView;
class ItemIconSource;
class LiveTheme;

// A meeting on the chronology: its start and end in the clock column, the
// "Meeting" kicker, its title and summary on a sage-tinted glass card, and,
// when streams were worked on during it, their cards under "During the
// meeting". Its header is read as one element: "Meeting, <title>, <start>
// to <end>, <summary>". The card itself takes no pointer or keys; the cards
// inside it do.
class HistoryMeetingCardView : public QWidget {
  Q_OBJECT

 public:
  HistoryMeetingCardView(LiveTheme& theme, QWidget* parent = nullptr);

  void setRow(const HistoryMeetingRow& row);
  void setActivation(HistoryCardActivation* activation);
  void setIcons(ItemIconSource* icons);
  void setClockText(std::function<QString(std::int64_t)> clockText);

  const HistoryMeetingRow& row() const { return row_; }
  // None when no cards ran during the meeting.
  HistoryChronologyRowsView* embeddedRows() const { return embedded_; }

  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  struct Header {
    double height = 0;
    double titleHeight = 0;
    double summaryHeight = 0;
  };
  Header headerFor(double width) const;
  double duringTop(double width) const;
  QString clock(std::int64_t ms) const;
  void refreshSpokenLabel();
  bool hasDuringSection() const;

  LiveTheme& theme_;
  HistoryMeetingRow row_;
  mutable Header header_;
  mutable double headerWidth_ = -1;
  std::function<QString(std::int64_t)> clockText_;
  HistoryCardActivation* activation_ = nullptr;
  ItemIconSource* icons_ = nullptr;
  HistoryChronologyRowsView* embedded_ = nullptr;  // made when cards ran during the meeting
};

}  // namespace orlune
