#include "ui/plan/views/craft_review_panel.h"

#include <QAccessible>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/components/views/empty_state_view.h"
#include "ui/plan/craft_control_texts.h"
#include "ui/plan/views/craft_view_parts.h"
#include "ui/theme/theme_tokens.h"

namespace orlune {

namespace {

// The suggestion's card, painted behind its children.
class CraftCard : public QWidget {
 public:
  CraftCard(LiveTheme& theme, QWidget* parent) : QWidget(parent), theme_(theme) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    craftPaintCard(painter, QRectF(rect()), theme_);
  }

 private:
  LiveTheme& theme_;
};

// A decision's badge: its text on a capsule of its colour at 10 %.
class CraftBadge : public QLabel {
 public:
  using QLabel::QLabel;
  void setCapsule(const QColor& color) {
    capsule_ = color;
    capsule_.setAlphaF(0.10);
    update();
  }

 protected:
  void paintEvent(QPaintEvent* event) override {
    {
      QPainter painter(this);
      painter.setRenderHint(QPainter::Antialiasing);
      painter.setPen(Qt::NoPen);
      painter.setBrush(capsule_);
      painter.drawRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
    }
    QLabel::paintEvent(event);
  }

 private:
  QColor capsule_;
};

}  // namespace

CraftReviewPanel::CraftReviewPanel(LiveTheme& theme, const Localizer& localizer, Actions actions,
                                   QWidget* parent)
    : QWidget(parent), theme_(theme), actions_(std::move(actions)) {
  root_ = new QVBoxLayout(this);
  root_->setContentsMargins(16, 16, 16, 16);
  root_->setSpacing(0);
  review_ = new QWidget(this);
  auto* stack = new QVBoxLayout(review_);
  stack->setContentsMargins(0, 0, 0, 0);
  stack->setSpacing(20);

  auto* header = new QVBoxLayout;
  header->setSpacing(4);
  heading_ = craftLabel(theme_, typography::label, review_);
  position_ = craftLabel(theme_, typography::caption, review_);
  header->addWidget(heading_);
  header->addWidget(position_);
  stack->addLayout(header);

  card_ = new CraftCard(theme_, review_);
  auto* card = new QVBoxLayout(card_);
  card->setContentsMargins(16, 16, 16, 16);
  card->setSpacing(16);
  title_ = craftLabel(theme_, typography::headline, card_);
  card->addWidget(title_);
  moves_ = new QVBoxLayout;
  moves_->setSpacing(0);
  card->addLayout(moves_);
  // A hold is a block of time to be added to Calendar.
  hold_ = new CraftSymbolLabel(theme_, typography::captionStrong, IconGlyph::calendarRange, card_);
  card->addWidget(hold_);
  evidence_ = craftLabel(theme_, typography::body, card_);
  card->addWidget(evidence_);
  choiceRow_ = new QWidget(card_);
  auto* choice = new QHBoxLayout(choiceRow_);
  choice->setContentsMargins(0, 0, 0, 0);
  choice->setSpacing(8);
  agree_ = craftButton(theme_, craftControlText(craft_control_texts::kAgree, localizer), choiceRow_);
  skip_ = craftButton(theme_, craftControlText(craft_control_texts::kSkip, localizer), choiceRow_);
  choice->addWidget(agree_);
  choice->addWidget(skip_);
  choice->addStretch(1);
  card->addWidget(choiceRow_);
  badge_ = new CraftBadge(card_);
  badge_->setTextFormat(Qt::PlainText);
  badge_->setFont(theme_.font(typography::captionStrong).font);
  badge_->setContentsMargins(8, 4, 8, 4);
  card->addWidget(badge_, 0, Qt::AlignLeft);
  stack->addWidget(card_);

  auto* navigation = new QHBoxLayout;
  previous_ = craftButton(theme_, craftControlText(craft_control_texts::kPrevious, localizer), review_);
  next_ = craftButton(theme_, craftControlText(craft_control_texts::kNext, localizer), review_);
  navigation->addWidget(previous_);
  navigation->addStretch(1);
  navigation->addWidget(next_);
  stack->addLayout(navigation);

  failure_ = craftLabel(theme_, typography::bodyStrong, review_);
  stack->addWidget(failure_);

  auto* finishRow = new QHBoxLayout;
  validating_ = new CraftSymbolLabel(theme_, typography::captionStrong, IconGlyph::clock, review_);
  finish_ = craftButton(theme_, craftControlText(craft_control_texts::kFinish, localizer), review_);
  finishRow->addWidget(validating_, 1);
  finishRow->addStretch(1);
  finishRow->addWidget(finish_);
  stack->addLayout(finishRow);
  stack->addStretch(1);
  root_->addWidget(review_);

  connect(agree_, &QPushButton::clicked, this, [this] {
    if (model_.group && actions_.choose) actions_.choose(*model_.group, CraftProposalChoice::agreed);
  });
  connect(skip_, &QPushButton::clicked, this, [this] {
    if (model_.group && actions_.choose) actions_.choose(*model_.group, CraftProposalChoice::skipped);
  });
  connect(previous_, &QPushButton::clicked, this, [this] {
    if (actions_.moveCursor) actions_.moveCursor(model_.previousIndex);
  });
  connect(next_, &QPushButton::clicked, this, [this] {
    if (actions_.moveCursor) actions_.moveCursor(model_.nextIndex);
  });
  connect(finish_, &QPushButton::clicked, this, [this] {
    if (actions_.finish) actions_.finish();
  });
  connect(&theme_, &LiveTheme::changed, this, [this] {
    applyColours();
    update();
  });
  setTabOrder(agree_, skip_);
  setTabOrder(skip_, previous_);
  setTabOrder(previous_, next_);
  setTabOrder(next_, finish_);
}

void CraftReviewPanel::setModel(CraftReviewPanelModel model, bool screenReaderActive) {
  const bool failureAppeared =
      hasModel_ && model.failureMessage && model.failureMessage != model_.failureMessage;
  model_ = std::move(model);
  hasModel_ = true;

  if (model_.empty) {
    review_->hide();
    if (empty_ == nullptr) {
      EmptyStateView::Content content;
      content.title = craftText(model_.empty->title);
      content.description = craftText(model_.empty->message);
      content.symbol = model_.empty->symbol;
      empty_ = new EmptyStateView(theme_, std::move(content), this);
      root_->addWidget(empty_);
    }
    empty_->show();
    applyColours();
    return;
  }
  if (empty_ != nullptr) empty_->hide();
  review_->show();

  heading_->setText(craftText(model_.heading));
  position_->setText(craftText(model_.position));
  const auto& group = *model_.group;
  title_->setText(craftText(group.title));
  title_->setAccessibleName(craftText(group.title));

  while (QLayoutItem* item = moves_->takeAt(0)) {
    delete item->widget();
    delete item;
  }
  for (const auto& move : model_.moves) {
    auto* row = new QWidget(card_);
    auto* column = new QVBoxLayout(row);
    column->setContentsMargins(0, 4, 0, 4);
    column->setSpacing(4);
    auto* title = craftLabel(theme_, typography::captionStrong, row);
    title->setText(QStringLiteral("\u2192 ") + craftText(move.title));
    auto* route = craftLabel(theme_, typography::caption, row);
    route->setText(craftText(move.routeText));
    craftSetLabelColor(route, theme_.color(textRoleColor(TextRole::secondary, false)));
    column->addWidget(title);
    column->addWidget(route);
    QString spoken = craftText(move.title) + QStringLiteral(", ") + craftText(move.routeText);
    if (move.status) {
      auto* status = craftLabel(theme_, typography::label, row);
      status->setText(craftText(move.status->text));
      craftSetLabelColor(status, craftStatusColor(theme_, move.status->color));
      column->addWidget(status);
      spoken += QStringLiteral(", ") + craftText(move.status->text);
    }
    row->setAccessibleName(spoken);
    moves_->addWidget(row);
  }
  hold_->setVisible(!group.holdText.empty());
  hold_->setText(craftText(group.holdText));
  hold_->setAccessibleName(craftText(group.holdText));
  evidence_->setText(group.evidenceText.empty() ? QStringLiteral(" ") : craftText(group.evidenceText));

  choiceRow_->setVisible(model_.offersChoice);
  badge_->setVisible(model_.badge.has_value());
  if (model_.badge) badge_->setText(craftText(model_.badge->text));

  previous_->setEnabled(model_.previousEnabled);
  next_->setEnabled(model_.nextEnabled);
  failure_->setVisible(model_.failureMessage.has_value());
  failure_->setText(model_.failureMessage ? craftText(*model_.failureMessage) : QString());
  const bool validating = model_.finish == CraftReviewPanelModel::FinishKind::validating;
  finish_->setVisible(!validating);
  finish_->setEnabled(model_.finishEnabled);
  validating_->setVisible(validating);
  validating_->setText(craftText(model_.validatingText));
  validating_->setAccessibleName(craftText(model_.validatingText));
  applyColours();
  if (failureAppeared && screenReaderActive) focusFailure();
}

void CraftReviewPanel::focusFailure() {
  // The message takes the focus so that the screen reader reads it at once.
  failure_->setFocusPolicy(Qt::StrongFocus);
  failure_->setAccessibleName(failure_->text());
  failure_->setFocus(Qt::OtherFocusReason);
  QAccessibleEvent event(failure_, QAccessible::Focus);
  QAccessible::updateAccessibility(&event);
}

void CraftReviewPanel::applyColours() {
  const bool increased = theme_.appearance().increasedContrast;
  const QColor primary = theme_.color(textRoleColor(TextRole::primary, increased));
  const QColor secondary = theme_.color(textRoleColor(TextRole::secondary, increased));
  craftSetLabelColor(heading_, theme_.color(textRoleColor(TextRole::tertiary, increased)));
  craftSetLabelColor(position_, secondary);
  craftSetLabelColor(title_, primary);
  craftSetLabelColor(hold_, primary);
  craftSetLabelColor(evidence_, secondary);
  craftSetLabelColor(failure_, theme_.color(theme::red));
  craftSetLabelColor(validating_, primary);
  validating_->setGlyphTint(theme_.color(theme::selectionFill));
  craftMakeProminent(agree_, theme_);
  craftMakeProminent(finish_, theme_);
  if (model_.badge) {
    const QColor color = craftStatusColor(theme_, model_.badge->color);
    craftSetLabelColor(badge_, color);
    static_cast<CraftBadge*>(badge_)->setCapsule(color);
  }
}

void CraftReviewPanel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  QColor fill = theme_.color(theme::foreground);
  fill.setAlphaF(0.05);
  painter.fillRect(rect(), fill);
}

}  // namespace orlune
