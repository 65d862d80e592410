#pragma once

#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

#include "base/localization.h"
#include "database/writes/you_engagement_event_write.h"
#include "profile/narration/you_profile_snapshot.h"
#include "ui/theme/views/live_theme.h"
#include "ui/you/you_page_layout.h"

namespace orlune {

class ItemIconSource;
class YouEvidencePreviewCoordinator;
class YouPreviewCloseScheduler;
class YouSentenceFlowView;
class YouSummaryCardView;
class YouTextBlock;

// What the article hands back and looks up: each engagement event (an
// evidence card presented) and the tools' pictures for evidence cards.
struct YouContentServices {
  std::function<void(const YouEngagementEvent&)> onEngagement;
  ItemIconSource* icons = nullptr;
};

// The profile article: the Overview chapter with the synthesis and the
// summary card, then one chapter per section in the snapshot's order, each
// with its patterns, record and earlier parts. Two columns (article, card)
// when they fit the width, else one with the card under the Overview
// heading; always one at large text scales. Shows the snapshot's texts as
// they are and reads nothing else. A claim that carries evidence flows as
// one sentence ending in its evidence trigger; one card of the page is open
// at a time.
class YouContentView : public QWidget {
  Q_OBJECT

 public:
  YouContentView(LiveTheme& theme, const Localizer& localizer, const YouProfileSnapshot& snapshot,
                 QWidget* parent = nullptr);
  YouContentView(LiveTheme& theme, const Localizer& localizer, const YouProfileSnapshot& snapshot,
                 YouContentServices services, QWidget* parent = nullptr);
  ~YouContentView() override;

  YouPageArrangement arrangement() const { return arrangement_; }
  YouSummaryCardView* summaryCard() const { return card_; }
  // The synthesis paragraph: a text block, or a claim sentence when it
  // carries evidence.
  QWidget* synthesis() const { return synthesis_; }
  // Every claim sentence with its evidence trigger, in page order.
  std::vector<YouSentenceFlowView*> claimSentences() const;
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
  QWidget* synthesis_ = nullptr;
  YouContentServices services_;
  std::shared_ptr<YouEvidencePreviewCoordinator> coordinator_;
  std::shared_ptr<YouPreviewCloseScheduler> scheduler_;
  YouSummaryCardView* card_;
  QWidget* chapters_;
  mutable YouPageArrangement arrangement_ = YouPageArrangement::twoColumns;
  mutable double mainIdeal_ = -1;
};

}  // namespace orlune
