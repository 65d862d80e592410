#pragma once

#include <QPixmap>
#include <QStaticText>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/localization.h"
#include "model/streams/stream_summary.h"
#include "model/work/stream_card_facts.h"
#include "ui/work/views/stream_participation_calendar_painter.h"
#include "ui/work/views/work_roster_card_background.h"

namespace orlune {

class LiveTheme;

// One stream's card on the Streams roster, painted whole: its name, its
// summary (two lines at most), the line naming the streams merged into it,
// the facts table, the participation calendar with its sentence, and the
// activity strip whose legend follows the pointer. The card is one
// focusable control: a click, Return, Enter or Space opens the stream.
// Screen readers get the stream's name as its name and the facts as its
// description; the calendar is one element of its own. Every text is data
// painted as plain text.
class WorkRosterCard : public QWidget {
  Q_OBJECT

 public:
  struct Content {
    StreamSummary stream;
    StreamCardFacts facts;
    std::vector<std::string> mergedNames;  // names of the streams merged into it
  };

  WorkRosterCard(LiveTheme& theme, const Localizer& localizer, QWidget* parent = nullptr);
  ~WorkRosterCard() override;

  // New facts rebuild the calendar; the same content changes nothing.
  void setContent(Content content);
  const Content& content() const { return content_; }
  const std::string& anchorKey() const { return content_.stream.anchorKey; }
  const std::optional<std::string>& hoveredActivity() const { return hovered_; }
  const StreamParticipationCalendarPainter& calendar() const { return calendar_; }
  // The calendar's place in the card, for its screen-reader element.
  QRect calendarRect() const;
  QString factsLine() const;

  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 Q_SIGNALS:
  void opened();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  struct Layout;
  // A text laid out once, drawn at each paint.
  struct PaintedText;
  Layout layoutFor(int width) const;
  const Layout& layoutAt(int width) const;
  // The texts of the layout (the legend as it stands unhovered), laid out.
  void preparePainted(const Layout& layout) const;
  void forgetLayout();
  void setHovered(std::optional<std::string> hovered);
  void refreshAccessibility();
  WorkRosterCardBackground::Look backgroundLook() const;

  LiveTheme& theme_;
  const Localizer& localizer_;
  Content content_;
  StreamParticipationCalendarPainter calendar_;
  QString mergeText_;
  QString sentence_;
  QString factText_;
  QString tracked_;
  mutable std::unique_ptr<Layout> layout_;
  mutable std::vector<PaintedText> painted_;
  mutable std::vector<PaintedText> paintedLegend_;
  mutable int paintedWidth_ = -1;
  QPixmap calendarPicture_;
  WorkRosterCardBackground background_;
  mutable int measuredWidth_ = -1;
  mutable int measuredHeight_ = 0;
  bool pointerInside_ = false;
  std::optional<std::string> hovered_;
};

// Gives every card its screen-reader element (once per application).
void installWorkRosterCardAccessibility();

}  // namespace orlune
