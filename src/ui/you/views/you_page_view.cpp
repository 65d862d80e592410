#include "ui/you/views/you_page_view.h"

#include <QHideEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QShowEvent>
#include <QVBoxLayout>

#include "stores/you_store.h"
#include "ui/components/views/theme_button.h"
#include "ui/you/views/you_content_view.h"
#include "ui/you/views/you_qt_text.h"
#include "ui/you/views/you_text_block.h"
#include "ui/you/you_page_texts.h"

namespace orlune {

namespace {

constexpr int kStateMinimumHeight = 360;

enum class StateKind { loading, ready, failure };
StateKind kindOf(const YouLoadState& state) {
  if (state.isLoading()) return StateKind::loading;
  return state.ready() != nullptr ? StateKind::ready : StateKind::failure;
}

}  // namespace

YouPageView::YouPageView(LiveTheme& theme, const Localizer& localizer, YouPageStore& store, QWidget* parent,
                         ItemIconSource* icons)
    : QWidget(parent), theme_(theme), localizer_(localizer), store_(store), icons_(icons), session_(store) {
  setObjectName(QStringLiteral("youPage"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  scroll_ = new QScrollArea(this);
  scroll_->setObjectName(QStringLiteral("youPageScroll"));
  scroll_->setFrameShape(QFrame::NoFrame);
  // No Tab stop of its own: the keyboard goes to the controls it holds.
  scroll_->setFocusPolicy(Qt::NoFocus);
  scroll_->setWidgetResizable(true);
  scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  // The arrow and page keys scroll the page once it has focus.
  scroll_->setFocusPolicy(Qt::StrongFocus);
  scroll_->setAccessibleName(QStringLiteral("You"));
  holder_ = new QWidget;
  auto* holderLayout = new QVBoxLayout(holder_);
  holderLayout->setContentsMargins(0, 0, 0, 0);
  holderLayout->setSpacing(0);
  holderLayout->addStretch(1);
  scroll_->setWidget(holder_);
  layout->addWidget(scroll_);
  applyBackground();
  connect(&theme_, &LiveTheme::changed, this, [this] { applyBackground(); });
}

YouPageView* YouPageView::forStore(LiveTheme& theme, const Localizer& localizer, YouStore& store,
                                   QWidget* parent, ItemIconSource* icons) {
  auto adapter = std::make_unique<YouStorePageStore>(store);
  auto* view = new YouPageView(theme, localizer, *adapter, parent, icons);
  view->ownedStore_ = std::move(adapter);
  const auto id = store.addObserver([view](YouStore::Field field) {
    if (field == YouStore::Field::loadState) view->storeChanged();
  });
  view->unsubscribe_ = [&store, id] { store.removeObserver(id); };
  return view;
}

YouPageView::~YouPageView() {
  if (unsubscribe_) unsubscribe_();
  session_.disappear();
}

void YouPageView::storeChanged() {
  session_.storeChanged();
  refresh();
}

void YouPageView::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Restoring a minimised window is no new visit.
  if (event->spontaneous()) return;
  session_.appear();
  refresh();
}

void YouPageView::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  if (event->spontaneous()) return;
  session_.disappear();
}

void YouPageView::applyBackground() {
  QPalette palette = scroll_->viewport()->palette();
  palette.setColor(QPalette::Window, theme_.color(ColorRef{ThemeColor::contentFill, 1.0}));
  scroll_->viewport()->setPalette(palette);
  scroll_->viewport()->setAutoFillBackground(true);
  holder_->setAutoFillBackground(false);
}

void YouPageView::refresh() {
  const std::shared_ptr<const YouLoadState>& state = session_.shownState();
  const YouLoadState& shown = *state;
  if (displayed_ != nullptr && (displayed_ == state || *displayed_ == shown)) return;
  const bool sameKind = displayed_ != nullptr && kindOf(*displayed_) == kindOf(shown);
  displayed_ = state;
  if (sameKind && kindOf(shown) != StateKind::ready) return;
  auto* layout = static_cast<QVBoxLayout*>(holder_->layout());
  QWidget* next = nullptr;
  content_ = nullptr;
  retry_ = nullptr;
  switch (kindOf(shown)) {
    case StateKind::ready:
      next = content_ = new YouContentView(
          theme_, localizer_, *displayed_->ready(),
          YouContentServices{
              [store = &store_](const YouEngagementEvent& event) { store->recordEngagement(event); }, icons_},
          holder_);
      break;
    case StateKind::loading:
      next = makeLoading();
      break;
    case StateKind::failure:
      next = makeFailure();
      break;
  }
  if (state_ != nullptr) {
    layout->removeWidget(state_);
    state_->hide();
    state_->deleteLater();
  }
  state_ = next;
  layout->insertWidget(0, state_);
  state_->show();
}

QWidget* YouPageView::makeLoading() {
  auto* view = new QWidget(holder_);
  view->setObjectName(QStringLiteral("youLoading"));
  view->setMinimumHeight(kStateMinimumHeight);
  auto* layout = new QVBoxLayout(view);
  layout->setAlignment(Qt::AlignCenter);
  layout->setSpacing(8);
  const QString text = youQt(localizer_.text(you_texts::loading));
  auto* progress = new QProgressBar(view);
  progress->setRange(0, 0);
  progress->setTextVisible(false);
  progress->setFixedWidth(160);
  progress->setAccessibleName(text);
  layout->addWidget(progress, 0, Qt::AlignHCenter);
  auto* label = new YouTextBlock(theme_, typography::body, TextRole::secondary, view);
  label->setText(text);
  label->setDecorative(true);  // the indicator speaks it
  layout->addWidget(label, 0, Qt::AlignHCenter);
  return view;
}

QWidget* YouPageView::makeFailure() {
  auto* view = new QWidget(holder_);
  view->setObjectName(QStringLiteral("youFailure"));
  view->setMinimumHeight(kStateMinimumHeight);
  auto* layout = new QVBoxLayout(view);
  layout->setAlignment(Qt::AlignCenter);
  layout->setSpacing(10);
  auto* icon = new QLabel(view);
  const QColor muted = theme_.color(textRoleColor(TextRole::secondary, theme_.desktop().increasedContrast));
  icon->setPixmap(theme_.qt().icon(IconGlyph::triangleAlert, muted, 32, devicePixelRatioF()));
  icon->setAccessibleName(QString());
  layout->addWidget(icon, 0, Qt::AlignHCenter);
  auto* title = new YouTextBlock(theme_, typography::headline, TextRole::primary, view);
  title->setText(youQt(localizer_.text(you_texts::failureTitle)));
  title->setHeading(true);
  layout->addWidget(title, 0, Qt::AlignHCenter);
  auto* description = new YouTextBlock(theme_, typography::body, TextRole::secondary, view);
  description->setText(youQt(localizer_.text(you_texts::failureDescription)));
  layout->addWidget(description, 0, Qt::AlignHCenter);
  retry_ =
      new ThemeButton(theme_, youQt(localizer_.text(you_texts::retry)), ThemeButton::Style::bordered, view);
  retry_->setMinimumHeight(28);
  connect(retry_, &QPushButton::clicked, this, [this] {
    session_.retry();
    refresh();
  });
  layout->addWidget(retry_, 0, Qt::AlignHCenter);
  return view;
}

}  // namespace orlune
