#include "model/streams/stream_naming.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>
#include <unordered_map>
#include <utility>

#include "base/integer_text.h"
#include "base/unicode_text.h"
#include "database/sql/connection.h"
#include "things/anchors.h"
#include "things/site_brands.h"
#include "things/slug.h"

namespace orlune {
namespace {

using NamingTokenCounts = std::map<std::string, std::size_t>;

NamingTokenCounts countNamingTokens(const std::vector<std::string>& tokens) {
  NamingTokenCounts counts;
  for (const auto& token : tokens) ++counts[token];
  return counts;
}

// The best-scoring token of the member counts against a background given as
// a lookup; ties go to the token that sorts last.
template <class BackgroundCount>
std::optional<std::string> bestNamingToken(const NamingTokenCounts& member, std::size_t memberTotal,
                                           const BackgroundCount& backgroundCount,
                                           std::size_t backgroundTotal) {
  if (memberTotal == 0) return std::nullopt;
  std::optional<std::string> best;
  double bestScore = 0;
  for (const auto& [token, count] : member) {  // ascending: a later equal score wins
    const double score = StreamNamer::tokenScore(count, memberTotal, backgroundCount(token), backgroundTotal);
    if (!best || score >= bestScore) {
      best = token;
      bestScore = score;
    }
  }
  if (!best || bestScore < StreamNamer::kTokenThreshold) return std::nullopt;
  return best;
}

// The first grapheme upper-cased and the rest lower-cased.
std::string capitalizedNamingWord(const std::string& word) {
  const std::string first = graphemePrefix(word, 1);
  return toUppercase(first) + toLowercase(std::string_view(word).substr(first.size()));
}

std::string lastPathComponent(const std::string& path) {
  std::string last;
  std::size_t start = 0;
  while (start <= path.size()) {
    const std::size_t slash = path.find('/', start);
    const std::size_t end = slash == std::string::npos ? path.size() : slash;
    if (end > start) last = path.substr(start, end - start);
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return last.empty() ? path : last;
}

// The key with the most time; on equal times the one that sorts first.
std::optional<std::string> topByTime(const std::map<std::string, std::int64_t>& times) {
  std::optional<std::string> top;
  std::int64_t topMs = 0;
  for (const auto& [name, ms] : times) {  // ascending: the first of equals stays
    if (!top || ms > topMs) {
      top = name;
      topMs = ms;
    }
  }
  return top;
}

struct NamedStream {
  std::string anchorKey;
  bool autoNamed = false;
  std::vector<NamingMember> members;
  std::vector<std::int64_t> thingIDs;  // the members' ids, in the same order
};

}  // namespace

namespace StreamNamer {

std::vector<std::string> tokens(const std::vector<std::string>& labels) {
  std::vector<std::string> out;
  for (const auto& label : labels) {
    for (auto& piece : splitOnNonAlphanumerics(toLowercase(label))) {
      if (graphemeCount(piece) < 3) continue;
      if (isAnchorStopWord(piece)) continue;
      if (parsePlatformInteger(piece)) continue;
      out.push_back(std::move(piece));
    }
  }
  return out;
}

double tokenScore(std::size_t memberCount, std::size_t memberTotal, std::size_t backgroundCount,
                  std::size_t backgroundTotal) {
  const double n = static_cast<double>(memberTotal);
  const double b = static_cast<double>(std::max<std::size_t>(backgroundTotal, 1));
  return static_cast<double>(memberCount) / n - static_cast<double>(backgroundCount) / b;
}

std::optional<std::string> topToken(const std::vector<std::string>& labels,
                                    const std::vector<std::vector<std::string>>& background) {
  const auto memberTokens = tokens(labels);
  std::vector<std::string> backgroundTokens;
  for (const auto& other : background) {
    auto more = tokens(other);
    backgroundTokens.insert(backgroundTokens.end(), more.begin(), more.end());
  }
  const auto backgroundCounts = countNamingTokens(backgroundTokens);
  return bestNamingToken(
      countNamingTokens(memberTokens), memberTokens.size(),
      [&](const std::string& token) {
        const auto found = backgroundCounts.find(token);
        return found == backgroundCounts.end() ? std::size_t{0} : found->second;
      },
      backgroundTokens.size());
}

std::string displayForm(const std::string& token, const std::vector<std::string>& labels) {
  std::map<std::string, std::size_t> spellings;
  for (const auto& label : labels) {
    for (auto& piece : splitOnNonAlphanumerics(label)) {
      if (toLowercase(piece) == token) ++spellings[piece];
    }
  }
  std::optional<std::string> best;
  std::size_t bestCount = 0;
  for (const auto& [spelling, count] : spellings) {
    if (count > bestCount) {
      best = spelling;
      bestCount = count;
    }
  }
  return best ? *best : capitalizedNamingWord(token);
}

std::string composite(const std::optional<std::string>& primary,
                      const std::optional<std::string>& secondary) {
  if (!primary && !secondary) return "Untitled stream";
  if (!primary) return *secondary;
  if (!secondary) return *primary;
  if (toLowercase(*primary) == toLowercase(*secondary)) return *primary;
  return *primary + " \u00B7 " + *secondary;
}

std::optional<std::string> anchorName(const std::string& anchorKey,
                                      const std::vector<NamingMember>& members) {
  std::string name = anchorKey;
  for (auto kind : {AnchorKind::repo, AnchorKind::tracker, AnchorKind::slack}) {
    if (auto value = anchorValue(anchorKey, kind)) {
      name = *value;
      break;
    }
  }
  for (const auto& member : members) {
    if (!member.projectRoot) continue;
    const std::string& root = *member.projectRoot;
    if (slug(root) == name || slug(lastPathComponent(root)) == name)
      return root == ".codex" ? std::string("Codex") : root;
  }
  return std::nullopt;
}

}  // namespace StreamNamer

namespace linker {

void nameStreams(Connection& db) {
  std::map<std::int64_t, NamedStream> streams;  // ascending id
  db.forEach(
      "SELECT s.id AS stream_id, s.anchor_key, s.named_by, t.id AS thing_id, t.label, t.project_root\n"
      "FROM streams s\n"
      "JOIN stream_membership m ON m.stream_id = s.id\n"
      "JOIN things t ON t.id = m.thing_id\n"
      "ORDER BY s.id, t.id",
      {}, [&](const Row& row) {
        if (row.isNull("stream_id") || row.isNull("anchor_key") || row.isNull("label")) return;
        auto& stream = streams[row.int64("stream_id")];
        stream.anchorKey = row.text("anchor_key");
        const auto namedBy = row.optionalText("named_by");
        stream.autoNamed = !namedBy || *namedBy != "user";
        stream.members.push_back(NamingMember{row.text("label"), row.optionalText("project_root")});
        stream.thingIDs.push_back(row.int64("thing_id"));
      });
  if (std::none_of(streams.begin(), streams.end(), [](const auto& entry) { return entry.second.autoNamed; }))
    return;

  // Anchor names first: the streams they name need no token counts.
  std::map<std::int64_t, std::pair<std::string, StreamNamer::Rung>> names;  // ascending id
  std::vector<std::int64_t> unanchored;                                     // ascending id
  for (const auto& [id, stream] : streams) {
    if (!stream.autoNamed) continue;
    if (auto anchored = StreamNamer::anchorName(stream.anchorKey, stream.members)) {
      names[id] = {*anchored, StreamNamer::Rung::anchor};
    } else {
      unanchored.push_back(id);
    }
  }

  // Token names next, when a stream is left for them: every stream's token
  // counts, and their sum; a stream's background is the sum less its own
  // counts. The streams left after them take the composite of their top
  // application and site, which needs a pass over the blocks.
  std::unordered_map<std::int64_t, std::vector<std::int64_t>> compositeStreamsByThing;
  if (!unanchored.empty()) {
    std::map<std::int64_t, std::vector<std::string>> labelsByStream;
    std::map<std::int64_t, NamingTokenCounts> countsByStream;
    std::map<std::int64_t, std::size_t> totalByStream;
    std::unordered_map<std::string, std::size_t> allCounts;
    std::size_t allTotal = 0;
    for (const auto& [id, stream] : streams) {
      auto& labels = labelsByStream[id];
      for (const auto& member : stream.members) labels.push_back(member.label);
      const auto memberTokens = StreamNamer::tokens(labels);
      totalByStream[id] = memberTokens.size();
      allTotal += memberTokens.size();
      auto counts = countNamingTokens(memberTokens);
      for (const auto& [token, count] : counts) allCounts[token] += count;
      countsByStream[id] = std::move(counts);
    }
    for (const std::int64_t id : unanchored) {
      const auto& own = countsByStream[id];
      const std::size_t ownTotal = totalByStream[id];
      const auto token = bestNamingToken(
          own, ownTotal,
          [&](const std::string& t) {
            const auto mine = own.find(t);
            return allCounts[t] - (mine == own.end() ? 0 : mine->second);
          },
          allTotal - ownTotal);
      if (token) {
        names[id] = {StreamNamer::displayForm(*token, labelsByStream[id]), StreamNamer::Rung::token};
        continue;
      }
      names[id] = {std::string(), StreamNamer::Rung::composite};
      for (const std::int64_t thing : streams.at(id).thingIDs) compositeStreamsByThing[thing].push_back(id);
    }
  }

  if (!compositeStreamsByThing.empty()) {
    EntityResolver::SiteNames siteNames;
    db.forEach("SELECT domain, name FROM site_identity", {}, [&](const Row& row) {
      if (row.isNull("domain") || row.isNull("name")) return;
      siteNames.emplace(row.text("domain"), row.text("name"));
    });
    // The members' blocks through the thing index when they are a small
    // part of the history, else one scan of the table in its order (far
    // cheaper then than a lookup per block). Sums do not depend on the order.
    std::vector<std::int64_t> compositeThings;
    compositeThings.reserve(compositeStreamsByThing.size());
    for (const auto& [thing, owners] : compositeStreamsByThing) compositeThings.push_back(thing);
    const std::string thingList = nlohmann::json(compositeThings).dump();
    constexpr std::int64_t kLookedUpShare = 4;  // at most a quarter of the rows
    const std::int64_t memberBlocks =
        db.queryInt64("SELECT COUNT(*) FROM blocks WHERE thing_id IN (SELECT value FROM json_each(?))",
                      sqlArguments(thingList))
            .value_or(0);
    const bool lookedUp =
        memberBlocks * kLookedUpShare < db.queryInt64("SELECT MAX(rowid) FROM blocks").value_or(0);
    std::unordered_map<std::int64_t, std::map<std::string, std::int64_t>> appTimes;
    std::unordered_map<std::int64_t, std::map<std::string, std::int64_t>> siteTimes;
    std::unordered_map<std::string, std::string> siteDisplayNames;
    db.forEach(lookedUp ? "SELECT thing_id, app_name, site_domain, end_ts - start_ts AS ms\nFROM blocks\n"
                          "WHERE thing_id IN (SELECT value FROM json_each(?))"
                        : "SELECT thing_id, app_name, site_domain, end_ts - start_ts AS ms\nFROM blocks",
               lookedUp ? sqlArguments(thingList) : SqlArguments{}, [&](const Row& row) {
                 if (row.isNull("thing_id") || row.isNull("ms")) return;
                 const auto owners = compositeStreamsByThing.find(row.int64("thing_id"));
                 if (owners == compositeStreamsByThing.end()) return;
                 const std::int64_t ms = row.int64("ms");
                 const auto app = row.optionalText("app_name");
                 const std::string* site = nullptr;
                 if (auto domain = row.optionalText("site_domain")) {
                   auto display = siteDisplayNames.find(*domain);
                   if (display == siteDisplayNames.end()) {
                     auto name = EntityResolver::siteDisplayName(*domain, siteNames);
                     display = siteDisplayNames.emplace(std::move(*domain), std::move(name)).first;
                   }
                   site = &display->second;
                 }
                 for (const std::int64_t streamID : owners->second) {
                   if (app) appTimes[streamID][*app] += ms;
                   if (site) siteTimes[streamID][*site] += ms;
                 }
               });
    for (auto& [id, named] : names) {
      if (named.second != StreamNamer::Rung::composite) continue;
      const auto apps = appTimes.find(id);
      const auto sites = siteTimes.find(id);
      named.first =
          StreamNamer::composite(apps == appTimes.end() ? std::nullopt : topByTime(apps->second),
                                 sites == siteTimes.end() ? std::nullopt : topByTime(sites->second));
    }
  }

  for (const auto& [id, named] : names) {
    db.runWith("UPDATE streams SET name = ?, name_rung = ?\nWHERE id = ? AND named_by = 'auto'", named.first,
               std::string(streamNameRungRawValue(named.second)), id);
  }
}

}  // namespace linker
}  // namespace orlune
