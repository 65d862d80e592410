#include "model/streams/anchor_resolution.h"

#include <algorithm>

#include "model/streams/stream_rederivation.h"

namespace orlune {

std::optional<std::string> AnchorResolution::resolve(std::string_view key) const {
  const std::string text(key);
  if (const auto mapped = remap.find(text); mapped != remap.end()) {
    if (mapped->second.size() == 1) return *mapped->second.begin();
    return std::nullopt;
  }
  if (liveAnchors.contains(text)) return text;
  if (const auto compact = compactIndex.find(text);
      compact != compactIndex.end() && compact->second.size() == 1)
    return *compact->second.begin();
  return std::nullopt;
}

AnchorResolution StreamRederivation::anchorResolution(std::set<std::string> liveAnchors, AnchorRemap remap) {
  AnchorResolution out;
  out.liveAnchors = std::move(liveAnchors);
  out.remap = std::move(remap);
  for (auto& [key, anchors] : out.remap)
    if (out.liveAnchors.contains(key)) anchors.insert(key);
  for (const auto& anchor : out.liveAnchors) {
    std::string compact;
    std::copy_if(anchor.begin(), anchor.end(), std::back_inserter(compact), [](char c) { return c != '-'; });
    out.compactIndex[compact].insert(anchor);
  }
  return out;
}

}  // namespace orlune
