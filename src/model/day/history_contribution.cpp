#include "model/day/history_contribution.h"

#include <algorithm>

#include "base/unicode_text.h"
#include "database/records/block.h"
#include "database/records/terminal_agent.h"

namespace orlune {

std::string HistoryContribution::id() const {
  std::string text(kindRawValue(kind));
  text += ':';
  text += key;
  return text;
}

HistoryContribution::Contributor HistoryContribution::forBlock(const Block& block) {
  std::string storage;
  if (block.siteDomain) {
    const std::string_view site = trimWhitespaceAndNewlines(*block.siteDomain, storage);
    if (!site.empty()) return Contributor{Kind::browser, std::string(site), std::string(site)};
  }
  if (block.terminalAgent) {
    std::string key = "agent:";
    key += rawValue(*block.terminalAgent);
    return Contributor{Kind::app, std::move(key), std::string(displayName(*block.terminalAgent))};
  }
  std::string nameStorage;
  const std::string_view name = trimWhitespaceAndNewlines(block.appName, nameStorage);
  const std::string_view bundle = trimWhitespaceAndNewlines(block.bundleID, storage);
  return Contributor{Kind::app, bundle.empty() ? toLowercase(name) : std::string(bundle), std::string(name)};
}

bool contributionPrecedes(const HistoryContribution& a, const HistoryContribution& b) {
  if (a.durationMs != b.durationMs) return a.durationMs > b.durationMs;
  if (a.earliestStart != b.earliestStart) return a.earliestStart < b.earliestStart;
  if (const int byName = nfcCompare(a.name, b.name); byName != 0) return byName < 0;
  return nfcCompare(a.id(), b.id()) < 0;
}

void sortContributions(std::vector<HistoryContribution>& contributions) {
  std::stable_sort(contributions.begin(), contributions.end(), contributionPrecedes);
}

}  // namespace orlune
