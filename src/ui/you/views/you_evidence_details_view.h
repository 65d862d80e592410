#pragma once

#include <QPixmap>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <vector>

#include "base/localization.h"
#include "profile/narration/you_profile_evidence_copy.h"
#include "ui/theme/views/live_theme.h"

namespace orlune {

class AppIconView;
class ItemIconSource;

// A tool's pictures: its site's icon and its application's icon, each null
// when there is none (yet).
struct YouToolIconImages {
  QPixmap favicon;
  QPixmap appIcon;
};
using YouToolIcons = std::function<YouToolIconImages(const YouProfileToolIcon&)>;

// The site icon stored for the tool's domain and the application icon
// cached for its bundle identifier, independently; none without a source.
YouToolIconImages youToolIcons(ItemIconSource* source, const YouProfileToolIcon& tool);

// A loop of two to four tools: the title, the tools' icons with a curved
// arrow for each move whose width follows how often it happened, and the
// moves written out. One element for screen readers. Icons that arrive
// later (from `source`) are shown when they do.
class YouLoopMovesView : public QWidget {
  Q_OBJECT

 public:
  YouLoopMovesView(LiveTheme& theme, YouProfileLoopMovesCopy moves, YouToolIcons icons,
                   ItemIconSource* source, QWidget* parent = nullptr);

  const std::vector<AppIconView*>& iconViews() const { return iconViews_; }
  QWidget* drawing() const { return drawing_; }
  void refreshIcons();

 private:
  YouProfileLoopMovesCopy moves_;
  YouToolIcons icons_;
  QWidget* drawing_;
  std::vector<AppIconView*> iconViews_;
};

// The body of an evidence card: what the evidence says, its loop figure
// when it has one, the period and, from two weeks on, how long the claim
// has held. Takes the whole width offered. Screen readers hear a list whose
// rows are these parts, each named by what it says; the rows are marked
// "youCardRow" for the card's keyboard.
class YouEvidenceDetailsView : public QWidget {
  Q_OBJECT

 public:
  YouEvidenceDetailsView(LiveTheme& theme, const Localizer& localizer, const YouProfileEvidenceCopy& evidence,
                         YouToolIcons icons, ItemIconSource* source, QWidget* parent = nullptr);
  YouLoopMovesView* loopMoves() const { return loop_; }

 private:
  YouLoopMovesView* loop_ = nullptr;
};

}  // namespace orlune
