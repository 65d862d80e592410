// Colour and font lookups of the theme's Qt mapping: after the first
// lookup of a key, a lookup allocates nothing (the counters report the
// allocations per lookup) and takes well under a microsecond.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <atomic>
#include <cstdlib>
#include <new>

#include "ui/theme/theme_tokens.h"
#include "ui/theme/views/qt_theme.h"

namespace {

std::atomic<long> themeBenchAllocations{0};

}  // namespace

void* operator new(std::size_t size) {
  themeBenchAllocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

using namespace orlune;

QGuiApplication& themeBenchApp() {
  static int argc = 3;
  static char name[] = "theme_lookups_qt_bench";
  static char platform[] = "-platform";
  static char offscreen[] = "offscreen";
  static char* argv[] = {name, platform, offscreen, nullptr};
  static QGuiApplication app(argc, argv);
  return app;
}

void BM_ThemeColorLookup(benchmark::State& state) {
  themeBenchApp();
  QtTheme theme;
  const ColorRef colours[] = {theme::foreground, theme::selectionFill11, theme::mutedInk,
                              theme::glassCardFill};
  const ColorAppearance appearances[] = {{false, false}, {true, false}, {false, true}, {true, true}};
  long lookups = 0;
  const long before = themeBenchAllocations.load();
  for (auto _ : state) {
    for (const auto appearance : appearances) {
      for (const auto colour : colours) {
        benchmark::DoNotOptimize(theme.color(colour, appearance));
        ++lookups;
      }
    }
  }
  state.counters["allocsPerLookup"] =
      static_cast<double>(themeBenchAllocations.load() - before) / static_cast<double>(lookups);
  state.SetItemsProcessed(lookups);
}
BENCHMARK(BM_ThemeColorLookup);

void BM_ThemeFontLookup(benchmark::State& state) {
  themeBenchApp();
  QtTheme theme;
  ThemeEnvironment plain;
  ThemeEnvironment preview;
  preview.fontPreviewScale = 1.5;
  ThemeEnvironment installed;
  installed.fontOverride =
      ThemeFontOverride{std::string("DejaVu Sans Condensed Family"), FontWidth::condensed, 1};
  const ThemeEnvironment* environments[] = {&plain, &preview, &installed};
  // The first lookup of each key makes its font.
  for (const auto* environment : environments) {
    for (const auto& named : typography::kNamedVariants) theme.font(named.variant, *environment);
  }
  long lookups = 0;
  const long before = themeBenchAllocations.load();
  for (auto _ : state) {
    for (const auto* environment : environments) {
      for (const auto& named : typography::kNamedVariants) {
        benchmark::DoNotOptimize(&theme.font(named.variant, *environment));
        ++lookups;
      }
    }
  }
  state.counters["allocsPerLookup"] =
      static_cast<double>(themeBenchAllocations.load() - before) / static_cast<double>(lookups);
  state.SetItemsProcessed(lookups);
}
BENCHMARK(BM_ThemeFontLookup);

void BM_ThemeIconLookup(benchmark::State& state) {
  themeBenchApp();
  QtTheme theme;
  const QColor ink(28, 31, 36);
  for (const IconGlyph glyph : allIconGlyphs()) theme.icon(glyph, ink, 16, 2.0);
  long lookups = 0;
  const long before = themeBenchAllocations.load();
  for (auto _ : state) {
    for (const IconGlyph glyph : allIconGlyphs()) {
      benchmark::DoNotOptimize(&theme.icon(glyph, ink, 16, 2.0));
      ++lookups;
    }
  }
  state.counters["allocsPerLookup"] =
      static_cast<double>(themeBenchAllocations.load() - before) / static_cast<double>(lookups);
  state.SetItemsProcessed(lookups);
}
BENCHMARK(BM_ThemeIconLookup);

}  // namespace
