#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>
#include <map>
#include <memory>

#include "ui/theme/views/live_theme.h"
#include "ui/you/you_evidence_preview_interaction.h"

class QScrollArea;
class QTimer;

namespace orlune {

// Close timers on the Qt event loop.
class YouQtCloseScheduler final : public YouPreviewCloseScheduler {
 public:
  ~YouQtCloseScheduler() override;
  Handle schedule(std::chrono::milliseconds delay, std::function<void()> fn) override;
  void cancel(Handle handle) override;

 private:
  Handle next_ = 0;
  std::map<Handle, QTimer*> timers_;
};

// The card of an evidence trigger: a frameless tool window, shown without
// taking activation, with the heading above the content, 360 wide and at
// most 480 tall (beyond that it scrolls, heading included). It opens below
// its trigger with the arrow on its top edge, or above it with the arrow
// below when the screen has no room, always inside the screen's available
// area. Screen readers hear it as a window named by its heading and
// described by its content.
class YouEvidencePreviewCard : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kWidth = 360;
  static constexpr int kMaxHeight = 480;
  static constexpr int kArrow = 8;

  YouEvidencePreviewCard(LiveTheme& theme, const QString& title, QWidget* content);

  // Places the card at the trigger's bottom (or top) edge and shows it.
  void showFor(const QWidget* trigger);
  QScrollArea* scrollArea() const { return scroll_; }
  bool arrowOnTop() const { return arrowOnTop_; }
  QString spokenContent() const;

 Q_SIGNALS:
  void hoverChanged(bool hovered);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  int cardHeight() const;
  void applyShape();

  LiveTheme& theme_;
  QScrollArea* scroll_;
  QWidget* body_;
  bool arrowOnTop_ = true;
  int arrowX_ = kWidth / 2;
};

// The receipt icon at the end of a claim that opens the claim's evidence:
// pointing at it, focusing it (Tab) or clicking it shows the card at once;
// a click, Space or Return pins it; leaving closes it after the grace
// period; a press outside the card, Escape or the window losing activation
// dismisses it. `onPresent` runs once per hidden-to-shown change.
class YouEvidencePreview : public QWidget {
  Q_OBJECT

 public:
  // Builds the card's content when it first opens.
  using ContentFactory = std::function<QWidget*()>;

  YouEvidencePreview(LiveTheme& theme, QString title, QString accessibilityLabel, QString hint,
                     QString visibleValue, QString hiddenValue, ContentFactory content,
                     std::shared_ptr<YouPreviewCloseScheduler> scheduler, QWidget* parent = nullptr);
  ~YouEvidencePreview() override;

  void setOnPresent(std::function<void()> onPresent) { onPresent_ = std::move(onPresent); }
  // Shares one open card with the other triggers of `coordinator`.
  void setCoordinator(std::shared_ptr<YouEvidencePreviewCoordinator> coordinator);
  // The typography's cap height, to sit the icon on the text line.
  void setCapHeight(double capHeight);

  // Where the icon's text baseline lies from the trigger's top.
  double firstBaseline() const;
  const YouEvidencePreviewInteractionState& state() const { return interaction_->state(); }
  bool isActive() const;
  YouEvidencePreviewCard* card() const { return card_; }

  QSize sizeHint() const override { return {28, 14}; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void report(bool opened);
  void stateChanged();
  void dismiss();

  LiveTheme& theme_;
  QString title_;
  QString hint_;
  QString visibleValue_;
  QString hiddenValue_;
  ContentFactory content_;
  std::shared_ptr<YouEvidencePreviewInteraction> interaction_;
  std::shared_ptr<YouEvidencePreviewCoordinator> coordinator_;
  std::function<void()> onPresent_;
  QPointer<YouEvidencePreviewCard> card_;
  QPointer<QWidget> filteredWindow_;
  double capHeight_ = 9;
  bool filtering_ = false;
};

}  // namespace orlune
