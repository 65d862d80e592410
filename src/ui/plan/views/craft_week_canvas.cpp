#include "ui/plan/views/craft_week_canvas.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

#include "ui/components/views/qt_paths.h"
#include "ui/plan/craft_hour_marks.h"
#include "ui/plan/craft_voice_over.h"
#include "ui/plan/views/craft_calendar_block_painter.h"
#include "ui/plan/views/craft_calendar_day_track.h"
#include "ui/plan/views/craft_canvas_spoken_text.h"
#include "ui/plan/views/craft_raster_bands.h"
#include "ui/theme/theme_tokens.h"
#include "ui/theme/typography.h"
#include "ui/theme/views/live_theme.h"
#include "ui/theme/views/qt_theme.h"

namespace orlune {

namespace {

QRectF craftCanvasRect(const RectF& rect) { return {rect.x, rect.y, rect.width, rect.height}; }

QString craftCanvasText(const std::string& text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

bool craftIsHighlighted(const CraftWeekCanvasContent& content, const CraftCanvasDayModel& day) {
  return content.highlightedDay && *content.highlightedDay == day.day;
}

// An all-day item's tile: as wide as the column less its padding, its title
// free to wrap.
CraftBlockTileFlags craftAllDayFlags(const CraftWeekCanvasContent& content,
                                     const CraftCanvasBlockModel& block) {
  CraftBlockTileFlags flags;
  flags.moveNumber = craftMoveNumberOf(block, content.moveNumbersByProposalID);
  flags.isActiveProposal = craftIsActiveProposal(block, content.activeProposalIDs);
  flags.wrapsFreely = true;
  return flags;
}

// Where a day's heading puts its weekday and its day number's disc.
struct CraftHeaderBoxes {
  QRectF weekday;
  QRectF disc;
};

CraftHeaderBoxes craftHeaderBoxes(const QRectF& cell, double weekdayLineHeight) {
  constexpr double circle = 24;
  constexpr double spacing = 2;
  const double stack = weekdayLineHeight + spacing + circle;
  const double top = cell.center().y() - stack / 2;
  return {QRectF(cell.left(), top, cell.width(), weekdayLineHeight),
          QRectF(cell.center().x() - circle / 2, top + weekdayLineHeight + spacing, circle, circle)};
}

// An hour label's box on the rail: as wide as its text, centred on the
// label's centre.
QRectF craftHourLabelBox(const QRectF& rail, const CraftHourMark& mark, const ThemeFont& font,
                         const QString& text) {
  const double textWidth = QFontMetricsF(font.font).horizontalAdvance(text);
  return {rail.left() + CraftHourMark::kLabelCentreX - textWidth / 2,
          rail.top() + mark.labelCentreY - font.naturalLineHeight / 2, textWidth, font.naturalLineHeight};
}

}  // namespace

CraftWeekCanvasContent CraftWeekCanvasContent::of(const CraftContentModel& model) {
  CraftWeekCanvasContent content;
  content.days = model.days;
  content.highlightedDay = model.currentReviewDay();
  content.activeProposalIDs = model.activeProposalIDs();
  content.moveNumbersByProposalID = model.moveNumbersByProposalID();
  return content;
}

CraftWeekCanvas::CraftWeekCanvas(LiveTheme& theme, const Localizer& localizer, QWidget* parent)
    : QWidget(parent),
      theme_(theme),
      localizer_(localizer),
      blocks_(std::make_unique<CraftCalendarBlockPainter>(theme, localizer)) {
  installCraftCanvasAccessibility();
  setAccessibleName(craftCanvasText(
      localizer_.text({"Monday through Friday schedule", "Monday through Friday schedule", ""})));
  QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
  connect(&theme_, &LiveTheme::changed, this, [this] {
    placeTracks();
    invalidatePictures();
  });
}

CraftWeekCanvas::~CraftWeekCanvas() = default;

void CraftWeekCanvas::setContent(CraftWeekCanvasContent content) {
  if (content == content_ && tracks_.size() == content_.days.size()) return;
  content_ = std::move(content);
  timeline_ = CraftWeekTimeline::make(content_.days);
  allDayRows_ = craftAllDayRowCount(content_.days);
  rebuildTracks();
  placeTracks();
  // Shown tracks whose size stayed lay out their new tiles here, with the
  // data; the others do when resized or shown.
  if (isVisible()) {
    for (CraftCalendarDayTrack* track : tracks_) track->layOutTiles();
  }
  update();
}

void CraftWeekCanvas::invalidatePictures() {
  for (CraftCalendarDayTrack* track : tracks_) track->invalidatePicture();
  update();
}

void CraftWeekCanvas::setLabelling(CraftBlockLabelling* labelling) {
  labelling_ = labelling;
  for (CraftCalendarDayTrack* track : tracks_) track->setLabelling(labelling);
}

void CraftWeekCanvas::rebuildTracks() {
  for (QWidget* text : spokenTexts_) delete text;
  spokenTexts_.clear();
  for (const CraftCanvasDayModel& day : content_.days) {
    spokenTexts_.push_back(
        new CraftCanvasSpokenText(craftCanvasText(craftDayHeaderWeekday(day.weekday)), this));
    spokenTexts_.push_back(new CraftCanvasSpokenText(craftCanvasText(craftDayHeaderNumber(day.date)), this));
  }
  if (allDayRows_ > 0) {
    spokenTexts_.push_back(
        new CraftCanvasSpokenText(craftCanvasText(localizer_.text({"ALL DAY", "ALL DAY", ""})), this));
  }
  for (QWidget* text : spokenTexts_) text->show();
  while (tracks_.size() > content_.days.size()) {
    delete tracks_.back();
    tracks_.pop_back();
  }
  while (tracks_.size() < content_.days.size()) {
    auto* track = new CraftCalendarDayTrack(theme_, *blocks_, this);
    track->setLabelling(labelling_);
    track->show();
    tracks_.push_back(track);
  }
  for (std::size_t i = 0; i < tracks_.size(); ++i) {
    const CraftCanvasDayModel& day = content_.days[i];
    CraftDayTrackContent trackContent;
    trackContent.day = &day;
    trackContent.timeline = timeline_;
    trackContent.isHighlighted = craftIsHighlighted(content_, day);
    trackContent.activeProposalIDs = &content_.activeProposalIDs;
    trackContent.moveNumbersByProposalID = &content_.moveNumbersByProposalID;
    trackContent.showsLeadingDivider = i > 0;
    tracks_[i]->setContent(trackContent, craftCanvasText(craftVoiceOverDaySummary(day, localizer_)));
    // The tracks come after the texts, in the order of the days.
    tracks_[i]->raise();
  }
}

CraftWeekCanvasLayout CraftWeekCanvas::layoutFor(double width) const {
  double allDayHeight = 0;
  if (allDayRows_ > 0 && !content_.days.empty()) {
    const double columns =
        std::max(width - 2 * CraftWeekCanvasLayout::kPadding - CraftWeekCanvasLayout::kGutter, 0.0);
    const double itemWidth = std::max(
        columns / static_cast<double>(content_.days.size()) - 2 * CraftWeekCanvasLayout::kAllDayPaddingX,
        1.0);
    for (const CraftCanvasDayModel& day : content_.days) {
      std::vector<double> heights;
      for (const CraftCanvasBlockModel& block : day.blocks) {
        if (block.isAllDay)
          heights.push_back(blocks_->naturalHeight(block, craftAllDayFlags(content_, block), itemWidth));
      }
      allDayHeight = std::max(allDayHeight, craftAllDayColumnHeight(heights));
    }
  }
  return CraftWeekCanvasLayout::make(content_.days.size(), width, allDayRows_, allDayHeight,
                                     timeline_.timedHeight(CraftWeekTimeline::kWeekTimedMinimum));
}

int CraftWeekCanvas::heightForWidth(int width) const {
  if (width == layoutWidth_) return static_cast<int>(std::ceil(layout_.height()));
  return static_cast<int>(std::ceil(layoutFor(width).height()));
}

QSize CraftWeekCanvas::sizeHint() const { return {960, heightForWidth(960)}; }

QSize CraftWeekCanvas::minimumSizeHint() const { return {0, 0}; }

void CraftWeekCanvas::resizeEvent(QResizeEvent*) { placeTracks(); }

void CraftWeekCanvas::showEvent(QShowEvent*) {
  // Shown after a resize while hidden: the card's texts and all-day tiles
  // are laid out here, as the tracks lay out theirs when resized, not at
  // the first paint.
  if (layoutWidth_ != width()) placeTracks();
  if (!allDayLaidOut_) layOutAllDay(layout_);
  if (!cardTextsLaidOut_) layOutCardTexts(layout_);
}

void CraftWeekCanvas::placeTracks() {
  layout_ = layoutFor(width());
  layoutWidth_ = width();
  allDayLaidOut_ = false;
  cardTextsLaidOut_ = false;
  if (isVisible()) {
    layOutAllDay(layout_);
    layOutCardTexts(layout_);
  }
  const CraftWeekCanvasLayout& layout = layout_;
  for (std::size_t i = 0; i < tracks_.size() && i < layout.tracks.size(); ++i) {
    // Tracks start and end on whole pixels; the shared edges keep the
    // columns flush.
    const RectF& r = layout.tracks[i];
    const int left = static_cast<int>(std::lround(r.x));
    const int right = static_cast<int>(std::lround(r.x + r.width));
    const int top = static_cast<int>(std::lround(r.y));
    tracks_[i]->setGeometry(left, top, std::max(right - left, 0), static_cast<int>(std::lround(r.height)));
  }
  auto whole = [](double value) { return static_cast<int>(std::lround(value)); };
  std::size_t text = 0;
  for (std::size_t i = 0; i < layout.headerCells.size() && text + 1 < spokenTexts_.size(); ++i, text += 2) {
    const RectF& cell = layout.headerCells[i];
    const int half = whole(cell.height / 2);
    spokenTexts_[text]->setGeometry(whole(cell.x), whole(cell.y), whole(cell.width), half);
    spokenTexts_[text + 1]->setGeometry(whole(cell.x), whole(cell.y) + half, whole(cell.width), half);
  }
  if (text < spokenTexts_.size()) {
    const RectF& label = layout.allDayLabel;
    spokenTexts_[text]->setGeometry(whole(label.x), whole(label.y), whole(label.width), whole(label.height));
  }
  // The height follows the width through heightForWidth; the layout that
  // holds the canvas asks again when the height changed.
  if (layoutHeight_ != layout.height()) {
    layoutHeight_ = layout.height();
    updateGeometry();
  }
}

void CraftWeekCanvas::paintEvent(QPaintEvent*) {
  if (layoutWidth_ != width()) placeTracks();
  // The card itself is cheap to paint (a fill, the headings, the hour
  // lines); only the tracks keep pictures of their tiles.
  if (!cardTextsLaidOut_) layOutCardTexts(layout_);
  QPainter painter(this);
  paintCard(painter, layout_);
}

void CraftWeekCanvas::paintCard(QPainter& painter, const CraftWeekCanvasLayout& layout) {
  painter.setRenderHint(QPainter::Antialiasing, true);
  const QRectF card = craftCanvasRect(layout.card);
  const double radius = CraftWeekCanvasLayout::kCornerRadius;
  const QBrush fill(theme_.color(theme::glassCardFill));
  craftPaintRoundedInBands(
      painter, card, radius, std::nullopt,
      [&](const QRectF& shape, const OutlineCut& cut) {
        painter.fillPath(continuousRoundedRectPath(shape, radius, cut), fill);
      },
      [&](const QRectF& rows) { craftFillRectInBands(painter, rows, fill); });
  // Everything inside lies within the padding, clear of the corners: no clip.
  const QColor divider = theme_.color(theme::glassDivider);
  paintHeader(painter, layout);
  painter.fillRect(craftCanvasRect(layout.headerDivider), divider);
  if (allDayRows_ > 0) {
    paintAllDay(painter, layout);
    painter.fillRect(craftCanvasRect(layout.allDayDivider), divider);
  }
  paintRailAndGrid(painter, layout);
  const double border = CraftWeekCanvasLayout::kBorderWidth;
  painter.setPen(QPen(theme_.color(theme::glassHairline), border));
  painter.setBrush(Qt::NoBrush);
  const QBrush hairline(theme_.color(theme::glassHairline));
  craftPaintRoundedInBands(
      painter, card, radius, std::nullopt,
      [&](const QRectF& shape, const OutlineCut& cut) {
        painter.drawPath(continuousRoundedRectPath(
            shape.adjusted(border / 2, border / 2, -border / 2, -border / 2), radius - border / 2, cut));
      },
      [&](const QRectF& rows) {
        // Along the straight sides the border is a strip of its width.
        craftFillRectInBands(painter, QRectF(rows.left(), rows.top(), border, rows.height()), hairline, 2);
        craftFillRectInBands(painter, QRectF(rows.right() - border, rows.top(), border, rows.height()),
                             hairline, 2);
      });
}

void CraftWeekCanvas::paintHeader(QPainter& painter, const CraftWeekCanvasLayout& layout) {
  const ThemeFont& small = theme_.font(typography::label);
  const ThemeFont& number = theme_.font(typography::captionStrong);
  const QColor tertiary =
      theme_.color(textRoleColor(TextRole::tertiary, theme_.appearance().increasedContrast));
  const QColor selection = theme_.color(theme::selectionFill);
  for (std::size_t i = 0; i < content_.days.size() && i < layout.headerCells.size(); ++i) {
    const CraftCanvasDayModel& day = content_.days[i];
    const QRectF cell = craftCanvasRect(layout.headerCells[i]);
    const bool highlighted = craftIsHighlighted(content_, day);
    if (highlighted) {
      const QColor wash = theme_.color(theme::selectionFill3_5);
      craftFillRectInBands(painter, cell, wash);
    }
    const CraftHeaderBoxes boxes = craftHeaderBoxes(cell, small.naturalLineHeight);
    painter.setFont(small.font);
    painter.setPen(tertiary);
    if (2 * i < headerLines_.size())
      paintCraftCentredTileLine(painter, headerLines_[2 * i], boxes.weekday, Qt::AlignCenter);
    if (highlighted) {
      painter.setPen(Qt::NoPen);
      painter.setBrush(selection);
      painter.drawEllipse(boxes.disc);
    }
    painter.setFont(number.font);
    painter.setPen(theme_.color(highlighted ? theme::selectionInk : theme::foreground));
    if (2 * i + 1 < headerLines_.size())
      paintCraftCentredTileLine(painter, headerLines_[2 * i + 1], boxes.disc, Qt::AlignCenter);
  }
}

void CraftWeekCanvas::layOutCardTexts(const CraftWeekCanvasLayout& layout) {
  headerLines_.clear();
  const ThemeFont& small = theme_.font(typography::label);
  const ThemeFont& number = theme_.font(typography::captionStrong);
  for (std::size_t i = 0; i < content_.days.size() && i < layout.headerCells.size(); ++i) {
    const CraftCanvasDayModel& day = content_.days[i];
    const CraftHeaderBoxes boxes =
        craftHeaderBoxes(craftCanvasRect(layout.headerCells[i]), small.naturalLineHeight);
    headerLines_.push_back(
        craftCentredTileLine(craftCanvasText(craftDayHeaderWeekday(day.weekday)), small.font, boxes.weekday));
    headerLines_.push_back(
        craftCentredTileLine(craftCanvasText(craftDayHeaderNumber(day.date)), number.font, boxes.disc));
  }
  // The all-day label shrinks to fit its gutter, down to 0.65 of its size.
  const QString label = craftCanvasText(localizer_.text({"ALL DAY", "ALL DAY", ""}));
  const QRectF labelRect = craftCanvasRect(layout.allDayLabel);
  allDayLabelFont_ = small.font;
  const double natural = QFontMetricsF(allDayLabelFont_).horizontalAdvance(label);
  if (natural > labelRect.width() && natural > 0) {
    const double factor = std::max(labelRect.width() / natural, 0.65);
    allDayLabelFont_.setPixelSize(
        std::max(1, static_cast<int>(std::floor(allDayLabelFont_.pixelSize() * factor))));
  }
  allDayLabel_ = craftCentredTileLine(label, allDayLabelFont_, labelRect);
  railLines_.clear();
  const QRectF region = craftCanvasRect(layout.timedRegion);
  const QRectF rail = craftCanvasRect(layout.rail);
  const ThemeFont& hours = theme_.font(typography::caption);
  for (const CraftHourMark& mark : craftHourMarks(timeline_, region.height())) {
    const QString text = craftCanvasText(mark.label);
    const QRectF box = craftHourLabelBox(rail, mark, hours, text);
    railLines_.emplace_back(craftCentredTileLine(text, hours.font, box, false), box);
  }
  cardTextsLaidOut_ = true;
}

void CraftWeekCanvas::paintAllDay(QPainter& painter, const CraftWeekCanvasLayout& layout) {
  const QColor tertiary =
      theme_.color(textRoleColor(TextRole::tertiary, theme_.appearance().increasedContrast));
  const QRectF labelRect = craftCanvasRect(layout.allDayLabel);
  painter.setFont(allDayLabelFont_);
  painter.setPen(tertiary);
  paintCraftCentredTileLine(painter, allDayLabel_, labelRect, Qt::AlignCenter);

  const ColorAppearance appearance = theme_.appearance();
  const QColor divider = theme_.color(theme::glassDivider);
  if (!allDayLaidOut_ || (!allDayTiles_.empty() && !blocks_->isCurrent(allDayTiles_.front().second)))
    layOutAllDay(layout);
  std::size_t tile = 0;
  for (std::size_t i = 0; i < content_.days.size() && i < layout.allDayCells.size(); ++i) {
    const CraftCanvasDayModel& day = content_.days[i];
    const QRectF cell = craftCanvasRect(layout.allDayCells[i]);
    if (craftIsHighlighted(content_, day)) {
      const QColor wash = theme_.color(theme::selectionFill2_5);
      craftFillRectInBands(painter, cell, wash);
    }
    for (const CraftCanvasBlockModel& block : day.blocks) {
      if (!block.isAllDay || tile >= allDayTiles_.size()) continue;
      blocks_->paint(painter, allDayTiles_[tile].second, *allDayTiles_[tile].first, appearance);
      ++tile;
    }
    if (i > 0) {
      const QRectF line(cell.left(), cell.top(), CraftWeekCanvasLayout::kDivider, cell.height());
      craftFillRectInBands(painter, line, divider);
    }
  }
}

void CraftWeekCanvas::layOutAllDay(const CraftWeekCanvasLayout& layout) {
  allDayTiles_.clear();
  for (std::size_t i = 0; i < content_.days.size() && i < layout.allDayCells.size(); ++i) {
    const QRectF cell = craftCanvasRect(layout.allDayCells[i]);
    const double itemWidth = std::max(cell.width() - 2 * CraftWeekCanvasLayout::kAllDayPaddingX, 1.0);
    double y = cell.top() + CraftWeekCanvasLayout::kAllDayPaddingY;
    for (const CraftCanvasBlockModel& block : content_.days[i].blocks) {
      if (!block.isAllDay) continue;
      const CraftBlockTileFlags flags = craftAllDayFlags(content_, block);
      const double height = std::max(blocks_->naturalHeight(block, flags, itemWidth),
                                     CraftWeekCanvasLayout::kAllDayItemMinimum);
      allDayTiles_.emplace_back(
          &block,
          blocks_->plan(QRectF(cell.left() + CraftWeekCanvasLayout::kAllDayPaddingX, y, itemWidth, height),
                        block, flags));
      y += height + CraftWeekCanvasLayout::kAllDayItemSpacing;
    }
  }
  allDayLaidOut_ = true;
}

void CraftWeekCanvas::paintRailAndGrid(QPainter& painter, const CraftWeekCanvasLayout& layout) {
  const QRectF region = craftCanvasRect(layout.timedRegion);
  const QRectF rail = craftCanvasRect(layout.rail);
  const QRectF grid(rail.right(), region.top(), region.right() - rail.right(), region.height());
  const ThemeFont& hours = theme_.font(typography::caption);
  const QColor tertiary =
      theme_.color(textRoleColor(TextRole::tertiary, theme_.appearance().increasedContrast));
  const QColor hairline = theme_.color(theme::hairline);
  painter.setFont(hours.font);
  painter.setPen(tertiary);
  const std::vector<CraftHourMark> marks = craftHourMarks(timeline_, region.height());
  for (std::size_t i = 0; i < marks.size(); ++i) {
    const CraftHourMark& mark = marks[i];
    painter.fillRect(
        QRectF(grid.left(), grid.top() + mark.lineY, grid.width(), CraftHourMark::kLineThickness), hairline);
    const QString text = craftCanvasText(mark.label);
    if (i < railLines_.size() && railLines_[i].first.text == text) {
      paintCraftCentredTileLine(painter, railLines_[i].first, railLines_[i].second,
                                Qt::AlignCenter | Qt::TextDontClip);
    } else {
      painter.drawText(craftHourLabelBox(rail, mark, hours, text), Qt::AlignCenter | Qt::TextDontClip, text);
    }
  }
  const QRectF railDivider(rail.right() - CraftWeekCanvasLayout::kDivider, rail.top(),
                           CraftWeekCanvasLayout::kDivider, rail.height());
  const QColor railColour = theme_.color(theme::glassDivider);
  craftFillRectInBands(painter, railDivider, railColour);
}

}  // namespace orlune
