#include "ui/shell/views/page_host.h"

#include <QLabel>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace orlune {

namespace {

QString pageHostRootName(const PageHostRootChoice& choice) {
  switch (choice.root) {
    case PageHostRoot::you:
      return QStringLiteral("You");
    case PageHostRoot::none:
      return QString();
    case PageHostRoot::thing:
      return QStringLiteral("Item");
    case PageHostRoot::workRoster:
      if (choice.workPage == WorkRosterPageKind::insights) return QStringLiteral("Insights");
      return choice.openAnchorKey ? QStringLiteral("Stream") : QStringLiteral("Streams");
    case PageHostRoot::craft:
      return QStringLiteral("Plan");
    case PageHostRoot::settings:
      return QStringLiteral("Settings");
  }
  return QString();
}

}  // namespace

PageHost::PageHost(Context context, std::map<PageHostRoot, RootBuilder> builders, QWidget* parent)
    : QWidget(parent),
      context_(std::move(context)),
      builders_(std::move(builders)),
      layout_(new QVBoxLayout(this)) {
  layout_->setContentsMargins(0, 0, 0, 0);
  layout_->setSpacing(0);
  selectionObserver_ = context_.selection.addObserver([this](HistorySelectionStore::Field field) {
    if (field == HistorySelectionStore::Field::current) follow();
    if (field == HistorySelectionStore::Field::thingReturnSelection) refreshBackTitle();
  });
  rosterObserver_ = context_.workRoster.addObserver([this](WorkRosterStore::Field field) {
    if (field == WorkRosterStore::Field::snapshot) refreshBackTitle();
  });
  follow();
}

PageHost::~PageHost() {
  context_.selection.removeObserver(selectionObserver_);
  context_.workRoster.removeObserver(rosterObserver_);
}

QString PageHost::backTitle() const {
  return QString::fromStdString(
      thingPageBackTitle(context_.selection.thingReturnSelection(), context_.workRoster.snapshot()));
}

void PageHost::openCalendarSettings() {
  orlune::openCalendarSettings(context_.selection, context_.rememberSettingsSection);
}

void PageHost::backFromThing() { context_.selection.setCurrent(context_.selection.thingReturnSelection()); }

void PageHost::follow() {
  const PageHostRootChoice choice = pageHostRoot(context_.selection.current());
  if (showing_ && choice == shown_) return;
  // The thing page reloads whenever its id changes; no other page follows
  // the item.
  if (choice.thingID) {
    context_.things.select(*choice.thingID);
  } else {
    context_.things.stopObserving();
  }
  // Only the Work pages follow the roster (they start it when shown), and
  // the thing page, whose back control names the stream.
  if (choice.root != PageHostRoot::workRoster && choice.root != PageHostRoot::thing)
    context_.workRoster.stopObserving();
  const bool sameRoot = showing_ && choice.root == shown_.root;
  if (sameRoot) {
    if (auto* follower = dynamic_cast<PageHostRootFollower*>(root_);
        follower && follower->followRootChoice(choice)) {
      shown_ = choice;
      return;
    }
  }
  shown_ = choice;
  showing_ = true;
  if (sameRoot && choice.root == PageHostRoot::thing && !builders_.count(PageHostRoot::thing)) {
    refreshBackTitle();
    return;
  }
  if (root_ != nullptr) {
    // The page on its way out leaves what the new page starts (its store's
    // reads) alone until it goes.
    if (auto* follower = dynamic_cast<PageHostRootFollower*>(root_)) follower->leaveRoot();
    layout_->removeWidget(root_);
    // It is hidden on the next turn and deleted, hidden, on the one after:
    // neither in the turn that builds and shows the next page.
    QTimer::singleShot(0, root_, [old = root_] {
      old->hide();
      old->deleteLater();
    });
    root_ = nullptr;
    back_ = nullptr;
  }
  root_ = buildRoot(choice);
  layout_->addWidget(root_);
  root_->show();
}

QWidget* PageHost::buildRoot(const PageHostRootChoice& choice) {
  if (const auto builder = builders_.find(choice.root); builder != builders_.end() && builder->second) {
    if (QWidget* built = builder->second(choice, context_)) {
      built->setParent(this);
      return built;
    }
  }
  if (choice.root == PageHostRoot::thing) return buildThingRoot();
  // A page that is not built yet: an empty page, named for screen readers.
  auto* empty = new QWidget(this);
  empty->setAccessibleName(pageHostRootName(choice));
  return empty;
}

QWidget* PageHost::buildThingRoot() {
  auto* page = new QWidget(this);
  page->setAccessibleName(pageHostRootName(shown_));
  auto* column = new QVBoxLayout(page);
  column->setContentsMargins(20, 32, 20, 16);
  back_ = new QToolButton(page);
  back_->setToolButtonStyle(Qt::ToolButtonTextOnly);
  back_->setAutoRaise(true);
  back_->setFocusPolicy(Qt::StrongFocus);
  connect(back_, &QToolButton::clicked, this, &PageHost::backFromThing);
  column->addWidget(back_, 0, Qt::AlignLeft | Qt::AlignTop);
  column->addStretch(1);
  refreshBackTitle();
  return page;
}

void PageHost::refreshBackTitle() {
  if (back_ == nullptr) return;
  QString title = backTitle();
  back_->setAccessibleName(title);
  // The stream's name is data: "&" must not turn into a shortcut.
  back_->setText(QStringLiteral("\u2039 ") + title.replace(QLatin1Char('&'), QStringLiteral("&&")));
}

}  // namespace orlune
