#pragma once

#include <QWidget>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "base/localization.h"
#include "ui/plan/craft_review_panel_model.h"

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace orlune {

class CraftSymbolLabel;
class EmptyStateView;
class LiveTheme;

// The guided review: the suggestion under the cursor on its card, Agree and
// Skip (or the decision's badge), Previous and Next, a failed Finish's
// message and Finish. Its buttons stay the same widgets from one model to
// the next, so the keyboard focus stays where it was while the user walks
// the suggestions. Every button answers a press only.
class CraftReviewPanel : public QWidget {
  Q_OBJECT

 public:
  struct Actions {
    std::function<void(const CraftReviewGroupModel&, CraftProposalChoice)> choose;
    std::function<void(std::int64_t)> moveCursor;
    std::function<void()> finish;
  };

  CraftReviewPanel(LiveTheme& theme, const Localizer& localizer, Actions actions, QWidget* parent = nullptr);

  // Shows the panel; `screenReaderActive` tells whether a newly shown
  // failure message takes the screen reader's focus.
  void setModel(CraftReviewPanelModel model, bool screenReaderActive);
  const CraftReviewPanelModel& model() const { return model_; }

  QPushButton* agreeButton() const { return agree_; }
  QPushButton* skipButton() const { return skip_; }
  QPushButton* previousButton() const { return previous_; }
  QPushButton* nextButton() const { return next_; }
  QPushButton* finishButton() const { return finish_; }
  QLabel* failureLabel() const { return failure_; }
  CraftSymbolLabel* holdLabel() const { return hold_; }
  CraftSymbolLabel* validatingLabel() const { return validating_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void applyColours();
  void focusFailure();

  LiveTheme& theme_;
  Actions actions_;
  CraftReviewPanelModel model_;
  bool hasModel_ = false;

  QWidget* review_ = nullptr;  // everything but the empty state
  EmptyStateView* empty_ = nullptr;
  QVBoxLayout* root_ = nullptr;
  QLabel* heading_ = nullptr;
  QLabel* position_ = nullptr;
  QWidget* card_ = nullptr;
  QLabel* title_ = nullptr;
  QVBoxLayout* moves_ = nullptr;
  CraftSymbolLabel* hold_ = nullptr;
  QLabel* evidence_ = nullptr;
  QWidget* choiceRow_ = nullptr;
  QPushButton* agree_ = nullptr;
  QPushButton* skip_ = nullptr;
  QLabel* badge_ = nullptr;
  QPushButton* previous_ = nullptr;
  QPushButton* next_ = nullptr;
  QLabel* failure_ = nullptr;
  QPushButton* finish_ = nullptr;
  CraftSymbolLabel* validating_ = nullptr;
};

}  // namespace orlune
