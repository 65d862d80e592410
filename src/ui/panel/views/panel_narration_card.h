#pragma once

#include <QHash>
#include <QWidget>
#include <functional>
#include <map>
#include <vector>

#include "ui/panel/narration_flow.h"
#include "ui/panel/today_panel_presentation.h"

namespace orlune {

class LiveTheme;
class PanelLineButton;
class ClampedText;

// The narration of the day, painted as one flow of words on a card: named
// streams and items are links (pointing hand, Tab stops, Return or a click
// opens them), the flow ends at four lines. Screen readers get one element
// named by the whole narration with one "Open …" action per link.
class PanelNarrationCard : public QWidget {
  Q_OBJECT

 public:
  using Open = std::function<void(const TodayPanelDestination&)>;

  PanelNarrationCard(LiveTheme& theme, QWidget* parent = nullptr);

  void setNarration(const TodayNarrationText& text,
                    const std::map<std::int64_t, TodayPanelStreamInfo>& streams, Open open);
  void setIncreasedContrast(bool increased);
  void setPreviewScale(double scale);

  QString accessibleText() const { return plainText_; }
  const std::vector<NarrationLink>& links() const { return links_; }
  // The localised name of link i's action ("Open Payments API").
  QString actionName(int i) const;
  void openLink(int i) const;
  int focusedLink() const { return focusedLink_; }
  // How many words are drawn, the ellipsis aside, at the current width.
  std::size_t shownWordCount() const;

  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

  static constexpr int kInsetX = 17;
  static constexpr int kInsetY = 16;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  bool focusNextPrevChild(bool next) override;

 private:
  struct Word {
    QString text;
    TodayNarrationText::Span::Case kind;
    std::optional<TodayPanelDestination> destination;
    int link = -1;  // index into links_, or -1
    QColor colour;
    int fontIndex = 0;  // 0 regular, 1 medium
  };

  void rebuildColours();
  void measure();
  const QFont& wordFont(int index) const;
  double lineHeight() const;
  std::vector<FlowPoint> placement(int width) const;
  int wordAt(QPointF point) const;

  LiveTheme& theme_;
  std::vector<Word> words_;
  std::vector<NarrationLink> links_;
  std::map<std::int64_t, TodayPanelStreamInfo> streams_;
  NarrationFlowLayout flow_;
  std::vector<FlowSize> sizes_;  // words then the ellipsis
  // Widths by word text, per font (regular, medium): each word is measured
  // once while the font stays the same.
  QHash<QString, double> measured_[2];
  QFont measuredFonts_[2];
  QString plainText_;
  Open open_;
  bool increasedContrast_ = false;
  double previewScale_ = 1.0;
  int focusedLink_ = -1;
};

// The card shown in the narration's place while recording is paused: the
// paused text and a "Resume Recording" button. Without a resume action
// (recording that cannot be saved) it holds only its text.
class PanelPausedCard : public QWidget {
  Q_OBJECT

 public:
  PanelPausedCard(LiveTheme& theme, const QString& text, std::function<void()> resume,
                  QWidget* parent = nullptr);
  // The text alone.
  PanelPausedCard(LiveTheme& theme, const QString& text, QWidget* parent);
  PanelLineButton* resumeButton() const { return resume_; }
  QWidget* textLabel() const { return label_; }
  // Fixed height: the wrapped text's at the card's width.
  QSize sizeHint() const override { return {354, heightForWidth(354)}; }
  QSize minimumSizeHint() const override { return {0, heightForWidth(width() > 0 ? width() : 354)}; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  LiveTheme& theme_;
  PanelLineButton* resume_ = nullptr;
  QWidget* label_ = nullptr;
};

// Paints the card chrome shared by both cards: "GlassCardFill" inside
// continuous corners of radius 14.
void paintPanelCard(QPainter& painter, const QRectF& card, LiveTheme& theme);
// Paints that card's shadow, for the parent ("GlassCardShadowColor", blur
// 13, offset 0, 9).
void paintPanelCardShadow(QPainter& painter, const QRectF& card, LiveTheme& theme);

}  // namespace orlune
