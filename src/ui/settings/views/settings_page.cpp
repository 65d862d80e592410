#include "ui/settings/views/settings_page.h"

#include <QPaintEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include "ui/components/views/surface_card.h"
#include "ui/components/views/surface_shadow_cache.h"
#include "ui/theme/theme_color.h"

namespace orlune {

namespace {

// The scrolled content: the section's page on the page background, with
// the shadows of its cards painted beneath them.
class SettingsPageContent : public QWidget {
 public:
  SettingsPageContent(LiveTheme& theme, QWidget* parent) : QWidget(parent), theme_(theme) {
    connect(&theme_, &LiveTheme::changed, this, qOverload<>(&QWidget::update));
  }

  // A card that grows, shrinks or moves leaves its old shadow behind unless
  // the background is painted again.
  void watchCards() {
    for (SurfaceCard* card : findChildren<SurfaceCard*>()) card->installEventFilter(this);
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::Resize:
      case QEvent::Move:
      case QEvent::Show:
      case QEvent::Hide:
        update();
        break;
      default:
        break;
    }
    return QWidget::eventFilter(watched, event);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.fillRect(rect(), theme_.color({ThemeColor::contentFill}));
    // The cards sit in the section's page, one level down.
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
      painter.save();
      painter.translate(child->pos());
      paintSurfaceCardShadows(painter, *child, theme_, shadows_);
      painter.restore();
    }
    paintSurfaceCardShadows(painter, *this, theme_, shadows_);
  }

 private:
  LiveTheme& theme_;
  SurfaceShadowCache shadows_;
};

}  // namespace

SettingsPage::SettingsPage(LiveTheme& theme, HistorySelectionStore& selection,
                           std::map<SettingsSection::Body, SectionBuilder> builders, QWidget* parent)
    : QWidget(parent),
      theme_(theme),
      selection_(selection),
      builders_(std::move(builders)),
      scroll_(new QScrollArea(this)) {
  setObjectName(QStringLiteral("settingsPage"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(scroll_);
  scroll_->setFrameShape(QFrame::NoFrame);
  // No Tab stop of its own: the keyboard goes to the controls it holds.
  scroll_->setFocusPolicy(Qt::NoFocus);
  scroll_->setWidgetResizable(true);
  scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto applyTheme = [this] {
    QPalette palette = theme_.palette();
    scroll_->setPalette(palette);
    scroll_->viewport()->setPalette(palette);
  };
  applyTheme();
  connect(&theme_, &LiveTheme::changed, this, applyTheme);
  showSection(selection_.settingsSection().body);
  observer_ = selection_.addObserver([this](HistorySelectionStore::Field field) {
    if (field == HistorySelectionStore::Field::settingsSection)
      showSection(selection_.settingsSection().body);
  });
}

SettingsPage::~SettingsPage() { selection_.removeObserver(observer_); }

void SettingsPage::showSection(SettingsSection::Body body) {
  if (page_ != nullptr && body == shown_) return;
  shown_ = body;
  auto* content = new SettingsPageContent(theme_, nullptr);
  content->setObjectName(QStringLiteral("settingsSection_") + QString::fromUtf8(rawValue(body).data()));
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(kInsetX, kInsetTop, kInsetX, kInsetBottom);
  column->setSpacing(0);
  page_ = nullptr;
  if (const auto builder = builders_.find(body); builder != builders_.end() && builder->second) {
    page_ = builder->second(content);
  }
  if (page_ != nullptr) column->addWidget(page_);
  column->addStretch(1);
  content->watchCards();
  // The old page goes with its scroll position: the new one starts at the
  // top.
  delete scroll_->takeWidget();
  scroll_->setWidget(content);
  scroll_->verticalScrollBar()->setValue(0);
}

}  // namespace orlune
