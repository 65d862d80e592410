#include "ui/you/views/you_content_view.h"

#include <QPainter>
#include <QResizeEvent>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "base/unicode_text.h"
#include "settings/working_schedule_texts.h"
#include "ui/you/views/you_charts.h"
#include "ui/you/views/you_qt_text.h"
#include "ui/you/views/you_summary_card_view.h"
#include "ui/you/views/you_text_block.h"
#include "ui/you/you_chapter_parts.h"
#include "ui/you/you_marked_line.h"
#include "ui/you/you_page_texts.h"
#include "ui/you/you_summary_card.h"

namespace orlune {

namespace {

using L = YouPageMetrics;
constexpr TypographyVariant kClaim = typography::body;

// The short rule above a chapter's title.
class YouChapterRule : public QWidget {
 public:
  explicit YouChapterRule(LiveTheme& theme, QWidget* parent) : QWidget(parent), theme_(theme) {
    setFixedSize(32, 2);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter(this).fillRect(rect(), theme_.color(ColorRef{ThemeColor::selectionFill, 1.0}));
  }

 private:
  LiveTheme& theme_;
};

QVBoxLayout* column(QWidget* owner, int spacing, int leftInset = 0) {
  auto* layout = new QVBoxLayout(owner);
  layout->setContentsMargins(leftInset, 0, 0, 0);
  layout->setSpacing(spacing);
  return layout;
}

QWidget* chapterHeading(LiveTheme& theme, const QString& title, QWidget* parent) {
  auto* heading = new QWidget(parent);
  auto* layout = column(heading, 8);
  layout->addWidget(new YouChapterRule(theme, heading));
  auto* text = new YouTextBlock(theme, typography::headline, TextRole::primary, heading);
  text->setText(title);
  text->setHeading(true);
  layout->addWidget(text);
  return heading;
}

YouTextBlock* markedBlock(LiveTheme& theme, const Localizer& localizer, const std::string& text,
                          const std::vector<YouProfileToolMark>& marks, TypographyVariant variant,
                          TextRole role, QWidget* parent) {
  auto* block = new YouTextBlock(theme, variant, role, parent);
  YouMarkedLineContent line = youMarkedLine(text, marks, localizer);
  block->setRuns(std::move(line.runs));
  block->setSpokenText(youQt(line.spoken));
  return block;
}

QWidget* claimList(LiveTheme& theme, const Localizer& localizer, const YouClaimList& list, QWidget* parent) {
  auto* box = new QWidget(parent);
  auto* layout = column(box, static_cast<int>(list.spacing));
  for (const auto& line : list.lines) {
    auto* row = markedBlock(theme, localizer, line.text, line.marks, kClaim, list.role, box);
    row->setLead(YouTextBlock::Lead::bullet);
    layout->addWidget(row);
  }
  return box;
}

QWidget* patternsContent(LiveTheme& theme, const Localizer& localizer,
                         const YouProfileArticleSection& section, QWidget* parent) {
  auto* box = new QWidget(parent);
  auto* layout = column(box, 12);
  layout->addWidget(markedBlock(theme, localizer, section.body, section.bodyMarks, typography::bodyEditorial,
                                TextRole::primary, box));
  if (section.trend) layout->addWidget(new YouTrendChart(theme, *section.trend, box));
  if (section.recommendation) {
    auto* row = new YouTextBlock(theme, kClaim, TextRole::primary, box);
    row->setText(youQt(section.recommendation->text));
    row->setSpokenText(youQt(youSuggestionAccessibilityLabel(*section.recommendation, localizer)));
    row->setLead(YouTextBlock::Lead::bar);
    layout->addWidget(row);
  }
  if (section.variant) {
    auto* variant = new QWidget(box);
    auto* variantLayout = column(variant, 4, 20);
    auto* label = new YouTextBlock(theme, typography::label, TextRole::tertiary, variant);
    label->setText(youQt(toUppercase(section.variant->windowLabel)));
    label->setDecorative(true);
    variantLayout->addWidget(label);
    auto* sentence = new YouTextBlock(theme, kClaim, TextRole::primary, variant);
    sentence->setText(youQt(section.variant->text));
    sentence->setSpokenText(youQt(section.variant->windowLabel + ". " + section.variant->text));
    variantLayout->addWidget(sentence);
    layout->addWidget(variant);
  }
  if (!section.bullets.empty()) layout->addWidget(claimList(theme, localizer, youBulletList(section), box));
  return box;
}

QWidget* recordContent(LiveTheme& theme, const Localizer& localizer, const YouProfileArticleSection& section,
                       QWidget* parent) {
  auto* box = new QWidget(parent);
  auto* layout = column(box, 12);
  layout->addWidget(claimList(theme, localizer, youRecordList(section), box));
  // Shown where the copy carries them: the strip in the meetings chapter,
  // the plan chart in the plans chapter.
  if (section.weekStrip) layout->addWidget(new YouWeekStripChart(theme, *section.weekStrip, box));
  if (section.planVsRecord)
    layout->addWidget(new YouPlanVsRecordChart(theme, localizer, *section.planVsRecord, box));
  return box;
}

QWidget* chapterPart(LiveTheme& theme, const Localizer& localizer, YouChapterPart part,
                     const YouProfileArticleSection& section, QWidget* parent) {
  auto* box = new QWidget(parent);
  auto* layout = column(box, static_cast<int>(L::partSpacing));
  const YouPartHeading heading = youPartHeading(part, section, localizer);
  auto* title = heading.isRecordHeading ? new YouTextBlock(theme, kClaim, TextRole::secondary, box)
                                        : new YouTextBlock(theme, typography::label, TextRole::tertiary, box);
  title->setText(youQt(heading.shown));
  title->setSpokenText(youQt(heading.spoken));
  title->setHeading(true);
  layout->addWidget(title);
  switch (part) {
    case YouChapterPart::patterns:
      layout->addWidget(patternsContent(theme, localizer, section, box));
      break;
    case YouChapterPart::record:
      layout->addWidget(recordContent(theme, localizer, section, box));
      break;
    case YouChapterPart::earlier:
      layout->addWidget(claimList(theme, localizer, youEarlierList(section), box));
      break;
  }
  return box;
}

QWidget* chapter(LiveTheme& theme, const Localizer& localizer, const YouProfileArticleSection& section,
                 QWidget* parent) {
  auto* box = new QWidget(parent);
  box->setObjectName(QStringLiteral("youChapter.") + youQt(std::string(youProfileSectionIDText(section.id))));
  auto* layout = column(box, static_cast<int>(L::chapterInnerSpacing));
  layout->addWidget(chapterHeading(theme, youQt(section.title), box));
  const auto parts = youChapterParts(section);
  if (parts.empty()) {
    auto* body = new YouTextBlock(theme, typography::bodyEditorial, TextRole::secondary, box);
    body->setText(youQt(section.body));
    layout->addWidget(body);
  }
  for (const auto part : parts) layout->addWidget(chapterPart(theme, localizer, part, section, box));
  return box;
}

}  // namespace

YouContentView::YouContentView(LiveTheme& theme, const Localizer& localizer,
                               const YouProfileSnapshot& snapshot, QWidget* parent)
    : QWidget(parent), theme_(theme) {
  QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
  overviewHeading_ = chapterHeading(theme, youQt(localizer.text(you_texts::overview)), this);
  if (!snapshot.synthesis.empty()) {
    synthesis_ = markedBlock(theme, localizer, snapshot.synthesis, snapshot.synthesisMarks,
                             typography::bodyEditorial, TextRole::primary, this);
    synthesis_->setObjectName(QStringLiteral("youSynthesis"));
    synthesis_->setSpokenText(
        youQt(localizer.format(you_texts::synthesisAccessibility, {synthesis_->spokenText().toStdString()})));
  }
  const WorkingScheduleTexts scheduleTexts{localizer, "en"};
  card_ = new YouSummaryCardView(
      theme, youSummaryCard(snapshot.sidebar, snapshot.readiness, localizer, scheduleTexts), this);
  chapters_ = new QWidget(this);
  auto* list = column(chapters_, static_cast<int>(L::chapterSpacing));
  for (const auto& section : snapshot.sections)
    list->addWidget(chapter(theme, localizer, section, chapters_));
  connect(&theme_, &LiveTheme::changed, this, [this] {
    mainIdeal_ = -1;
    updateGeometry();
    arrange(width(), true);
  });
}

double YouContentView::mainColumnIdealWidth() const {
  if (mainIdeal_ >= 0) return mainIdeal_;
  // The article's natural width: its widest paragraph on one line; it only
  // matters up to the column's maximum, so stop there.
  double widest = 0;
  for (const auto* block : findChildren<YouTextBlock*>()) {
    if (block->parentWidget() == card_ || block->isAncestorOf(card_)) continue;
    widest = std::max(widest, block->naturalWidth());
    if (widest >= L::mainColumnMaxWidth) break;
  }
  mainIdeal_ = widest;
  return mainIdeal_;
}

int YouContentView::arrange(int width, bool apply) const {
  arrangement_ = youPageArrangement(width, theme_.textScale(), mainColumnIdealWidth());
  const double contentWidth = youPageContentWidth(width);
  const int x0 = static_cast<int>(L::sidePadding);
  int y = static_cast<int>(L::topPadding);
  auto put = [&](QWidget* widget, int x, int top, int w) {
    const int h = widget->heightForWidth(w);
    if (apply) widget->setGeometry(x, top, w, h);
    return h;
  };
  if (arrangement_ == YouPageArrangement::twoColumns) {
    const int mainWidth = static_cast<int>(
        std::clamp(contentWidth - L::columnGap - L::cardWidth, L::mainColumnMinWidth, L::mainColumnMaxWidth));
    y += put(overviewHeading_, x0, y, mainWidth);
    if (synthesis_ != nullptr)
      y += static_cast<int>(L::chapterInnerSpacing) + put(synthesis_, x0, y + 12, mainWidth);
    y += static_cast<int>(L::chapterSpacing);
    y += put(chapters_, x0, y, mainWidth);
    const int cardBottom = static_cast<int>(L::topPadding) +
                           put(card_, x0 + mainWidth + static_cast<int>(L::columnGap),
                               static_cast<int>(L::topPadding), static_cast<int>(L::cardWidth));
    return std::max(y, cardBottom) + static_cast<int>(L::bottomPadding);
  }
  const int full = static_cast<int>(contentWidth);
  const int narrow = static_cast<int>(std::min(contentWidth, L::mainColumnMaxWidth));
  y += put(overviewHeading_, x0, y, full);
  y += static_cast<int>(L::chapterInnerSpacing);
  y += put(card_, x0, y, full);
  if (synthesis_ != nullptr)
    y += static_cast<int>(L::chapterInnerSpacing) + put(synthesis_, x0, y + 12, narrow);
  y += static_cast<int>(L::chapterSpacing);
  y += put(chapters_, x0, y, narrow);
  return y + static_cast<int>(L::bottomPadding);
}

int YouContentView::heightForWidth(int width) const { return arrange(width, false); }

QSize YouContentView::sizeHint() const {
  return {static_cast<int>(L::maxWidth), heightForWidth(L::maxWidth)};
}

void YouContentView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  arrange(event->size().width(), true);
}

}  // namespace orlune
