#pragma once

#include <QList>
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

// The card of an evidence trigger, with the heading above the content, 360
// wide and at most 480 tall (beyond that it scrolls, heading included). It
// opens below its trigger with the arrow on its top edge, or above it with
// the arrow below when there is no room, always inside the screen's
// available area (a dialog: inside its window).
//
// A preview (opened by the pointer, a click or focus) is a frameless tool
// window shown without taking activation: screen readers hear it as a
// window named by its heading and described by its content. A dialog
// (opened from the keyboard) lies over the trigger's window, inside it, and
// takes the keys: screen readers hear a dialog named by its heading, the
// keyboard is on its first row (the content's widgets marked "youCardRow",
// a list of rows for screen readers), Up, Down, Home, End and Tab move
// through the rows, each outlined, and Tab never leaves it; Escape asks for
// the card to close.
class YouEvidencePreviewCard : public QWidget {
  Q_OBJECT

 public:
  enum class Kind { preview, dialog };

  static constexpr int kWidth = 360;
  static constexpr int kMaxHeight = 480;
  static constexpr int kArrow = 8;

  YouEvidencePreviewCard(LiveTheme& theme, const QString& title, QWidget* content, Kind kind = Kind::preview);

  // Places the card at the trigger's bottom (or top) edge and shows it.
  void showFor(const QWidget* trigger);
  QScrollArea* scrollArea() const { return scroll_; }
  bool arrowOnTop() const { return arrowOnTop_; }
  Kind kind() const { return kind_; }
  // The rows the keyboard moves through, in reading order.
  const QList<QWidget*>& rows() const { return rows_; }
  QString spokenContent() const;

 Q_SIGNALS:
  void hoverChanged(bool hovered);
  // Escape, or the card closed: it should go.
  void dismissRequested();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  bool focusNextPrevChild(bool next) override;

 private:
  int cardHeight() const;
  void applyShape();
  void focusRow(int index);
  QWidget* focusedRow() const;

  LiveTheme& theme_;
  Kind kind_;
  QScrollArea* scroll_;
  QWidget* body_;
  QList<QWidget*> rows_;
  bool arrowOnTop_ = true;
  int arrowX_ = kWidth / 2;
};

// The receipt icon at the end of a claim that opens the claim's evidence:
// pointing at it, focusing it (Tab) or clicking it shows the card at once
// as a preview; a click pins it; Space or Return pins it as a dialog that
// the keyboard enters; leaving closes it after the grace period; a press
// outside the card, Escape or the window losing activation dismisses it.
// Focus leaves a dialog once, straight back to the trigger. `onPresent`
// runs once per hidden-to-shown change.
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
  // Opens the card as a dialog the keyboard enters, or turns the preview
  // shown into one.
  void enterCard();
  void openCard();
  void closeCard();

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
  bool entering_ = false;  // a card made now is a dialog
};

}  // namespace orlune
