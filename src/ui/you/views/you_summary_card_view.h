#pragma once

#include <QWidget>
#include <vector>

#include "ui/theme/views/live_theme.h"
#include "ui/you/you_summary_card.h"

namespace orlune {

class YouTextBlock;

// One block of the summary card, spoken as one element: a title in
// capitals, wrapping lines, and for the schedule a table of days and hours.
class YouSummaryBlock : public QWidget {
  Q_OBJECT

 public:
  struct Line {
    QString text;
    TypographyVariant variant;
    TextRole role;
  };
  struct Row {
    QString days;
    QString hours;
  };
  YouSummaryBlock(LiveTheme& theme, QString title, std::vector<Line> lines, std::vector<Row> schedule,
                  TextRole hoursRole, const QString& spoken, QWidget* parent = nullptr);

  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  // Lays everything out at a width; paints when given a painter. The
  // paragraphs' heights at the last width are kept for the paint that
  // follows its layout (each one is a text layout of its own).
  double run(double width, QPainter* painter) const;

  LiveTheme& theme_;
  QString title_;
  std::vector<Line> lines_;
  std::vector<Row> schedule_;
  TextRole hoursRole_;
  mutable double measuredWidth_ = -1;
  mutable std::vector<double> heights_;
};

// The "Profile summary" card: its heading, the readiness block, and the
// shown facts between hairlines, on the card surface.
class YouSummaryCardView : public QWidget {
  Q_OBJECT

 public:
  YouSummaryCardView(LiveTheme& theme, const YouSummaryCard& card, QWidget* parent = nullptr);

  YouTextBlock* heading() const { return heading_; }
  const std::vector<YouSummaryBlock*>& blocks() const { return blocks_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  LiveTheme& theme_;
  YouTextBlock* heading_;
  std::vector<YouSummaryBlock*> blocks_;
};

}  // namespace orlune
