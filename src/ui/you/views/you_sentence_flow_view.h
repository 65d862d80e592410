#pragma once

#include <QTextLayout>
#include <QWidget>
#include <memory>
#include <vector>

#include "profile/narration/you_profile_marked_text.h"
#include "ui/theme/views/live_theme.h"
#include "ui/you/you_sentence_flow_layout.h"

namespace orlune {

class YouEvidencePreview;
class YouWordLayouts;

// One claim as running text that ends in its evidence trigger: one text
// layout per word chunk (a tool's entry-point icons inside its chunk),
// lines filled from the leading edge and broken between chunks, every
// chunk of a line on one baseline, the trigger kept right after the last
// word. The arrangement is kept for the last width asked for; the chunks on
// one line come from `words`, which sentences of one article share. Screen
// readers hear one element named by the whole sentence, with the trigger
// inside it.
class YouSentenceFlowView : public QWidget {
  Q_OBJECT

 public:
  YouSentenceFlowView(LiveTheme& theme, TypographyVariant variant, TextRole role,
                      std::vector<std::vector<YouProfileMarkedText::Piece>> chunks,
                      const QString& accessibilityText, YouEvidencePreview* trigger,
                      QWidget* parent = nullptr, std::shared_ptr<YouWordLayouts> words = nullptr);

  // A bullet before the first line, the lines indented past it.
  void setBullet(bool bullet);
  YouEvidencePreview* trigger() const { return trigger_; }
  int chunkCount() const { return static_cast<int>(chunks_.size()); }
  // The flow on one line.
  double naturalWidth();
  // The arrangement at a width of the text (bullet excluded).
  const YouFlowArrangement& arrangementFor(double width);

  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  struct Chunk {
    QString text;             // icons as em-space placeholders
    std::vector<int> iconAt;  // placeholder positions
    std::vector<IconGlyph> icons;
    const QTextLayout* ideal = nullptr;    // in words_
    std::unique_ptr<QTextLayout> wrapped;  // at the width below, when wider than the line
    double wrappedWidth = -1;
  };
  void rebuild();
  const QTextLayout& layoutFor(Chunk& chunk, std::optional<double> width);
  YouFlowItemMetrics measure(int index, const YouFlowProposal& proposal);
  double indent() const;
  void placeTrigger();
  void paintChunk(QPainter& painter, Chunk& chunk, QPointF at, std::optional<double> width);

  LiveTheme& theme_;
  TypographyVariant variant_;
  TextRole role_;
  std::vector<std::vector<YouProfileMarkedText::Piece>> pieces_;
  std::vector<Chunk> chunks_;
  YouEvidencePreview* trigger_;
  std::shared_ptr<YouWordLayouts> words_;
  bool bullet_ = false;
  YouSentenceFlowLayout layout_{0};
  YouSentenceFlowLayout::Cache cache_;
};

}  // namespace orlune
