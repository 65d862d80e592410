// Cost of preparing one window title: cleaning, then identifier extraction,
// for typical titles of about 80 characters.

#include <benchmark/benchmark.h>

#include <array>
#include <optional>
#include <string>

#include "things/identifier_grammars.h"
#include "things/url_sanitizer.h"
#include "things/window_title_cleaner.h"

namespace {

struct Sample {
  const char* title;
  const char* appName;
  const char* learnedSuffix;  // nullptr: none
};

constexpr std::array<Sample, 6> kTitles = {{
    {"ENG-142 Fix flaky login redirect on Safari \u00B7 Pull Request #8812 \u00B7 acme/web - Google Chrome",
     "Google Chrome", nullptr},
    {"(3) Inbox - jordan@example.com - Example Mail \u2014 Mozilla Firefox", "Firefox", " - Example Mail"},
    {"quarterly-plan-2026-draft-v4.docx \u2014 Edited \u2014 budget notes for the platform team", "Word",
     nullptr},
    {"orlune \u2014 src/model/things/window_title_cleaner.cpp \u2014 Visual Studio Code", "Code",
     " \u2014 Visual Studio Code"},
    {"#eng-platform | Acme Corp - Slack (12) \u2013 review a1b2c3d4e5 before the release cut", "Slack",
     nullptr},
    {"Paper on streaming joins and window semantics, final revision.pdf \u2013 12 pages", "Preview", nullptr},
}};

void BM_CleanWindowTitle(benchmark::State& state) {
  std::size_t i = 0;
  for (auto _ : state) {
    const Sample& s = kTitles[i++ % kTitles.size()];
    const std::optional<std::string> suffix =
        s.learnedSuffix ? std::optional<std::string>(s.learnedSuffix) : std::nullopt;
    benchmark::DoNotOptimize(orlune::cleanWindowTitle(s.title, s.appName, suffix));
  }
}
BENCHMARK(BM_CleanWindowTitle)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_CleanAndExtractIdentifiers(benchmark::State& state) {
  std::size_t i = 0;
  for (auto _ : state) {
    const Sample& s = kTitles[i++ % kTitles.size()];
    const std::optional<std::string> suffix =
        s.learnedSuffix ? std::optional<std::string>(s.learnedSuffix) : std::nullopt;
    const std::string cleaned = orlune::cleanWindowTitle(s.title, s.appName, suffix);
    benchmark::DoNotOptimize(orlune::IdentifierGrammars::extract(cleaned));
  }
}
BENCHMARK(BM_CleanAndExtractIdentifiers)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_SanitizeURLsInTitle(benchmark::State& state) {
  const std::string text =
      "Sign in - https://jo:secret@accounts.example.com/login?next=https%3A%2F%2Fu%3Ap%40app.example.com%2F";
  for (auto _ : state) benchmark::DoNotOptimize(orlune::sanitizeURLsInText(text));
}
BENCHMARK(BM_SanitizeURLsInTitle)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
