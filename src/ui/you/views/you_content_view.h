#pragma once

#include <QWidget>
#include <vector>

#include "base/localization.h"
#include "profile/narration/you_profile_snapshot.h"
#include "ui/theme/views/live_theme.h"
#include "ui/you/you_page_layout.h"

namespace orlune {

class YouSummaryCardView;
class YouTextBlock;

// The profile article: the Overview chapter with the synthesis and the
// summary card, then one chapter per section in the snapshot's order, each
// with its patterns, record and earlier parts. Two columns (article, card)
// when they fit the width, else one with the card under the Overview
// heading; always one at large text scales. Shows the snapshot's texts as
// they are and reads nothing else.
class YouContentView : public QWidget {
  Q_OBJECT

 public:
  YouContentView(LiveTheme& theme, const Localizer& localizer, const YouProfileSnapshot& snapshot,
                 QWidget* parent = nullptr);

  YouPageArrangement arrangement() const { return arrangement_; }
  YouSummaryCardView* summaryCard() const { return card_; }
  YouTextBlock* synthesis() const { return synthesis_; }
  QWidget* chapters() const { return chapters_; }

  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize sizeHint() const override;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  // Places the children at a width (when `apply`) and returns the height.
  int arrange(int width, bool apply) const;
  double mainColumnIdealWidth() const;

  LiveTheme& theme_;
  QWidget* overviewHeading_;
  YouTextBlock* synthesis_ = nullptr;
  YouSummaryCardView* card_;
  QWidget* chapters_;
  mutable YouPageArrangement arrangement_ = YouPageArrangement::twoColumns;
  mutable double mainIdeal_ = -1;
};

}  // namespace orlune
