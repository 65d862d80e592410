#pragma once

#include <QWidget>
#include <cstdint>
#include <functional>
#include <vector>

#include "base/localization.h"
#include "ui/plan/craft_action_list_model.h"

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace orlune {

class LiveTheme;

// After Finish: the heading, the summary of the hold writes and a card with
// every agreed suggestion's move and hold rows; a failed hold offers Try
// Again, which asks the host to retry that hold's write.
class CraftActionList : public QWidget {
  Q_OBJECT

 public:
  CraftActionList(LiveTheme& theme, const Localizer& localizer, std::function<void(std::int64_t)> retryWrite,
                  QWidget* parent = nullptr);

  void setModel(CraftActionListModel model);
  const CraftActionListModel& model() const { return model_; }
  // The Try Again buttons, in the list's order.
  const std::vector<QPushButton*>& retryButtons() const { return retryButtons_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void rebuildCard();
  void applyColours();

  LiveTheme& theme_;
  const Localizer& localizer_;
  std::function<void(std::int64_t)> retryWrite_;
  CraftActionListModel model_;
  QLabel* heading_ = nullptr;
  QLabel* summary_ = nullptr;
  QWidget* card_ = nullptr;
  QVBoxLayout* cardLayout_ = nullptr;
  std::vector<QPushButton*> retryButtons_;
};

}  // namespace orlune
