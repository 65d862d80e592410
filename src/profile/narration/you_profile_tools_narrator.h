#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "profile/claims/you_profile_tools_source.h"
#include "profile/engine/you_profile_observation_finding.h"
#include "profile/engine/you_profile_window_measurement.h"
#include "profile/narration/you_profile_article.h"
#include "profile/narration/you_profile_loop_moves_copy.h"
#include "profile/narration/you_profile_shared_copy.h"
#include "profile/narration/you_profile_tool_loop_measures.h"
#include "profile/source/you_profile_source_snapshot.h"

namespace orlune {

class Calendar;

// The words of the "Tools and flow" chapter: the loop of tools in its claim,
// earlier and fortnight forms, the drawing of the moves between the loop's
// tools, and the Record lines of main tools, loop and loop companion.
class YouProfileToolsNarrator {
 public:
  using ToolNames = std::map<std::string, YouProfileToolName>;

  YouProfileToolsNarrator(const YouProfileSharedCopy& shared, const YouProfileToolLoopMeasures& measures)
      : shared_(shared), measures_(measures) {}

  // "from A to B and back" for two to four tools; none otherwise.
  std::optional<std::string> loopPhrase(const std::vector<std::string>& names) const;
  // The claim of a loop finding's marks; none when the loop has no phrase.
  std::optional<std::string> loopClaim(const std::vector<YouProfileToolMark>& marks, bool recent) const;
  // The finding's marks anchored at the claim's loop phrase.
  std::vector<YouProfileToolMark> loopClaimMarks(const std::vector<YouProfileToolMark>& marks) const;
  // The loop claim's evidence with the drawing of the finding's moves.
  YouProfileEvidenceCopy loopClaimEvidence(const YouProfileEvidenceCopy& evidence,
                                           const YouProfileToolLoopFinding& finding) const;
  std::optional<std::string> loopFortnightVariant(const YouProfileObservationFinding& finding,
                                                  const YouProfileWindowMeasurement& measurement) const;
  std::optional<std::string> earlierLoopClaim(std::string_view templateKey,
                                              const std::map<std::string, std::string>& values) const;
  std::vector<YouProfileToolMark> earlierLoopMarks(std::string_view templateKey,
                                                   const std::map<std::string, std::string>& values) const;

  // The drawing of the loop's moves (YouProfileLoopMovesCopy.make).
  std::optional<YouProfileLoopMovesCopy> loopMovesCopy(
      const std::vector<std::string>& names, const std::vector<std::string>& keys,
      const std::vector<YouProfileLoopMoveCount>& moves) const;
  std::string moveText(const std::string& from, const std::string& to, int count) const;

  std::string mainToolPhrase(const YouProfileMainTool& tool, double weeks) const;
  std::optional<std::string> mainToolsLine(const std::vector<YouProfileMainTool>& tools, double weeks) const;
  std::vector<YouProfileToolMark> mainToolsMarks(const std::vector<YouProfileMainTool>& tools,
                                                 double weeks) const;

  // These take the loop's keys already turned to start at the main tool.
  std::optional<std::string> recordLoopPhrase(const std::vector<std::string>& turnedKeys,
                                              const ToolNames& toolNames) const;
  std::optional<std::string> loopLine(const std::vector<std::string>& turnedKeys, int sessionsWithLoop,
                                      int sessions, const ToolNames& toolNames) const;
  std::vector<YouProfileToolMark> loopMarks(const std::vector<std::string>& turnedKeys,
                                            const ToolNames& toolNames) const;
  // The loop summary and a sentence per tool (stored loop order) that has
  // entry points.
  std::string loopEvidenceSummary(const std::vector<std::string>& keys, const ToolNames& toolNames) const;
  std::optional<std::string> loopCompanionLine(const std::vector<std::string>& companionKeys,
                                               const ToolNames& toolNames) const;

  // Main tools, loop, loop companion; none when the recorded period has no
  // week.
  std::vector<YouProfileRecordLine> recordLines(const YouProfileSourceSnapshot& snapshot,
                                                const Calendar& calendar) const;

 private:
  const YouProfileSharedCopy& shared_;
  const YouProfileToolLoopMeasures& measures_;
};

}  // namespace orlune
