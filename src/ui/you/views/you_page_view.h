#pragma once

#include <QWidget>
#include <functional>
#include <memory>

#include "base/localization.h"
#include "ui/theme/views/live_theme.h"
#include "ui/you/you_page_session.h"

class QScrollArea;
class QPushButton;

namespace orlune {

class ItemIconSource;
class YouContentView;
class YouStore;

// The You page: a scrolling page on the content background that shows the
// profile, "Loading your work profile" before the store has one, or the
// failure view with Retry. It starts the store's observation when it comes
// on screen and ends it when it leaves; see YouPageSession for what it
// shows meanwhile and when it reports a page view; each presented evidence
// card is reported to the store, which writes it in the background. Main
// thread only.
class YouPageView : public QWidget {
  Q_OBJECT

 public:
  YouPageView(LiveTheme& theme, const Localizer& localizer, YouPageStore& store, QWidget* parent = nullptr,
              ItemIconSource* icons = nullptr);
  // The page over the app's store, following its changes; evidence cards
  // show the tools' pictures of `icons`.
  static YouPageView* forStore(LiveTheme& theme, const Localizer& localizer, YouStore& store,
                               QWidget* parent = nullptr, ItemIconSource* icons = nullptr);
  ~YouPageView() override;

  // The store's load state changed.
  void storeChanged();

  const YouPageSession& session() const { return session_; }
  QScrollArea* scrollArea() const { return scroll_; }
  YouContentView* content() const { return content_; }
  QPushButton* retryButton() const { return retry_; }
  // The widget of the state shown: content, loading or failure.
  QWidget* stateWidget() const { return state_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void refresh();
  void applyBackground();
  QWidget* makeLoading();
  QWidget* makeFailure();

  LiveTheme& theme_;
  const Localizer& localizer_;
  std::unique_ptr<YouPageStore> ownedStore_;
  YouPageStore& store_;
  ItemIconSource* icons_;
  std::function<void()> unsubscribe_;
  YouPageSession session_;
  QScrollArea* scroll_;
  QWidget* holder_;
  QWidget* state_ = nullptr;
  YouContentView* content_ = nullptr;
  QPushButton* retry_ = nullptr;
  // What the page shows, shared with the session: not copied again.
  std::shared_ptr<const YouLoadState> displayed_;
};

}  // namespace orlune
