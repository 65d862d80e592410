#include "ui/you/views/you_evidence_details_view.h"

#include <QAccessible>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <QTextDocument>
#include <cmath>

#include "ui/components/views/app_icon_view.h"
#include "ui/components/views/item_icon_source.h"
#include "ui/you/views/you_qt_text.h"
#include "ui/you/views/you_text_block.h"
#include "ui/you/you_claim_sentence.h"
#include "ui/you/you_loop_moves_geometry.h"

namespace orlune {

namespace G = YouLoopMovesGeometry;

namespace {

QVBoxLayout* stack(QWidget* owner, int spacing) {
  auto* layout = new QVBoxLayout(owner);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(spacing);
  return layout;
}

YouTextBlock* captionText(LiveTheme& theme, const std::string& text, TextRole role, QWidget* parent) {
  auto* block = new YouTextBlock(theme, typography::caption, role, parent);
  block->setText(youQt(text));
  return block;
}

QPointF qt(PointF p) { return {p.x, p.y}; }

// The arrows behind the icons, in the drawing's current size.
class YouLoopDrawing : public QWidget {
 public:
  YouLoopDrawing(LiveTheme& theme, const YouProfileLoopMovesCopy& moves, QWidget* parent)
      : QWidget(parent), theme_(theme), moves_(moves) {
    setFixedHeight(static_cast<int>(G::drawingHeight(static_cast<int>(moves.tools.size()))));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  }
  std::function<void()> onResize;

 protected:
  void resizeEvent(QResizeEvent* event) override {
    QWidget::resizeEvent(event);
    if (onResize) onResize();
  }
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor ink = theme_.color(ColorRef{ThemeColor::selectionFill, 1.0});
    const auto positions = G::positions(static_cast<int>(moves_.tools.size()), width(), height());
    for (const auto& arrow : G::arrows(moves_, positions)) {
      QPainterPath shaft(qt(arrow.start));
      shaft.quadTo(qt(arrow.control), qt(arrow.shaftEnd));
      QPen pen(ink, arrow.width, Qt::SolidLine, Qt::RoundCap, Qt::MiterJoin);
      pen.setMiterLimit(10);
      painter.strokePath(shaft, pen);
      QPainterPath head(qt(arrow.head[0]));
      head.lineTo(qt(arrow.head[1]));
      head.lineTo(qt(arrow.head[2]));
      head.closeSubpath();
      painter.fillPath(head, ink);
    }
  }

 private:
  LiveTheme& theme_;
  const YouProfileLoopMovesCopy& moves_;
};

}  // namespace

YouToolIconImages youToolIcons(ItemIconSource* source, const YouProfileToolIcon& tool) {
  YouToolIconImages images;
  if (source == nullptr) return images;
  if (tool.domain) images.favicon = source->siteIcon(*tool.domain);
  if (tool.bundleID) images.appIcon = source->applicationIcon(*tool.bundleID);
  return images;
}

YouLoopMovesView::YouLoopMovesView(LiveTheme& theme, YouProfileLoopMovesCopy moves, YouToolIcons icons,
                                   ItemIconSource* source, QWidget* parent)
    : QWidget(parent), moves_(std::move(moves)), icons_(std::move(icons)) {
  setObjectName(QStringLiteral("youLoopMoves"));
  setProperty("youAccessibleRole", static_cast<int>(QAccessible::Graphic));
  setProperty("youSpokenFigure", true);
  setAccessibleName(youQt(moves_.accessibilityLabel()));
  auto* layout = stack(this, 12);
  auto* title = captionText(theme, moves_.title, TextRole::primary, this);
  title->setDecorative(true);
  layout->addWidget(title);
  auto* drawing = new YouLoopDrawing(theme, moves_, this);
  drawing_ = drawing;
  const int tools = static_cast<int>(moves_.tools.size());
  const std::size_t placed = std::min(G::positions(tools, 1, 1).size(), moves_.icons.size());
  for (std::size_t i = 0; i < placed; ++i) {
    auto* icon = new AppIconView(theme, static_cast<int>(G::kIconSide), drawing);
    // Tooltips guess at rich text: an escaped name without a tag would show
    // its "&amp;" as written, so the name goes in as a paragraph.
    icon->setToolTip(Qt::convertFromPlainText(youQt(moves_.icons[i].name), Qt::WhiteSpaceNormal));
    icon->setAccessibleName(QString());
    iconViews_.push_back(icon);
  }
  drawing->onResize = [this] {
    const auto positions =
        G::positions(static_cast<int>(moves_.tools.size()), drawing_->width(), drawing_->height());
    for (std::size_t i = 0; i < iconViews_.size(); ++i) {
      const int half = static_cast<int>(G::kIconSide / 2);
      iconViews_[i]->setGeometry(static_cast<int>(std::round(positions[i].x)) - half,
                                 static_cast<int>(std::round(positions[i].y)) - half,
                                 static_cast<int>(G::kIconSide), static_cast<int>(G::kIconSide));
    }
  };
  layout->addWidget(drawing);
  auto* list = new QWidget(this);
  auto* listLayout = stack(list, 2);
  for (const auto& move : moves_.moves) {
    auto* text = captionText(theme, move.text, TextRole::secondary, list);
    text->setDecorative(true);
    listLayout->addWidget(text);
  }
  layout->addWidget(list);
  refreshIcons();
  if (source != nullptr) connect(source, &ItemIconSource::changed, this, &YouLoopMovesView::refreshIcons);
}

void YouLoopMovesView::refreshIcons() {
  for (std::size_t i = 0; i < iconViews_.size(); ++i) {
    const YouProfileToolIcon& tool = moves_.icons[i];
    const YouToolIconImages images = icons_ ? icons_(tool) : YouToolIconImages{};
    std::optional<QString> domain;
    if (tool.domain) domain = youQt(*tool.domain);
    iconViews_[i]->setItem(youQt(tool.name), domain, images.favicon, images.appIcon);
  }
}

YouEvidenceDetailsView::YouEvidenceDetailsView(LiveTheme& theme, const Localizer& localizer,
                                               const YouProfileEvidenceCopy& evidence, YouToolIcons icons,
                                               ItemIconSource* source, QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("youEvidenceDetails"));
  // A list of rows for screen readers: what the evidence says, the loop
  // figure and each detail line, all children of the list itself.
  setProperty("youAccessibleRole", static_cast<int>(QAccessible::List));
  const auto row = [](QWidget* widget) {
    widget->setProperty("youAccessibleRole", static_cast<int>(QAccessible::ListItem));
    widget->setProperty("youCardRow", true);
    return widget;
  };
  auto* layout = stack(this, 12);
  layout->addWidget(row(captionText(theme, evidence.summary(), TextRole::primary, this)));
  if (evidence.loopMoves()) {
    loop_ = new YouLoopMovesView(theme, *evidence.loopMoves(), std::move(icons), source, this);
    layout->addWidget(row(loop_));
  }
  auto* lines = new QVBoxLayout;
  lines->setSpacing(2);
  for (const auto& line : youEvidenceDetailLines(evidence, localizer))
    lines->addWidget(row(captionText(theme, line, TextRole::secondary, this)));
  layout->addLayout(lines);
}

}  // namespace orlune
