#include "ui/you/views/you_sentence_flow_view.h"

#include <QAccessible>
#include <QFontMetricsF>
#include <QPainter>
#include <QResizeEvent>
#include <cmath>
#include <type_traits>

#include "ui/you/views/you_evidence_preview.h"
#include "ui/you/views/you_text_block.h"
#include "ui/you/views/you_word_layouts.h"
#include "ui/you/you_marked_line.h"

namespace orlune {

namespace {

constexpr double kBulletGap = 8;
const QChar kIconPlaceholder(0x2003);  // an em space holds each icon's place

}  // namespace

YouSentenceFlowView::YouSentenceFlowView(LiveTheme& theme, TypographyVariant variant, TextRole role,
                                         std::vector<std::vector<YouProfileMarkedText::Piece>> chunks,
                                         const QString& accessibilityText, YouEvidencePreview* trigger,
                                         QWidget* parent, std::shared_ptr<YouWordLayouts> words)
    : QWidget(parent),
      theme_(theme),
      variant_(variant),
      role_(role),
      pieces_(std::move(chunks)),
      trigger_(trigger),
      words_(words ? std::move(words) : std::make_shared<YouWordLayouts>()) {
  installYouAccessibility();
  setObjectName(QStringLiteral("youClaimSentence"));
  QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Minimum);
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
  setProperty("youAccessibleRole", static_cast<int>(QAccessible::StaticText));
  setAccessibleName(accessibilityText);
  trigger_->setParent(this);
  rebuild();
  connect(&theme_, &LiveTheme::changed, this, [this] {
    rebuild();
    updateGeometry();
    placeTrigger();
    update();
  });
}

void YouSentenceFlowView::setBullet(bool bullet) {
  bullet_ = bullet;
  updateGeometry();
  // Before its first size the resize to come places the trigger: no lines
  // to lay out at a width the sentence never has.
  if (!testAttribute(Qt::WA_PendingResizeEvent)) placeTrigger();
  update();
}

double YouSentenceFlowView::indent() const {
  if (!bullet_) return 0;
  return QFontMetricsF(const_cast<LiveTheme&>(theme_).font(variant_).font).horizontalAdvance(QChar(0x2022)) +
         kBulletGap;
}

void YouSentenceFlowView::rebuild() {
  chunks_.clear();
  const ThemeFont& font = theme_.font(variant_);
  layout_ = YouSentenceFlowLayout(targetLineHeight(variant_, font.scaledSize));
  YouSentenceFlowLayout::invalidate(cache_);
  trigger_->setCapHeight(font.capHeight);
  for (const auto& pieces : pieces_) {
    Chunk chunk;
    for (const auto& run : youMarkedRuns(pieces)) {
      if (run.kind == YouMarkedRun::Kind::icon) {
        chunk.iconAt.push_back(static_cast<int>(chunk.text.size()));
        chunk.icons.push_back(youEntryPointGlyph(run.entryPoint));
        chunk.text += kIconPlaceholder;
      } else {
        chunk.text += QString::fromStdString(run.text);
      }
    }
    chunks_.push_back(std::move(chunk));
  }
}

const QTextLayout& YouSentenceFlowView::layoutFor(Chunk& chunk, std::optional<double> width) {
  if (!width) {
    if (chunk.ideal == nullptr) chunk.ideal = &words_->oneLine(chunk.text, theme_.font(variant_).font);
    return *chunk.ideal;
  }
  if (!chunk.wrapped || chunk.wrappedWidth != *width) {
    chunk.wrapped = youLaidOutWords(chunk.text, theme_.font(variant_).font, std::max(*width, 1.0));
    chunk.wrappedWidth = *width;
  }
  return *chunk.wrapped;
}

namespace {

YouFlowItemMetrics metricsOf(const QTextLayout& layout) {
  if (layout.lineCount() == 0) return {};
  double width = 0;
  for (int i = 0; i < layout.lineCount(); ++i) width = std::max(width, layout.lineAt(i).naturalTextWidth());
  const QTextLine last = layout.lineAt(layout.lineCount() - 1);
  return {width, last.y() + last.height(), layout.lineAt(0).ascent()};
}

}  // namespace

YouFlowItemMetrics YouSentenceFlowView::measure(int index, const YouFlowProposal& proposal) {
  const int n = static_cast<int>(chunks_.size());
  const bool trailing = index == std::max(n - 1, 0);
  if (!trailing) {
    return metricsOf(layoutFor(chunks_[static_cast<std::size_t>(index)], proposal.width));
  }
  // The trailing group: the last word and the trigger, on the word's baseline.
  const double triggerWidth = trigger_->width();
  const double triggerHeight = trigger_->height() - 14;  // the icon's frame; the hit area reaches beyond it
  const double triggerBaseline = trigger_->firstBaseline() - 7;
  YouFlowItemMetrics word{0, 0, 0};
  if (n > 0) {
    std::optional<double> width;
    if (proposal.width) width = std::max(*proposal.width - triggerWidth, 1.0);
    const YouFlowItemMetrics ideal = metricsOf(layoutFor(chunks_.back(), std::nullopt));
    word = (width && *width < ideal.width) ? metricsOf(layoutFor(chunks_.back(), width)) : ideal;
  }
  const double baseline = std::max(word.firstBaseline, triggerBaseline);
  const double below = std::max(word.height - word.firstBaseline, triggerHeight - triggerBaseline);
  return {word.width + triggerWidth, baseline + below, baseline};
}

const YouFlowArrangement& YouSentenceFlowView::arrangementFor(double width) {
  const int count = std::max(static_cast<int>(chunks_.size()) - 1, 0) + 1;
  return layout_.arrangement(
      width, count, [this](int i, const YouFlowProposal& p) { return measure(i, p); }, cache_);
}

double YouSentenceFlowView::naturalWidth() {
  const int count = std::max(static_cast<int>(chunks_.size()) - 1, 0) + 1;
  YouSentenceFlowLayout::Cache scratch;
  return indent() + layout_
                        .arrangement(
                            std::nullopt, count,
                            [this](int i, const YouFlowProposal& p) { return measure(i, p); }, scratch)
                        .width;
}

int YouSentenceFlowView::heightForWidth(int width) const {
  auto* self = const_cast<YouSentenceFlowView*>(this);
  return static_cast<int>(std::ceil(self->arrangementFor(std::max(1.0, width - indent())).height));
}

QSize YouSentenceFlowView::sizeHint() const {
  auto* self = const_cast<YouSentenceFlowView*>(this);
  const int width = static_cast<int>(std::ceil(std::min(self->naturalWidth(), 680.0)));
  return {width, heightForWidth(width)};
}

QSize YouSentenceFlowView::minimumSizeHint() const { return {0, heightForWidth(std::max(width(), 1))}; }

void YouSentenceFlowView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  placeTrigger();
}

void YouSentenceFlowView::placeTrigger() {
  const YouFlowArrangement& arranged = arrangementFor(std::max(1.0, width() - indent()));
  const PointF group = arranged.offsets.back();
  const YouFlowItemMetrics groupMetrics =
      measure(static_cast<int>(arranged.offsets.size()) - 1, arranged.proposals.back());
  const double triggerX = indent() + group.x + groupMetrics.width - trigger_->width();
  const double triggerTop = group.y + groupMetrics.firstBaseline - trigger_->firstBaseline();
  trigger_->move(static_cast<int>(std::round(triggerX)), static_cast<int>(std::round(triggerTop)));
}

void YouSentenceFlowView::paintChunk(QPainter& painter, Chunk& chunk, QPointF at,
                                     std::optional<double> width) {
  const QTextLayout& layout = layoutFor(chunk, width);
  layout.draw(&painter, at);
  if (chunk.icons.empty()) return;
  const ThemeFont& font = theme_.font(variant_);
  const QColor muted = theme_.color(ColorRef{ThemeColor::mutedInk, 1.0});
  const int side = static_cast<int>(std::round(font.scaledSize * 0.9));
  for (std::size_t i = 0; i < chunk.icons.size(); ++i) {
    const QTextLine line = layout.lineForTextPosition(chunk.iconAt[i]);
    if (!line.isValid()) continue;
    const double x0 = line.cursorToX(chunk.iconAt[i]);
    const double x1 = line.cursorToX(chunk.iconAt[i] + 1);
    const double baseline = at.y() + line.y() + line.ascent();
    const QPixmap& icon = theme_.qt().icon(chunk.icons[i], muted, side, devicePixelRatioF());
    painter.drawPixmap(QPointF(at.x() + (x0 + x1 - side) / 2, baseline - font.capHeight / 2 - side / 2.0),
                       icon);
  }
}

void YouSentenceFlowView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(theme_.color(textRoleColor(role_, false)));
  const YouFlowArrangement& arranged = arrangementFor(std::max(1.0, width() - indent()));
  const double left = indent();
  const int n = static_cast<int>(chunks_.size());
  const std::size_t groups = arranged.offsets.size();
  for (std::size_t i = 0; i + 1 < groups; ++i) {
    const auto& proposal = arranged.proposals[i];
    const double ideal = metricsOf(layoutFor(chunks_[i], std::nullopt)).width;
    const std::optional<double> width =
        proposal.width && *proposal.width < ideal ? proposal.width : std::optional<double>{};
    paintChunk(painter, chunks_[i], QPointF(left + arranged.offsets[i].x, arranged.offsets[i].y), width);
  }
  if (n > 0) {
    const PointF group = arranged.offsets.back();
    const YouFlowItemMetrics groupMetrics = measure(static_cast<int>(groups) - 1, arranged.proposals.back());
    const YouFlowItemMetrics ideal = metricsOf(layoutFor(chunks_.back(), std::nullopt));
    std::optional<double> width;
    if (groupMetrics.width - trigger_->width() < ideal.width - 0.01)
      width = std::max(groupMetrics.width - trigger_->width(), 1.0);
    const QTextLayout& word = layoutFor(chunks_.back(), width);
    const double wordAscent = word.lineCount() > 0 ? word.lineAt(0).ascent() : 0;
    paintChunk(painter, chunks_.back(),
               QPointF(left + group.x, group.y + groupMetrics.firstBaseline - wordAscent), width);
  }
  if (bullet_) {
    const ThemeFont& font = theme_.font(variant_);
    painter.setPen(theme_.color(textRoleColor(TextRole::tertiary, theme_.desktop().increasedContrast)));
    painter.setFont(font.font);
    const double baseline = !arranged.offsets.empty() && n > 1 ? arranged.offsets[0].y + font.ascent
                                                               : arranged.offsets.back().y + font.ascent;
    painter.drawText(QPointF(0, baseline), QStringLiteral("\u2022"));
  }
}

}  // namespace orlune
