#include "ui/you/views/you_content_view.h"

#include <QPainter>
#include <QResizeEvent>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "base/unicode_text.h"
#include "settings/working_schedule_texts.h"
#include "ui/you/views/you_charts.h"
#include "ui/you/views/you_evidence_details_view.h"
#include "ui/you/views/you_evidence_preview.h"
#include "ui/you/views/you_qt_text.h"
#include "ui/you/views/you_sentence_flow_view.h"
#include "ui/you/views/you_summary_card_view.h"
#include "ui/you/views/you_text_block.h"
#include "ui/you/views/you_word_layouts.h"
#include "ui/you/you_chapter_parts.h"
#include "ui/you/you_claim_sentence.h"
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

// What every claim of the page shares: the page's one coordinator (one
// card open at a time), its close timers, the engagement callback and the
// tools' pictures.
struct ClaimHost {
  LiveTheme& theme;
  const Localizer& localizer;
  const YouContentServices& services;
  std::shared_ptr<YouEvidencePreviewCoordinator> coordinator;
  std::shared_ptr<YouPreviewCloseScheduler> scheduler;
  std::shared_ptr<YouWordLayouts> words;
};

struct ClaimPlace {
  YouClaimScope scope = YouClaimScope::section;
  std::optional<YouProfileSectionID> section;
  std::optional<std::string> leadIn;
};

// A claim with evidence flows to its evidence trigger; one without is a
// marked line.
QWidget* claimSentence(const ClaimHost& host, const std::string& text,
                       const std::vector<YouProfileToolMark>& marks,
                       std::optional<YouProfileEvidenceCopy> evidence, TypographyVariant variant,
                       TextRole role, const ClaimPlace& place, bool bullet, QWidget* parent) {
  if (!evidence) {
    auto* block = markedBlock(host.theme, host.localizer, text, marks, variant, role, parent);
    if (bullet) block->setLead(YouTextBlock::Lead::bullet);
    return block;
  }
  const Localizer& localizer = host.localizer;
  LiveTheme& theme = host.theme;
  ItemIconSource* icons = host.services.icons;
  // The card's copy, taken over rather than copied once more: a page holds
  // a hundred or so.
  auto copy = std::make_shared<const YouProfileEvidenceCopy>(std::move(*evidence));
  YouEvidencePreview::ContentFactory content = [&theme, &localizer, icons, copy]() -> QWidget* {
    return new YouEvidenceDetailsView(
        theme, localizer, *copy,
        [icons](const YouProfileToolIcon& tool) { return youToolIcons(icons, tool); }, icons);
  };
  auto* trigger = new YouEvidencePreview(
      theme, youQt(localizer.text(you_texts::supportingEvidence)),
      youQt(youEvidenceControlLabel(*copy, localizer)), youQt(localizer.text(you_texts::evidenceHint)),
      youQt(localizer.text(you_texts::evidenceVisible)), youQt(localizer.text(you_texts::evidenceHidden)),
      std::move(content), host.scheduler);
  trigger->setCoordinator(host.coordinator);
  trigger->setOnPresent(
      [report = host.services.onEngagement, event = youEvidenceViewed(place.scope, place.section, *copy)] {
        if (report) report(event);
      });
  YouClaimSentence sentence = youClaimSentence(text, marks, place.leadIn, localizer);
  auto* flow = new YouSentenceFlowView(theme, variant, role, std::move(sentence.chunks),
                                       youQt(sentence.accessibilityText), trigger, parent, host.words);
  flow->setBullet(bullet);
  return flow;
}

// Bullets and record lines report as bullets of their chapter; earlier
// claims carry no evidence.
QWidget* claimList(const ClaimHost& host, YouClaimList list, std::optional<YouProfileSectionID> section,
                   QWidget* parent) {
  auto* box = new QWidget(parent);
  auto* layout = column(box, static_cast<int>(list.spacing));
  for (auto& line : list.lines) {
    layout->addWidget(claimSentence(host, line.text, line.marks, std::move(line.evidence), kClaim, list.role,
                                    {YouClaimScope::bullet, section, std::nullopt}, true, box));
  }
  return box;
}

QWidget* patternsContent(const ClaimHost& host, const YouProfileArticleSection& section, QWidget* parent) {
  LiveTheme& theme = host.theme;
  const Localizer& localizer = host.localizer;
  auto* box = new QWidget(parent);
  auto* layout = column(box, 12);
  layout->addWidget(claimSentence(host, section.body, section.bodyMarks, section.evidence,
                                  typography::bodyEditorial, TextRole::primary,
                                  {YouClaimScope::section, section.id, std::nullopt}, false, box));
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
    variantLayout->addWidget(
        claimSentence(host, section.variant->text, {}, section.variant->evidence, kClaim, TextRole::primary,
                      {YouClaimScope::variant, section.id, section.variant->windowLabel}, false, variant));
    layout->addWidget(variant);
  }
  if (!section.bullets.empty()) layout->addWidget(claimList(host, youBulletList(section), section.id, box));
  return box;
}

QWidget* recordContent(const ClaimHost& host, const YouProfileArticleSection& section, QWidget* parent) {
  LiveTheme& theme = host.theme;
  const Localizer& localizer = host.localizer;
  auto* box = new QWidget(parent);
  auto* layout = column(box, 12);
  layout->addWidget(claimList(host, youRecordList(section), section.id, box));
  // Shown where the copy carries them: the strip in the meetings chapter,
  // the plan chart in the plans chapter.
  if (section.weekStrip) layout->addWidget(new YouWeekStripChart(theme, *section.weekStrip, box));
  if (section.planVsRecord)
    layout->addWidget(new YouPlanVsRecordChart(theme, localizer, *section.planVsRecord, box));
  return box;
}

QWidget* chapterPart(const ClaimHost& host, YouChapterPart part, const YouProfileArticleSection& section,
                     QWidget* parent) {
  LiveTheme& theme = host.theme;
  const Localizer& localizer = host.localizer;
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
      layout->addWidget(patternsContent(host, section, box));
      break;
    case YouChapterPart::record:
      layout->addWidget(recordContent(host, section, box));
      break;
    case YouChapterPart::earlier:
      layout->addWidget(claimList(host, youEarlierList(section), section.id, box));
      break;
  }
  return box;
}

QWidget* chapter(const ClaimHost& host, const YouProfileArticleSection& section, QWidget* parent) {
  LiveTheme& theme = host.theme;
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
  for (const auto part : parts) layout->addWidget(chapterPart(host, part, section, box));
  return box;
}

}  // namespace

YouContentView::YouContentView(LiveTheme& theme, const Localizer& localizer,
                               const YouProfileSnapshot& snapshot, QWidget* parent)
    : YouContentView(theme, localizer, snapshot, YouContentServices{}, parent) {}

YouContentView::~YouContentView() = default;

YouContentView::YouContentView(LiveTheme& theme, const Localizer& localizer,
                               const YouProfileSnapshot& snapshot, YouContentServices services,
                               QWidget* parent)
    : QWidget(parent),
      theme_(theme),
      services_(std::move(services)),
      coordinator_(std::make_shared<YouEvidencePreviewCoordinator>()),
      scheduler_(std::make_shared<YouQtCloseScheduler>()) {
  const ClaimHost host{theme,        localizer,  services_,
                       coordinator_, scheduler_, std::make_shared<YouWordLayouts>()};
  QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
  overviewHeading_ = chapterHeading(theme, youQt(localizer.text(you_texts::overview)), this);
  if (!snapshot.synthesis.empty() && snapshot.synthesisEvidence) {
    synthesis_ = claimSentence(host, snapshot.synthesis, snapshot.synthesisMarks, snapshot.synthesisEvidence,
                               typography::bodyEditorial, TextRole::primary,
                               {YouClaimScope::synthesis, std::nullopt, std::string("Profile synthesis")},
                               false, this);
    synthesis_->setObjectName(QStringLiteral("youSynthesis"));
  } else if (!snapshot.synthesis.empty()) {
    auto* block = markedBlock(theme, localizer, snapshot.synthesis, snapshot.synthesisMarks,
                              typography::bodyEditorial, TextRole::primary, this);
    block->setObjectName(QStringLiteral("youSynthesis"));
    block->setSpokenText(
        youQt(localizer.format(you_texts::synthesisAccessibility, {block->spokenText().toStdString()})));
    synthesis_ = block;
  }
  const WorkingScheduleTexts scheduleTexts{localizer, "en"};
  card_ = new YouSummaryCardView(
      theme, youSummaryCard(snapshot.sidebar, snapshot.readiness, localizer, scheduleTexts), this);
  chapters_ = new QWidget(this);
  auto* list = column(chapters_, static_cast<int>(L::chapterSpacing));
  for (const auto& section : snapshot.sections) list->addWidget(chapter(host, section, chapters_));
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
  if (widest < L::mainColumnMaxWidth) {
    for (auto* flow : findChildren<YouSentenceFlowView*>()) {
      widest = std::max(widest, flow->naturalWidth());
      if (widest >= L::mainColumnMaxWidth) break;
    }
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

std::vector<YouSentenceFlowView*> YouContentView::claimSentences() const {
  const auto found = findChildren<YouSentenceFlowView*>();
  return {found.begin(), found.end()};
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
