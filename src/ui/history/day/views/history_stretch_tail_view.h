#pragma once

#include <QString>
#include <QWidget>
#include <optional>

class QPainter;
class QRectF;

namespace orlune {

class LiveTheme;

// The short card that closes a stretch the chronology split around other
// rows: the stretch's end time in its 110-pixel clock column and "<title>
// continues to here" in italics on one line, on the stretch card's glass
// surface. The top corner on the side the stretch wraps to is square. Its
// shadow is the parent's to paint; the row that holds it handles pointer
// and keys. Read as "<title> ended at <time>".
class HistoryStretchTailView : public QWidget {
  Q_OBJECT

 public:
  enum class WrapSide { left, right };

  explicit HistoryStretchTailView(LiveTheme& theme, QWidget* parent = nullptr);

  void setTail(const QString& title, const QString& endClockText, std::optional<WrapSide> wrapSide);
  const QString& sentence() const { return sentence_; }
  std::optional<WrapSide> wrapSide() const { return wrapSide_; }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  double contentHeight() const;

  LiveTheme& theme_;
  QString sentence_;
  QString clock_;
  std::optional<WrapSide> wrapSide_;
};

// A tail card painted into `card` (its shadow is the caller's), and the
// height it takes.
void paintHistoryStretchTail(QPainter& painter, LiveTheme& theme, const QRectF& card, const QString& sentence,
                             const QString& clockText,
                             std::optional<HistoryStretchTailView::WrapSide> wrapSide);
double historyStretchTailHeight(LiveTheme& theme);

// "<title> continues to here" and "<title> ended at <time>".
QString historyStretchTailSentence(const QString& title);
QString historyStretchTailSpokenLabel(const QString& title, const QString& clockText);

}  // namespace orlune
