#include "ui/plan/views/craft_action_list.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <optional>

#include "ui/plan/craft_control_texts.h"
#include "ui/plan/views/craft_view_parts.h"
#include "ui/theme/theme_tokens.h"

namespace orlune {

namespace {

class CraftActionCard : public QWidget {
 public:
  CraftActionCard(LiveTheme& theme, QWidget* parent) : QWidget(parent), theme_(theme) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    craftPaintCard(painter, QRectF(rect()), theme_);
  }

 private:
  LiveTheme& theme_;
};

// The status dot: an 8 × 8 circle of the status colour.
class CraftStatusDot : public QWidget {
 public:
  CraftStatusDot(QColor color, QWidget* parent) : QWidget(parent), color_(color) { setFixedSize(8, 13); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color_);
    painter.drawEllipse(QRectF(0, 5, 8, 8));
  }

 private:
  QColor color_;
};

}  // namespace

CraftActionList::CraftActionList(LiveTheme& theme, const Localizer& localizer,
                                 std::function<void(std::int64_t)> retryWrite, QWidget* parent)
    : QWidget(parent), theme_(theme), localizer_(localizer), retryWrite_(std::move(retryWrite)) {
  auto* stack = new QVBoxLayout(this);
  stack->setContentsMargins(16, 16, 16, 16);
  stack->setSpacing(20);
  heading_ = craftLabel(theme_, typography::headline, this);
  summary_ = craftLabel(theme_, typography::body, this);
  card_ = new CraftActionCard(theme_, this);
  cardLayout_ = new QVBoxLayout(card_);
  cardLayout_->setContentsMargins(16, 0, 16, 0);
  cardLayout_->setSpacing(0);
  stack->addWidget(heading_);
  stack->addWidget(summary_);
  stack->addWidget(card_);
  stack->addStretch(1);
  connect(&theme_, &LiveTheme::changed, this, [this] {
    rebuildCard();
    applyColours();
    update();
  });
}

void CraftActionList::setModel(CraftActionListModel model) {
  if (model == model_ && !heading_->text().isEmpty()) return;
  model_ = std::move(model);
  heading_->setText(craftText(model_.heading));
  heading_->setAccessibleName(craftText(model_.heading));
  summary_->setText(craftText(model_.summary));
  summary_->setAccessibleName(craftText(model_.summary));
  rebuildCard();
  applyColours();
}

void CraftActionList::rebuildCard() {
  // The focused Try Again, if any, keeps its place across the rebuild.
  std::optional<std::size_t> focused;
  for (std::size_t i = 0; i < retryButtons_.size(); ++i) {
    if (retryButtons_[i]->hasFocus()) focused = i;
  }
  retryButtons_.clear();
  while (QLayoutItem* item = cardLayout_->takeAt(0)) {
    delete item->widget();
    delete item;
  }
  const QColor secondary =
      theme_.color(textRoleColor(TextRole::secondary, theme_.appearance().increasedContrast));
  for (std::size_t g = 0; g < model_.groups.size(); ++g) {
    auto* group = new QWidget(card_);
    auto* rows = new QVBoxLayout(group);
    rows->setContentsMargins(0, 16, 0, 16);
    rows->setSpacing(8);
    for (const auto& row : model_.groups[g].rows) {
      auto* line = new QWidget(group);
      auto* across = new QHBoxLayout(line);
      across->setContentsMargins(0, 0, 0, 0);
      across->setSpacing(8);
      const QColor color = craftStatusColor(theme_, row.status.color);
      across->addWidget(new CraftStatusDot(color, line), 0, Qt::AlignTop);
      auto* texts = new QVBoxLayout;
      texts->setSpacing(2);
      auto* title = craftLabel(theme_, typography::captionStrong, line);
      title->setText(craftText(row.title));
      craftSetLabelColor(
          title, theme_.color(textRoleColor(TextRole::primary, theme_.appearance().increasedContrast)));
      auto* detail = craftLabel(theme_, typography::caption, line);
      detail->setText(craftText(row.detail));
      craftSetLabelColor(detail, secondary);
      auto* status = craftLabel(theme_, typography::label, line);
      status->setText(craftText(row.status.text));
      craftSetLabelColor(status, color);
      texts->addWidget(title);
      texts->addWidget(detail);
      texts->addWidget(status);
      across->addLayout(texts, 1);
      line->setAccessibleName(craftText(row.title + ", " + row.detail + ", " + row.status.text));
      rows->addWidget(line);
      if (row.retryProposalID) {
        auto* retry =
            craftButton(theme_, craftControlText(craft_control_texts::kTryAgain, localizer_), group);
        const std::int64_t id = *row.retryProposalID;
        connect(retry, &QPushButton::clicked, this, [this, id] {
          if (retryWrite_) retryWrite_(id);
        });
        auto* indent = new QHBoxLayout;
        indent->setContentsMargins(20, 0, 0, 0);
        indent->addWidget(retry);
        indent->addStretch(1);
        rows->addLayout(indent);
        retryButtons_.push_back(retry);
      }
    }
    cardLayout_->addWidget(group);
    if (g + 1 < model_.groups.size()) {
      auto* divider = new QFrame(card_);
      divider->setFrameShape(QFrame::HLine);
      divider->setFixedHeight(1);
      QPalette palette = divider->palette();
      palette.setColor(QPalette::WindowText, theme_.color(theme::glassDivider));
      divider->setPalette(palette);
      cardLayout_->addWidget(divider);
    }
  }
  card_->setMinimumHeight(model_.groups.empty() ? 16 : 0);
  if (focused && !retryButtons_.empty())
    retryButtons_[std::min(*focused, retryButtons_.size() - 1)]->setFocus();
}

void CraftActionList::applyColours() {
  const bool increased = theme_.appearance().increasedContrast;
  craftSetLabelColor(heading_, theme_.color(textRoleColor(TextRole::primary, increased)));
  craftSetLabelColor(summary_, theme_.color(textRoleColor(TextRole::secondary, increased)));
}

void CraftActionList::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  QColor fill = theme_.color(theme::foreground);
  fill.setAlphaF(0.05);
  painter.fillRect(rect(), fill);
}

}  // namespace orlune
