// Resolving activities to things: the hot path of capture and of the
// re-derivation over all stored blocks. One iteration resolves a mixed
// stream of 100,000 synthetic samples (browsers on code hosts, documents,
// chat, trackers and ordinary sites; editors with documents; titled
// application windows; terminals), reported as items per second.

#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "things/entity_resolver.h"

namespace {

using orlune::EntityResolver::Input;
using orlune::EntityResolver::SiteNames;

std::vector<Input> makeSamples(std::size_t count) {
  std::mt19937 random(20261216);
  const auto pick = [&](std::size_t n) {
    return std::uniform_int_distribution<std::size_t>(0, n - 1)(random);
  };
  const std::vector<std::string> owners = {"acme", "orbit-labs", "Kestrel", "northwind"};
  const std::vector<std::string> repos = {"web-app", "api", "Mobile", "infra", "design-system"};
  const std::vector<std::string> words = {"Fix",   "flaky",   "login",  "redirect", "Quarterly",  "plan",
                                          "Draft", "roadmap", "review", "budget",   "onboarding", "notes"};
  const auto phrase = [&](int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += (i ? " " : "") + words[pick(words.size())];
    return out;
  };
  std::vector<Input> samples;
  samples.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    const std::string repo = owners[pick(owners.size())] + "/" + repos[pick(repos.size())];
    const std::string number = std::to_string(1 + pick(5000));
    Input in;
    switch (i % 12) {
      case 0:
        in = {"Google Chrome",
              "com.google.Chrome",
              phrase(4) + " \u00B7 Pull Request #" + number + " \u00B7 " + repo + " - Google Chrome",
              "https://github.com/" + repo + "/pull/" + number + "/files",
              std::nullopt,
              std::nullopt};
        break;
      case 1:
        in = {"Firefox",
              "org.mozilla.firefox",
              "ENG-" + number + " " + phrase(3) + " \u2014 Mozilla Firefox",
              "https://linear.app/acme/issue/ENG-" + number + "/fix-it",
              std::nullopt,
              std::nullopt};
        break;
      case 2:
        in = {"Google Chrome",
              "com.google.Chrome",
              phrase(3) + " - Google Docs",
              "https://docs.google.com/document/d/1AbC" + number + "xyz/edit",
              std::nullopt,
              std::nullopt};
        break;
      case 3:
        in = {"Google Chrome",
              "com.google.Chrome",
              "design-review (Acme) | Slack",
              "https://app.slack.com/client/T0ACME/C" + number,
              std::nullopt,
              std::nullopt};
        break;
      case 4:
        in = {"Google Chrome",
              "com.google.Chrome",
              "(3) " + phrase(2) + " | News Site - Google Chrome",
              "https://www.news" + std::to_string(pick(50)) + ".example.com/section/" + number +
                  "?utm_source=x",
              std::nullopt,
              std::nullopt};
        break;
      case 5:
        in = {"Google Chrome",
              "com.google.Chrome",
              phrase(2) + " - YouTube - Google Chrome",
              "https://www.youtube.com/watch?v=dQw4w9WgX" + number.substr(0, 2) + "&list=PL1&t=42",
              std::nullopt,
              std::nullopt};
        break;
      case 6:
        in = {"Code",
              "com.microsoft.VSCode",
              "main.cpp \u2014 " + repos[pick(repos.size())],
              std::nullopt,
              "/home/ann/code/" + repos[pick(repos.size())] + "/src/main.cpp",
              std::nullopt};
        break;
      case 7:
        in = {"Slack",
              "com.tinyspeck.slackmacgap",
              "#eng-platform | Acme - Slack (" + number + ")",
              std::nullopt,
              std::nullopt,
              std::nullopt};
        break;
      case 8:
        in = {"Terminal",   "org.gnome.Terminal", "ann@box:~/code/" + repos[pick(repos.size())],
              std::nullopt, std::nullopt,         std::nullopt};
        break;
      case 9:
        in = {"kitty", "kitty", "zsh", std::nullopt, std::nullopt, orlune::TerminalAgent::claudeCode};
        break;
      case 10:
        in = {"Word",       "com.microsoft.Word", "Quarterly plan " + number + ".docx \u2014 Edited",
              std::nullopt, std::nullopt,         std::nullopt};
        break;
      default:
        in = {"Calculator", "org.gnome.Calculator", std::nullopt, std::nullopt, std::nullopt, std::nullopt};
        break;
    }
    samples.push_back(std::move(in));
  }
  return samples;
}

void BM_ResolveMixedStream(benchmark::State& state) {
  const std::vector<Input> samples = makeSamples(100'000);
  const SiteNames names = {{"news1.example.com", "News One"}};
  for (auto _ : state) {
    for (const Input& input : samples)
      benchmark::DoNotOptimize(orlune::EntityResolver::resolve(input, names));
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * samples.size()));
}
BENCHMARK(BM_ResolveMixedStream)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
