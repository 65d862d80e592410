#include "ui/history/day/views/history_thread_accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPointer>
#include <QWidget>
#include <map>
#include <optional>
#include <vector>

#include "ui/history/day/views/history_card_painting.h"
#include "ui/history/day/views/history_card_row_view.h"

namespace orlune {

namespace {

// One focused-time icon of a card: no widget of its own, named
// "<name> contributor" and placed over its square.
class HistoryContributorAccessible final : public QAccessibleInterface {
 public:
  HistoryContributorAccessible(HistoryCardRowView* card, int index) : card_(card), index_(index) {}

  bool isValid() const override { return icon().has_value(); }
  QObject* object() const override { return nullptr; }
  QWindow* window() const override {
    return card_ != nullptr && card_->window() != nullptr ? card_->window()->windowHandle() : nullptr;
  }
  QAccessibleInterface* focusChild() const override { return nullptr; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  QAccessibleInterface* parent() const override {
    return QAccessible::queryAccessibleInterface(card_.data());
  }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QString text(QAccessible::Text t) const override {
    if (t != QAccessible::Name) return {};
    const auto found = icon();
    return found ? historyContributorAccessibleName(found->contribution) : QString();
  }
  void setText(QAccessible::Text, const QString&) override {}
  QRect rect() const override {
    const auto found = icon();
    if (!found) return {};
    const QRect local = found->square.toAlignedRect();
    return QRect(card_->mapToGlobal(local.topLeft()), local.size());
  }
  QAccessible::Role role() const override { return QAccessible::Graphic; }
  QAccessible::State state() const override {
    QAccessible::State state;
    state.readOnly = true;
    if (!isValid()) {
      state.invalid = true;
      return state;
    }
    state.invisible = !card_->isVisible();
    return state;
  }

  HistoryCardRowView* card() const { return card_.data(); }
  int index() const { return index_; }

 private:
  std::optional<HistoryFocusedTimeHit> icon() const {
    if (card_ == nullptr) return std::nullopt;
    std::vector<HistoryFocusedTimeHit> icons = card_->contributionIcons();
    if (index_ < 0 || index_ >= static_cast<int>(icons.size())) return std::nullopt;
    return std::move(icons[static_cast<std::size_t>(index_)]);
  }

  QPointer<HistoryCardRowView> card_;
  int index_;
};

// A card row: a button whose press opens the card, its focused-time icons
// its children after any widget of its own.
class HistoryCardRowAccessible : public QAccessibleWidget {
 public:
  explicit HistoryCardRowAccessible(HistoryCardRowView* card)
      : QAccessibleWidget(card, QAccessible::Button) {}
  ~HistoryCardRowAccessible() override {
    for (const auto& [index, id] : iconIds_) QAccessible::deleteAccessibleInterface(id);
  }

  QStringList actionNames() const override {
    return QStringList{pressAction()} + QAccessibleWidget::actionNames();
  }
  void doAction(const QString& action) override {
    if (action == pressAction()) {
      card()->open();
      return;
    }
    QAccessibleWidget::doAction(action);
  }

  int childCount() const override {
    return QAccessibleWidget::childCount() + static_cast<int>(card()->contributionIcons().size());
  }
  QAccessibleInterface* child(int index) const override {
    const int widgets = QAccessibleWidget::childCount();
    if (index < widgets) return QAccessibleWidget::child(index);
    const int icon = index - widgets;
    if (icon >= static_cast<int>(card()->contributionIcons().size())) return nullptr;
    if (const auto found = iconIds_.find(icon); found != iconIds_.end())
      return QAccessible::accessibleInterface(found->second);
    auto* contributor = new HistoryContributorAccessible(card(), icon);
    iconIds_[icon] = QAccessible::registerAccessibleInterface(contributor);
    return contributor;
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    if (const auto* icon = dynamic_cast<const HistoryContributorAccessible*>(child)) {
      return icon->card() == card() && icon->isValid() ? QAccessibleWidget::childCount() + icon->index() : -1;
    }
    return QAccessibleWidget::indexOfChild(child);
  }
  QAccessibleInterface* childAt(int x, int y) const override {
    const QPoint local = card()->mapFromGlobal(QPoint(x, y));
    const std::vector<HistoryFocusedTimeHit> icons = card()->contributionIcons();
    for (std::size_t i = 0; i < icons.size(); ++i) {
      if (icons[i].square.contains(local))
        return child(QAccessibleWidget::childCount() + static_cast<int>(i));
    }
    return QAccessibleWidget::childAt(x, y);
  }

 private:
  HistoryCardRowView* card() const { return static_cast<HistoryCardRowView*>(widget()); }
  mutable std::map<int, QAccessible::Id> iconIds_;
};

QAccessibleInterface* historyThreadAccessibleFactory(const QString& key, QObject* object) {
  auto* widget = qobject_cast<QWidget*>(object);
  if (widget == nullptr) return nullptr;
  if (key == QLatin1String("orlune::HistoryThreadAnnotationView") ||
      key == QLatin1String("orlune::HistoryLiveRecordingIndicatorView") ||
      key == QLatin1String("orlune::HistoryStretchTailView")) {
    return new QAccessibleWidget(widget, QAccessible::StaticText);
  }
  if (key == QLatin1String("orlune::HistoryCardRowView"))
    return new HistoryCardRowAccessible(static_cast<HistoryCardRowView*>(widget));
  if (key == QLatin1String("orlune::HistoryMeetingCardView"))
    return new QAccessibleWidget(widget, QAccessible::Grouping);
  if (key == QLatin1String("orlune::HistoryEndpointCardView"))
    return new QAccessibleWidget(widget, QAccessible::Graphic);
  return nullptr;
}

}  // namespace

void installHistoryThreadAccessibility() {
  static const bool installed = [] {
    QAccessible::installFactory(historyThreadAccessibleFactory);
    return true;
  }();
  (void)installed;
}

}  // namespace orlune
