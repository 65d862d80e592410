// Merge suggestions while typing a stream's new name over 2,000 other
// streams: the names are prepared once when the editor opens, then every
// typed character ranks them again (target ≤ 2 ms per keystroke). Beside
// it, the same ranking preparing the names every time, for comparison.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "model/streams/stream_editor.h"
#include "ui/work/stream_editing.h"
#include "ui/work/stream_title_editor.h"

namespace {

using namespace orlune;

std::vector<StreamEditor::Candidate> twoThousandNames() {
  const char* words[] = {"Ledger",   "Quarterly", "Design", "Review",  "Migration", "Report", "Budget",
                         "Planning", "Storage",   "Audit",  "Release", "Notes",     "Déjà",   "vu"};
  std::vector<StreamEditor::Candidate> out;
  for (int i = 0; i < 2000; ++i) {
    std::string name = std::string(words[i % 14]) + " " + words[(i / 14) % 14] + " " + std::to_string(i);
    out.push_back({i + 2, std::move(name)});
  }
  return out;
}

const char* const kTyped[] = {"l",      "le",      "led",      "ledg",     "ledge",
                              "ledger", "ledger ", "ledger r", "ledger re"};

void BM_SuggestionsPerKeystroke(benchmark::State& state) {
  StreamEditing editing = StreamEditing::inert();
  editing.isEnabled = true;
  const auto names = twoThousandNames();
  editing.candidates = [&](std::int64_t, std::function<void(StreamEditing::Candidates)> done) {
    done(names);
  };
  StreamTitleEditor editor(1, "Alpha", editing);
  editor.beginEditing();
  std::size_t i = 0;
  for (auto _ : state) {
    editor.setDraft(kTyped[i++ % std::size(kTyped)]);
    benchmark::DoNotOptimize(editor.suggestions().size());
  }
}
BENCHMARK(BM_SuggestionsPerKeystroke)->Unit(benchmark::kMicrosecond);

void BM_RankingPreparingNamesEveryTime(benchmark::State& state) {
  const auto names = twoThousandNames();
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(StreamEditor::rankCandidates(kTyped[i++ % std::size(kTyped)], names).size());
  }
}
BENCHMARK(BM_RankingPreparingNamesEveryTime)->Unit(benchmark::kMicrosecond);

void BM_PreparingTheNamesOnOpening(benchmark::State& state) {
  const auto names = twoThousandNames();
  for (auto _ : state) benchmark::DoNotOptimize(StreamEditor::CandidateIndex(names).candidates().size());
}
BENCHMARK(BM_PreparingTheNamesOnOpening)->Unit(benchmark::kMillisecond);

}  // namespace
