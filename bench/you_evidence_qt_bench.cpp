// Evidence on the You page: a card from the trigger's activation to its
// first frame (target under 50 ms), a claim sentence laid out again at a
// new width (under 0.2 ms per sentence, over 100 sentences) and a pointer
// sweep across 50 triggers, each step an enter (a card opens, the one
// before closes), a leave and the frame that follows (no step over 16 ms of
// processor time).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QEnterEvent>
#include <QImage>
#include <QVBoxLayout>
#include <algorithm>
#include <ctime>
#include <memory>
#include <vector>

#include "offscreen_application.h"
#include "ui/theme/views/live_theme.h"
#include "ui/you/preview/you_preview_data.h"
#include "ui/you/views/you_content_view.h"
#include "ui/you/views/you_evidence_details_view.h"
#include "ui/you/views/you_evidence_preview.h"
#include "ui/you/views/you_sentence_flow_view.h"
#include "ui/you/you_claim_sentence.h"

namespace {

using namespace orlune;

// This thread's processor time: the machine's other load stays out of it.
double threadCpuMs() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

const YouProfileEvidenceCopy& loopEvidence() {
  static const YouProfileEvidenceCopy evidence =
      *YouPreviewData::snapshot().section(YouProfileSectionID::toolsAndFlow)->evidence;
  return evidence;
}

YouEvidencePreview* benchTrigger(LiveTheme& theme, const Localizer& localizer,
                                 const std::shared_ptr<YouPreviewCloseScheduler>& scheduler) {
  return new YouEvidencePreview(
      theme, "Supporting evidence", "Supporting evidence.", "Shows the evidence preview", "Visible", "Hidden",
      [&theme, &localizer] {
        return new YouEvidenceDetailsView(theme, localizer, loopEvidence(), {}, nullptr);
      },
      scheduler);
}

void BM_YouEvidenceCardFirstFrame(benchmark::State& state) {
  bench::offscreenApplication();
  QtTheme qt;
  LiveTheme theme(qt);
  const Localizer localizer;
  auto scheduler = std::make_shared<YouQtCloseScheduler>();
  QWidget window;
  auto* trigger = benchTrigger(theme, localizer, scheduler);
  trigger->setParent(&window);
  window.resize(400, 200);
  window.show();
  QImage frame(YouEvidencePreviewCard::kWidth,
               YouEvidencePreviewCard::kMaxHeight + YouEvidencePreviewCard::kArrow,
               QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(7, 14), QPointF(7, 14), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(trigger, &press);
    trigger->card()->render(&frame);
    benchmark::DoNotOptimize(frame.bits());
    state.PauseTiming();
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(trigger, &escape);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_YouEvidenceCardFirstFrame)->Unit(benchmark::kMillisecond);

void BM_YouClaimFlowRelayout(benchmark::State& state) {
  bench::offscreenApplication();
  QtTheme qt;
  LiveTheme theme(qt);
  const Localizer localizer;
  auto scheduler = std::make_shared<YouQtCloseScheduler>();
  const YouProfileSnapshot snapshot = YouPreviewData::snapshotWithSentences(100);
  QWidget holder;
  std::vector<YouSentenceFlowView*> flows;
  auto add = [&](const std::string& text, const std::vector<YouProfileToolMark>& marks) {
    YouClaimSentence sentence = youClaimSentence(text, marks, std::nullopt, localizer);
    flows.push_back(new YouSentenceFlowView(theme, typography::body, TextRole::primary,
                                            std::move(sentence.chunks),
                                            QString::fromStdString(sentence.accessibilityText),
                                            benchTrigger(theme, localizer, scheduler), &holder));
  };
  for (const auto& section : snapshot.sections) {
    add(section.body, section.bodyMarks);
    for (const auto& bullet : section.bullets) add(bullet.text, bullet.marks);
    for (const auto& line : section.record) add(line.text, line.marks);
  }
  int width = 680;
  for (auto* flow : flows) flow->heightForWidth(width);
  for (auto _ : state) {
    width = width == 680 ? 431 : 680;
    for (auto* flow : flows) benchmark::DoNotOptimize(flow->heightForWidth(width));
  }
  state.counters["sentences"] = static_cast<double>(flows.size());
  state.counters["perSentence"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * static_cast<double>(flows.size()),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_YouClaimFlowRelayout)->Unit(benchmark::kMillisecond);

void BM_YouEvidencePointerSweep(benchmark::State& state) {
  bench::offscreenApplication();
  QtTheme qt;
  LiveTheme theme(qt);
  const Localizer localizer;
  auto scheduler = std::make_shared<YouQtCloseScheduler>();
  auto coordinator = std::make_shared<YouEvidencePreviewCoordinator>();
  QWidget window;
  auto* layout = new QVBoxLayout(&window);
  std::vector<YouEvidencePreview*> triggers;
  for (int i = 0; i < 50; ++i) {
    auto* trigger = benchTrigger(theme, localizer, scheduler);
    trigger->setCoordinator(coordinator);
    layout->addWidget(trigger);
    triggers.push_back(trigger);
  }
  window.resize(400, 50 * 30);
  window.show();
  QImage frame(400, 50 * 30, QImage::Format_ARGB32_Premultiplied);
  double worstMs = 0;
  for (auto _ : state) {
    for (auto* trigger : triggers) {
      const double started = threadCpuMs();
      QEnterEvent enter(QPointF(5, 14), QPointF(5, 14), QPointF(5, 14));
      QApplication::sendEvent(trigger, &enter);
      QEvent leave(QEvent::Leave);
      QApplication::sendEvent(trigger, &leave);
      // The frame repaints what changed: the trigger and the card.
      window.render(&frame, trigger->pos(), QRegion(trigger->geometry()));
      if (trigger->card() != nullptr) trigger->card()->render(&frame);
      worstMs = std::max(worstMs, threadCpuMs() - started);
    }
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  state.counters["worstStepMs"] = worstMs;
}
BENCHMARK(BM_YouEvidencePointerSweep)->Unit(benchmark::kMillisecond);

}  // namespace
