#include "ui/plan/views/craft_calendar_day_track.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QContextMenuEvent>
#include <QMenu>
#include <QPainter>
#include <vector>

#include "ui/plan/craft_day_track_layout.h"
#include "ui/plan/craft_week_canvas_layout.h"
#include "ui/plan/views/craft_block_labelling.h"
#include "ui/plan/views/craft_calendar_block_painter.h"
#include "ui/plan/views/craft_raster_bands.h"
#include "ui/theme/theme_tokens.h"
#include "ui/theme/views/live_theme.h"

namespace orlune {

namespace {

const std::set<std::int64_t>& craftTrackActive(const CraftDayTrackContent& content) {
  static const std::set<std::int64_t> none;
  return content.activeProposalIDs != nullptr ? *content.activeProposalIDs : none;
}

const std::map<std::int64_t, std::int64_t>& craftTrackMoves(const CraftDayTrackContent& content) {
  static const std::map<std::int64_t, std::int64_t> none;
  return content.moveNumbersByProposalID != nullptr ? *content.moveNumbersByProposalID : none;
}

std::vector<CraftTrackTile> craftTrackTilesOf(const CraftDayTrackContent& content, const QSize& size) {
  if (content.day == nullptr) return {};
  return craftDayTrackTiles(*content.day, content.timeline, size.width(), size.height(),
                            craftTrackActive(content), craftTrackMoves(content));
}

QRectF craftTrackRect(const RectF& rect) { return {rect.x, rect.y, rect.width, rect.height}; }

// A day column to a screen reader: one element named by the day's
// sentence, with the labelling actions of its blocks.
class CraftDayTrackAccessible final : public QAccessibleWidget {
 public:
  explicit CraftDayTrackAccessible(CraftCalendarDayTrack* track)
      : QAccessibleWidget(track, QAccessible::Section), track_(track) {}

  int childCount() const override { return 0; }
  QAccessibleInterface* child(int) const override { return nullptr; }

  QStringList actionNames() const override {
    const CraftDayTrackContent& content = track_->content();
    if (track_->labelling() == nullptr || content.day == nullptr) return {};
    return track_->labelling()->dayActionNames(*content.day);
  }
  void doAction(const QString& name) override {
    const CraftDayTrackContent& content = track_->content();
    if (track_->labelling() == nullptr || content.day == nullptr) return;
    track_->labelling()->runDayAction(*content.day, name);
  }
  QStringList keyBindingsForAction(const QString&) const override { return {}; }

 private:
  CraftCalendarDayTrack* track_;
};

// The week canvas to a screen reader: a group whose children stay reachable.
class CraftWeekCanvasAccessible final : public QAccessibleWidget {
 public:
  explicit CraftWeekCanvasAccessible(QWidget* canvas) : QAccessibleWidget(canvas, QAccessible::Grouping) {}
};

QAccessibleInterface* craftCanvasAccessibleFactory(const QString& className, QObject* object) {
  if (object == nullptr || !object->isWidgetType()) return nullptr;
  if (className == QLatin1String("orlune::CraftCalendarDayTrack")) {
    return new CraftDayTrackAccessible(static_cast<CraftCalendarDayTrack*>(object));
  }
  if (className == QLatin1String("orlune::CraftCanvasSpokenText")) {
    return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::StaticText);
  }
  if (className == QLatin1String("orlune::CraftWeekCanvas")) {
    return new CraftWeekCanvasAccessible(static_cast<QWidget*>(object));
  }
  return nullptr;
}

}  // namespace

void installCraftCanvasAccessibility() {
  static const bool installed = [] {
    QAccessible::installFactory(craftCanvasAccessibleFactory);
    return true;
  }();
  (void)installed;
}

CraftCalendarDayTrack::CraftCalendarDayTrack(LiveTheme& theme, const CraftCalendarBlockPainter& blocks,
                                             QWidget* parent)
    : QWidget(parent), theme_(theme), blocks_(blocks) {
  installCraftCanvasAccessibility();
  setFocusPolicy(Qt::TabFocus);
}

void CraftCalendarDayTrack::setContent(const CraftDayTrackContent& content, const QString& summary) {
  content_ = content;
  tilesLaidOut_ = false;
  pictureStale_ = true;
  if (accessibleName() != summary) {
    setAccessibleName(summary);
    QAccessibleEvent event(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&event);
  }
  update();
}

void CraftCalendarDayTrack::layOutTiles() const {
  if (tilesLaidOut_ && tilesSize_ == size() && (plans_.empty() || blocks_.isCurrent(plans_.front()))) return;
  tiles_ = craftTrackTilesOf(content_, size());
  plans_.clear();
  plans_.reserve(tiles_.size());
  for (const CraftTrackTile& tile : tiles_) {
    CraftBlockTileFlags flags;
    flags.moveNumber = tile.moveNumber;
    flags.isActiveProposal = tile.isActiveProposal;
    flags.usesCompactNumberedMarker = tile.usesCompactNumberedMarker;
    plans_.push_back(blocks_.plan(craftTrackRect(tile.frame), *tile.block, flags));
  }
  tilesSize_ = size();
  tilesLaidOut_ = true;
}

const CraftCanvasBlockModel* CraftCalendarDayTrack::blockAt(const QPointF& point) const {
  layOutTiles();
  for (auto tile = tiles_.rbegin(); tile != tiles_.rend(); ++tile) {
    if (craftTrackRect(tile->frame).contains(point)) return tile->block;
  }
  return nullptr;
}

void CraftCalendarDayTrack::resizeEvent(QResizeEvent*) {
  // Laid out with the width, not at the paint that follows.
  layOutTiles();
}

void CraftCalendarDayTrack::invalidatePicture() {
  pictureStale_ = true;
  update();
}

void CraftCalendarDayTrack::paintEvent(QPaintEvent*) {
  const ColorAppearance appearance = theme_.appearance();
  const qreal ratio = devicePixelRatioF();
  const QSize pixels = (QSizeF(size()) * ratio).toSize();
  if (pictureStale_ || picture_.isNull() || picture_.size() != pixels ||
      picture_.devicePixelRatio() != ratio || pictureAppearance_ != appearance.index()) {
    layOutTiles();
    if (picture_.size() != pixels) picture_ = QPixmap(pixels);
    picture_.setDevicePixelRatio(ratio);
    picture_.fill(Qt::transparent);
    pictureAppearance_ = appearance.index();
    pictureStale_ = false;
    QPainter painter(&picture_);
    const QRectF bounds(rect());
    if (content_.isHighlighted) {
      const QColor wash = theme_.color(theme::selectionFill2_5);
      craftFillRectInBands(painter, bounds, wash);
    }
    for (std::size_t i = 0; i < tiles_.size() && i < plans_.size(); ++i)
      blocks_.paint(painter, plans_[i], *tiles_[i].block, appearance);
    if (content_.showsLeadingDivider) {
      const QRectF divider(0, 0, CraftWeekCanvasLayout::kDivider, height());
      const QColor colour = theme_.color(theme::glassDivider);
      craftFillRectInBands(painter, divider, colour);
    }
  }
  QPainter painter(this);
  const QRectF bounds(rect());
  painter.drawPixmap(QPointF(0, 0), picture_);
  if (hasFocus()) {
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(QPen(theme_.color(theme::selectionFill), 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(bounds.adjusted(1, 1, -1, -1), 4, 4);
  }
}

void CraftCalendarDayTrack::contextMenuEvent(QContextMenuEvent* event) {
  if (labelling_ == nullptr) return;
  const CraftCanvasBlockModel* block = blockAt(event->pos());
  if (block == nullptr || !block->blockKey) return;
  QMenu menu(this);
  labelling_->fillBlockMenu(menu, *block->blockKey, *block);
  if (!menu.isEmpty()) menu.exec(event->globalPos());
}

}  // namespace orlune
