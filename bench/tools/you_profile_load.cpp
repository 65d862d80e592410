// One load of the You page over a history file, as the app makes it: the
// source snapshot read in one database read, then the page built from it.
// Prints the wall and CPU time of each half, and writes the page (every
// text, number and state it shows) to a text file, so that two builds can be
// shown to give the same page.
//
//   you_profile_load <history.db> <page output file> [loads]
//
// The history is copied to a scratch folder first and the copy opened (the
// app's migrations run on the copy, never on the file given). The clock is
// five minutes after the history's last block, as the desktop benchmarks
// start the app; today is that moment's day in the local calendar.
// `loads` (default 1) loads again on the same connection, to see a warm load.

#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "../process_cpu_time.h"
#include "base/calendar.h"
#include "database/days/day_key.h"
#include "database/sql/connection.h"
#include "database/sql/database_queue.h"
#include "profile/narration/you_profile_claims_measures.h"
#include "profile/narration/you_profile_shared_copy.h"
#include "profile/narration/you_profile_snapshot.h"
#include "profile/narration/you_profile_snapshot_assembly.h"
#include "profile/source/you_profile_named_evidence_functions.h"
#include "profile/source/you_profile_source_dependencies.h"
#include "profile/source/you_profile_source_snapshot.h"

namespace {

using namespace orlune;

double wallSeconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// Writes what the page shows, one value a line.
class PageWriter {
 public:
  explicit PageWriter(std::ostream& out) : out_(out) {}

  void write(const YouProfileSnapshot& page) {
    line("evidenceThroughDay", page.evidenceThroughDay);
    line("semantic.derivationVersion", std::to_string(page.semanticState.derivationVersion));
    line("semantic.authorityEpoch", std::to_string(page.semanticState.authorityEpoch));
    line("semantic.eraseEpoch", std::to_string(page.semanticState.eraseEpoch));
    line("synthesis", page.synthesis);
    if (page.synthesisEvidence) evidence("synthesis.evidence", *page.synthesisEvidence);
    marks("synthesis.marks", page.synthesisMarks);
    for (const auto& section : page.sections) this->section(section);
    for (const auto& fact : page.sidebar.visibleFacts()) sidebarFact(fact);
    const auto& readiness = page.readiness;
    line("readiness.days",
         std::to_string(readiness.observedDays) + "/" + std::to_string(readiness.targetDays));
    line("readiness.weeks",
         std::to_string(readiness.observedWeeks) + "/" + std::to_string(readiness.targetWeeks));
    line("readiness.title", readiness.title);
    line("readiness.value", readiness.value);
    line("readiness.detail", readiness.detail);
  }

 private:
  void line(const std::string& key, const std::string& value) { out_ << key << ": " << value << '\n'; }

  static std::string ms(const std::optional<std::int64_t>& value) {
    return value ? std::to_string(*value) : std::string("-");
  }

  void marks(const std::string& key, const std::vector<YouProfileToolMark>& marks) {
    for (const auto& mark : marks) {
      line(key, mark.name + " within=" + mark.within.value_or("-") +
                    " entryPoints=" + std::to_string(mark.entryPoints.size()));
    }
  }

  void evidence(const std::string& key, const YouProfileEvidenceCopy& copy) {
    line(key + ".period", copy.periodLabel());
    line(key + ".summary", copy.summary());
    line(key + ".contributors", std::to_string(copy.contributorSources().size()));
    line(key + ".loopMoves", copy.loopMoves() ? "yes" : "no");
  }

  void section(const YouProfileArticleSection& section) {
    const std::string key = "section." + std::string(youProfileSectionIDText(section.id));
    line(key + ".title", section.title);
    line(key + ".state", std::string(youProfileEvidenceStateText(section.state)));
    line(key + ".primary", section.primaryObservationID.value_or("-"));
    line(key + ".body", section.body);
    marks(key + ".bodyMarks", section.bodyMarks);
    for (const auto& bullet : section.bullets) {
      line(key + ".bullet." + bullet.id, bullet.text);
      if (bullet.evidence) evidence(key + ".bullet." + bullet.id + ".evidence", *bullet.evidence);
      marks(key + ".bullet." + bullet.id + ".marks", bullet.marks);
    }
    if (section.evidence) evidence(key + ".evidence", *section.evidence);
    if (section.variant) {
      line(key + ".variant", section.variant->windowLabel + " | " + section.variant->text);
      evidence(key + ".variant.evidence", section.variant->evidence);
    }
    if (section.trend) {
      const auto& trend = *section.trend;
      line(key + ".trend", trend.metricLabel + " | " + std::to_string(static_cast<int>(trend.direction)) +
                               " | " + std::to_string(trend.magnitudeMs) + " | " + trend.magnitudeLabel +
                               " | " + trend.earlierPeriodLabel + " | " + trend.laterPeriodLabel + " | " +
                               trend.accessibilityLabel);
      for (const auto& point : trend.points) {
        line(key + ".trend.point", point.period.start + ".." + point.period.end + " | " + point.periodLabel +
                                       " | " + ms(point.valueMs) + " | " + point.valueLabel.value_or("-"));
      }
    }
    if (section.weekStrip) {
      const auto& strip = *section.weekStrip;
      line(key + ".weekStrip", strip.startLabel + " | " + strip.endLabel + " | " + strip.accessibilityLabel);
      for (const auto& column : strip.columns) {
        std::string values;
        for (const auto value : column.values) values += std::to_string(value) + " ";
        line(key + ".weekStrip.column",
             std::to_string(static_cast<int>(column.weekday)) + " " + column.label + " | " + values);
      }
    }
    if (section.planVsRecord) {
      const auto& plan = *section.planVsRecord;
      line(key + ".planVsRecord", plan.label + " | " + plan.earlierPeriodLabel + " | " +
                                      plan.laterPeriodLabel + " | " + plan.accessibilityLabel);
      for (const auto& week : plan.weeks) {
        line(key + ".planVsRecord.week",
             week.weekStart + " " + ms(week.plannedMs) + " " + ms(week.recordedMs));
      }
    }
    if (section.recommendation) {
      line(key + ".recommendation", section.recommendation->intentSourceID + " | " +
                                        section.recommendation->intentLabel + " | " +
                                        section.recommendation->text);
    }
    line(key + ".recordHeading", section.recordHeading.value_or("-"));
    for (const auto& record : section.record) {
      line(key + ".record." + record.id, record.text);
      if (record.evidence) evidence(key + ".record." + record.id + ".evidence", *record.evidence);
      marks(key + ".record." + record.id + ".marks", record.marks);
    }
    for (const auto& earlier : section.earlier) {
      line(key + ".earlier." + earlier.id, earlier.text);
      marks(key + ".earlier." + earlier.id + ".marks", earlier.marks);
    }
  }

  void sidebarFact(const YouProfileSidebarFact& fact) {
    const std::string key = "sidebar." + std::string(youProfileSidebarFactIDText(fact.id));
    line(key, fact.title + " | " + fact.value + " | " + fact.detail.value_or("-") + " | " +
                  std::string(youProfileEvidenceStateText(fact.state)) +
                  " | groups=" + std::to_string(fact.scheduleGroups.size()));
  }

  std::ostream& out_;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::cerr << "usage: you_profile_load <history.db> <page output file> [loads]\n";
    return 2;
  }
  const std::filesystem::path history = argv[1];
  const std::filesystem::path output = argv[2];
  const int loads = argc > 3 ? std::max(1, std::atoi(argv[3])) : 1;

  const auto scratch =
      std::filesystem::temp_directory_path() / ("you-profile-load-" + std::to_string(getpid()));
  std::filesystem::create_directories(scratch);
  const auto copy = scratch / "journal.db";
  std::filesystem::copy_file(history, copy);
  for (const char* suffix : {"-wal", "-shm"}) {
    const std::filesystem::path side = history.string() + suffix;
    if (std::filesystem::exists(side)) std::filesystem::copy_file(side, copy.string() + suffix);
  }

  int status = 0;
  {
    auto queue = DatabaseQueue::open(copy);
    const Calendar calendar = Calendar::current();
    const std::int64_t now = queue->read([](Connection& c) {
      return c.queryInt64("SELECT MAX(end_ts) FROM blocks").value_or(0);
    }) + 300'000;
    const std::string today = dayKey(now, calendar);
    const YouProfileNamedEvidenceCalendar named{calendar, youProfileLocaleWeekRules()};
    const YouProfileSourceDependencies dependencies = YouProfileSourceDependencies::standard();
    YouProfileSharedCopy shared;
    YouProfileClaimsPlansMeasures plans;
    YouProfileClaimsToolLoopMeasures toolLoop;
    YouProfileClaimsWorkOnMeasures workOn;
    YouProfileSnapshotAssembler assembler{shared, plans, toolLoop, workOn};

    std::cerr << "you_profile_load: today " << today << "\n";
    YouProfileSnapshot page;
    for (int load = 0; load < loads; ++load) {
      const double cpu0 = processCpuSeconds();
      const double wall0 = wallSeconds();
      const auto source = queue->read(
          [&](Connection& c) { return YouProfileSourceSnapshot::load(today, now, named, c, dependencies); });
      const double cpu1 = processCpuSeconds();
      const double wall1 = wallSeconds();
      page = assembler.make(source, calendar);
      const double cpu2 = processCpuSeconds();
      const double wall2 = wallSeconds();
      std::fprintf(stderr,
                   "you_profile_load: load %d: source %.3f s wall %.3f CPU-s, page %.3f s wall %.3f CPU-s, "
                   "total %.3f s wall %.3f CPU-s (facts %d, record days %zu)\n",
                   load + 1, wall1 - wall0, cpu1 - cpu0, wall2 - wall1, cpu2 - cpu1, wall2 - wall0,
                   cpu2 - cpu0, source.rowCounts.factRows, source.record.days.size());
    }
    std::ofstream out(output);
    PageWriter(out).write(page);
    if (!out) status = 1;
  }
  std::filesystem::remove_all(scratch);
  return status;
}
