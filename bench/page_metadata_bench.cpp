// Cost of reading a fetched page's metadata (title, meta tags, JSON-LD
// types) from a 500 KB page, the largest the network gate hands over.
// Target: under 5 ms per page.

#include <benchmark/benchmark.h>

#include <string>

#include "model/sites/favicon_service.h"
#include "model/sites/site_category_inference.h"
#include "model/sites/site_meta_bag.h"

namespace {

std::string largePage(std::size_t targetBytes) {
  std::string page =
      "<!DOCTYPE html><html lang=\"en\"><head><meta charset=\"utf-8\">"
      "<title>Acme Tracker \xE2\x80\x94 issue tracking for agile teams</title>"
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
      "<meta name=\"description\" content=\"Plan sprints, track issues and ship with your team.\">"
      "<meta property=\"og:type\" content=\"website\"><meta property=\"og:site_name\" content=\"Acme\">"
      "<link rel=\"manifest\" href=\"/site.webmanifest\"><link rel=\"apple-touch-icon\" href=\"/touch.png\">"
      "<script type=\"application/ld+json\">{\"@context\":\"https://schema.org\",\"@graph\":["
      "{\"@type\":\"WebSite\",\"name\":\"Acme\"},{\"@type\":\"Organization\",\"logo\":{\"@type\":"
      "\"ImageObject\"}}]}"
      "</script><script>window.__state = {\"a\": [1, 2, 3]};</script></head><body>";
  int row = 0;
  while (page.size() < targetBytes) {
    page += "<div class=\"row r" + std::to_string(row) + "\"><a href=\"/items/" + std::to_string(row) +
            "\" title=\"Item\">Item " + std::to_string(row) +
            "</a><span data-meta=\"x\">Status: open &middot; assigned to someone &lt;team&gt;</span>"
            "<img src=\"/img/" +
            std::to_string(row) + ".png\" alt=\"\"></div>\n";
    if (row % 500 == 0) {
      page +=
          "<script "
          "type=\"application/ld+json\">{\"@type\":\"Product\",\"offers\":{\"@type\":\"Offer\"}}</script>";
    }
    ++row;
  }
  return page + "</body></html>";
}

void BM_SiteMetaBagParse(benchmark::State& state) {
  const std::string page = largePage(500 * 1000);
  for (auto _ : state) {
    auto bag = orlune::SiteMetaBag::parse(page);
    benchmark::DoNotOptimize(bag);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * page.size()));
}
BENCHMARK(BM_SiteMetaBagParse)->Unit(benchmark::kMillisecond);

void BM_ParseAndClassify(benchmark::State& state) {
  const std::string page = largePage(500 * 1000);
  for (auto _ : state) {
    auto bag = orlune::SiteMetaBag::parse(page);
    auto category = orlune::keywordCategory(bag);
    if (!category) category = orlune::structuredDataCategory(bag.structuredDataTypes);
    benchmark::DoNotOptimize(category);
  }
}
BENCHMARK(BM_ParseAndClassify)->Unit(benchmark::kMillisecond);

void BM_IconLinks(benchmark::State& state) {
  const std::string page = largePage(500 * 1000);
  for (auto _ : state) {
    auto manifest = orlune::FaviconService::linkHref(page, orlune::FaviconService::LinkRel::manifest);
    benchmark::DoNotOptimize(manifest);
  }
}
BENCHMARK(BM_IconLinks)->Unit(benchmark::kMillisecond);

}  // namespace
