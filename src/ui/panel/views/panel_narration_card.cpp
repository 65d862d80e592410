#include "ui/panel/views/panel_narration_card.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <cmath>

#include "base/localization.h"
#include "ui/components/views/clamped_text.h"
#include "ui/components/views/qt_paths.h"
#include "ui/components/views/surface_shadow_cache.h"
#include "ui/panel/views/panel_line_button.h"
#include "ui/theme/views/live_theme.h"

namespace orlune {

namespace {

constexpr LocalizedString kNarrationOpenAction{
    "Open %@", "Open %@",
    "Today narration accessibility action: open a named stream or item in History. Placeholder: its name"};
constexpr LocalizedString kPausedResume{"Resume Recording", "Resume Recording",
                                        "Today panel paused card: resumes recording"};
constexpr TypographyVariant kNarrationMediumBody{13,    FontWeight::medium, 19, 0, false,
                                                 false, TextStyle::body};
const QString kNarrationEllipsis = QString::fromUtf8("\u2026");

// The narration card for screen readers: one element named by the whole
// narration, its links offered as actions.
class PanelNarrationAccessible final : public QAccessibleWidget {
 public:
  explicit PanelNarrationAccessible(PanelNarrationCard* card)
      : QAccessibleWidget(card, QAccessible::StaticText), card_(card) {}

  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Name) return card_->accessibleText();
    return QAccessibleWidget::text(t);
  }
  int childCount() const override { return 0; }
  QAccessibleInterface* child(int) const override { return nullptr; }
  QStringList actionNames() const override {
    QStringList names;
    for (int i = 0; i < static_cast<int>(card_->links().size()); ++i) names << card_->actionName(i);
    return names;
  }
  QString localizedActionDescription(const QString& name) const override { return name; }
  void doAction(const QString& name) override {
    const auto names = actionNames();
    const int index = static_cast<int>(names.indexOf(name));
    if (index >= 0) card_->openLink(index);
  }
  QStringList keyBindingsForAction(const QString&) const override { return {}; }

 private:
  PanelNarrationCard* card_;
};

QAccessibleInterface* panelNarrationAccessibleFactory(const QString& className, QObject* object) {
  if (className == QLatin1String("orlune::PanelNarrationCard") && object && object->isWidgetType())
    return new PanelNarrationAccessible(static_cast<PanelNarrationCard*>(object));
  return nullptr;
}

void installPanelNarrationAccessibility() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  QAccessible::installFactory(panelNarrationAccessibleFactory);
}

SurfaceShadowCache& panelCardShadows() {
  static SurfaceShadowCache* cache = new SurfaceShadowCache;  // lives for the process, like the theme
  return *cache;
}

}  // namespace

void paintPanelCard(QPainter& painter, const QRectF& card, LiveTheme& theme) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.fillPath(continuousRoundedRectPath(card, 14), theme.color({ThemeColor::glassCardFill, 1}));
  painter.restore();
}

void paintPanelCardShadow(QPainter& painter, const QRectF& card, LiveTheme& theme) {
  panelCardShadows().paint(painter, card, theme.color({ThemeColor::glassCardShadow, 1}), 14, 13,
                           QPointF(0, 9));
}

PanelNarrationCard::PanelNarrationCard(LiveTheme& theme, QWidget* parent) : QWidget(parent), theme_(theme) {
  installPanelNarrationAccessibility();
  setMouseTracking(true);
  QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
  connect(&theme_, &LiveTheme::changed, this, [this] {
    rebuildColours();
    measure();
    updateGeometry();
    update();
  });
}

void PanelNarrationCard::setNarration(const TodayNarrationText& text,
                                      const std::map<std::int64_t, TodayPanelStreamInfo>& streams,
                                      Open open) {
  open_ = std::move(open);
  streams_ = streams;
  links_ = narrationLinks(text, streams);
  words_.clear();
  int link = -1;
  std::vector<NarrationWord> flowWords;
  for (const auto& span : text.spans) {
    const auto destination = narrationDestination(span, streams);
    if (destination) ++link;
    for (auto& piece : narrationWordPieces(span.text)) {
      Word word;
      word.text = QString::fromStdString(piece);
      word.kind = span.kind;
      word.destination = destination;
      word.link = destination ? link : -1;
      word.fontIndex = span.kind == TodayNarrationText::Span::Case::item ||
                       span.kind == TodayNarrationText::Span::Case::stream;
      words_.push_back(std::move(word));
      flowWords.push_back({std::move(piece), span});
    }
  }
  flow_.sentenceEnds = narrationSentenceEnds(flowWords);
  plainText_ = QString::fromStdString(text.plainText());
  focusedLink_ = -1;
  setFocusPolicy(links_.empty() ? Qt::NoFocus : Qt::StrongFocus);
  rebuildColours();
  measure();
  updateGeometry();
  update();
  if (QAccessible::isActive()) {
    QAccessibleEvent event(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&event);
  }
}

void PanelNarrationCard::setIncreasedContrast(bool increased) {
  if (increasedContrast_ == increased) return;
  increasedContrast_ = increased;
  rebuildColours();
  update();
}

void PanelNarrationCard::setPreviewScale(double scale) {
  if (previewScale_ == scale) return;
  previewScale_ = scale;
  measure();
  updateGeometry();
  update();
}

void PanelNarrationCard::rebuildColours() {
  const QColor ink = theme_.color({ThemeColor::foreground, 1});
  // Words of a known stream keep its palette colour; the span's id finds
  // the anchor key.
  for (auto& word : words_) {
    word.colour = ink;
    if (word.destination && word.destination->kind == TodayPanelDestination::Case::stream)
      word.colour =
          theme_.color(streamColor(todayPanelStreamColor(word.destination->anchorKey), increasedContrast_));
  }
}

const QFont& PanelNarrationCard::wordFont(int index) const {
  ThemeEnvironment environment;
  environment.fontPreviewScale = previewScale_;
  return const_cast<LiveTheme&>(theme_)
      .font(index == 1 ? kNarrationMediumBody : typography::body, environment)
      .font;
}

double PanelNarrationCard::lineHeight() const {
  return narrationLineHeight(const_cast<LiveTheme&>(theme_).textScale(), previewScale_);
}

void PanelNarrationCard::measure() {
  flow_.lineHeight = lineHeight();
  flow_.maxLines = 4;
  flow_.endsWithEllipsis = true;
  for (int f = 0; f < 2; ++f) {
    if (measuredFonts_[f] != wordFont(f)) {
      measured_[f].clear();
      measuredFonts_[f] = wordFont(f);
    }
  }
  sizes_.clear();
  sizes_.reserve(words_.size() + 1);
  for (const auto& word : words_) {
    auto& cache = measured_[word.fontIndex];
    auto found = cache.constFind(word.text);
    if (found == cache.constEnd())
      found =
          cache.insert(word.text, QFontMetricsF(measuredFonts_[word.fontIndex]).horizontalAdvance(word.text));
    sizes_.push_back({*found, QFontMetricsF(measuredFonts_[word.fontIndex]).height()});
  }
  const QFontMetricsF regular(measuredFonts_[0]);
  sizes_.push_back({regular.horizontalAdvance(kNarrationEllipsis), regular.height()});
}

int PanelNarrationCard::heightForWidth(int width) const {
  const double inner = std::max(0, width - 2 * kInsetX);
  return static_cast<int>(std::ceil(flow_.sizeThatFits(sizes_, inner).height)) + 2 * kInsetY;
}

QSize PanelNarrationCard::sizeHint() const { return {354, heightForWidth(354)}; }
QSize PanelNarrationCard::minimumSizeHint() const {
  return {2 * kInsetX, heightForWidth(width() > 0 ? width() : 354)};
}

std::vector<FlowPoint> PanelNarrationCard::placement(int width) const {
  return flow_.place(sizes_, kInsetX, kInsetY, std::max(0, width - 2 * kInsetX));
}

std::size_t PanelNarrationCard::shownWordCount() const {
  const auto placed = placement(width());
  std::size_t shown = 0;
  const double bottom = kInsetY + flow_.lineHeight * 4;
  for (std::size_t i = 0; i < words_.size(); ++i) shown += placed[i].y < bottom;
  return shown;
}

QString PanelNarrationCard::actionName(int i) const {
  if (i < 0 || i >= static_cast<int>(links_.size())) return {};
  static const Localizer kEnglish;
  return QString::fromStdString(
      kEnglish.format(kNarrationOpenAction, {links_[static_cast<std::size_t>(i)].name}));
}

void PanelNarrationCard::openLink(int i) const {
  if (i < 0 || i >= static_cast<int>(links_.size()) || !open_) return;
  open_(links_[static_cast<std::size_t>(i)].destination);
}

void PanelNarrationCard::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  paintPanelCard(painter, rect(), theme_);
  painter.setRenderHint(QPainter::TextAntialiasing);
  const QRectF flowRect(kInsetX, kInsetY, std::max(0, width() - 2 * kInsetX), height() - 2 * kInsetY);
  painter.setClipRect(flowRect);
  const auto placed = placement(width());
  for (std::size_t i = 0; i < words_.size(); ++i) {
    const auto& word = words_[i];
    const QRectF box(placed[i].x, placed[i].y, sizes_[i].width, sizes_[i].height);
    if (!flowRect.intersects(box)) continue;
    if (word.link >= 0 && word.link == focusedLink_ && hasFocus()) {
      painter.save();
      painter.setRenderHint(QPainter::Antialiasing);
      painter.setPen(QPen(theme_.tint(), 1.5));
      painter.drawRoundedRect(box.adjusted(-1, 0, 1, 0), 3, 3);
      painter.restore();
    }
    painter.setFont(measuredFonts_[word.fontIndex]);
    painter.setPen(word.colour);
    painter.drawText(box, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip, word.text);
  }
  const auto& ellipsis = placed.back();
  painter.setFont(measuredFonts_[0]);
  painter.setPen(theme_.color({ThemeColor::foreground, 1}));
  painter.drawText(QRectF(ellipsis.x, ellipsis.y, sizes_.back().width, sizes_.back().height),
                   Qt::AlignLeft | Qt::AlignVCenter, kNarrationEllipsis);
}

int PanelNarrationCard::wordAt(QPointF point) const {
  const auto placed = placement(width());
  for (std::size_t i = 0; i < words_.size(); ++i) {
    if (QRectF(placed[i].x, placed[i].y, sizes_[i].width, sizes_[i].height).contains(point))
      return static_cast<int>(i);
  }
  return -1;
}

void PanelNarrationCard::mouseMoveEvent(QMouseEvent* event) {
  const int word = wordAt(event->position());
  const bool link = word >= 0 && words_[static_cast<std::size_t>(word)].link >= 0;
  if (link) {
    setCursor(Qt::PointingHandCursor);
  } else {
    unsetCursor();
  }
  QWidget::mouseMoveEvent(event);
}

void PanelNarrationCard::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    const int word = wordAt(event->position());
    if (word >= 0) openLink(words_[static_cast<std::size_t>(word)].link);
  }
  QWidget::mouseReleaseEvent(event);
}

void PanelNarrationCard::keyPressEvent(QKeyEvent* event) {
  if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) &&
      focusedLink_ >= 0) {
    openLink(focusedLink_);
    return;
  }
  QWidget::keyPressEvent(event);
}

void PanelNarrationCard::focusInEvent(QFocusEvent* event) {
  if (!links_.empty()) {
    focusedLink_ = event->reason() == Qt::BacktabFocusReason ? static_cast<int>(links_.size()) - 1 : 0;
  }
  update();
  QWidget::focusInEvent(event);
}

void PanelNarrationCard::focusOutEvent(QFocusEvent* event) {
  update();
  QWidget::focusOutEvent(event);
}

bool PanelNarrationCard::focusNextPrevChild(bool next) {
  if (hasFocus() && focusedLink_ >= 0) {
    const int to = focusedLink_ + (next ? 1 : -1);
    if (to >= 0 && to < static_cast<int>(links_.size())) {
      focusedLink_ = to;
      update();
      return true;
    }
  }
  return QWidget::focusNextPrevChild(next);
}

PanelPausedCard::PanelPausedCard(LiveTheme& theme, const QString& text, QWidget* parent)
    : QWidget(parent), theme_(theme) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(PanelNarrationCard::kInsetX, PanelNarrationCard::kInsetY,
                             PanelNarrationCard::kInsetX, PanelNarrationCard::kInsetY);
  layout->setSpacing(8);
  auto* label = new ClampedText(theme_, typography::body, TextRole::primary, 20, this);
  label->setText(text);
  layout->addWidget(label);
  label_ = label;
  QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
}

PanelPausedCard::PanelPausedCard(LiveTheme& theme, const QString& text, std::function<void()> resume,
                                 QWidget* parent)
    : PanelPausedCard(theme, text, parent) {
  PanelLineContent content;
  content.leadingIcon = IconGlyph::play;
  content.iconColor = {ThemeColor::foreground, 1};
  content.title = QString::fromStdString(Localizer{}.text(kPausedResume));
  content.titleVariant = typography::captionStrong;
  content.spacing = 4;
  resume_ = new PanelLineButton(theme_, content, this);
  resume_->setAccessibleName(content.title);
  connect(resume_, &QAbstractButton::clicked, this, [resume = std::move(resume)] {
    if (resume) resume();
  });
  static_cast<QVBoxLayout*>(layout())->addWidget(resume_);
}

void PanelPausedCard::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  paintPanelCard(painter, rect(), theme_);
}

}  // namespace orlune
