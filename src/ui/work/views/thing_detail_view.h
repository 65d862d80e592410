#pragma once

#include <QPointer>
#include <QScrollArea>
#include <functional>
#include <string>
#include <vector>

#include "ui/work/thing_detail_presentation.h"

namespace orlune {

class ItemIconSource;
class LiveTheme;
class PlainLinkButton;
class ThingSessionList;

// The thing page: the back control, the item's name and application, its
// totals and counts, when it was last touched, the streams its time
// belongs to (each opens that stream), and every listed session by day. It
// shows the presentation it is given and keeps nothing else; a new
// presentation rebuilds it in place, keeping the scroll position and the
// keyboard focus where they were.
class ThingDetailView : public QScrollArea {
  Q_OBJECT

 public:
  struct Actions {
    std::function<void()> onBack;
    std::function<void(const std::string& anchorKey)> onOpenStream;
  };

  ThingDetailView(LiveTheme& theme, const Localizer& localizer, ItemIconSource* icons, Actions actions,
                  QWidget* parent = nullptr);

  void present(ThingDetailPresentation presentation);
  const ThingDetailPresentation& presentation() const { return presentation_; }

  PlainLinkButton* backControl() const { return back_; }
  const std::vector<PlainLinkButton*>& streamLines() const { return streamLines_; }
  ThingSessionList* sessionList() const { return sessions_; }
  QWidget* emptyState() const { return empty_; }

 private:
  void rebuild();
  // Which control holds the focus, to find its like after a rebuild.
  int focusedControl() const;
  void restoreFocus(int control);

  LiveTheme& theme_;
  const Localizer& localizer_;
  ItemIconSource* icons_;
  Actions actions_;
  ThingDetailPresentation presentation_;
  PlainLinkButton* back_ = nullptr;
  std::vector<PlainLinkButton*> streamLines_;
  ThingSessionList* sessions_ = nullptr;
  QWidget* empty_ = nullptr;
};

}  // namespace orlune
