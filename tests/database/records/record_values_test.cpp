#include <gtest/gtest.h>

#include <string>

#include "database/records/browser_identity_backfill_report.h"
#include "database/records/calendar_status.h"
#include "database/records/craft_draft_records.h"
#include "database/records/craft_hold_records.h"
#include "database/records/day_event.h"
#include "database/records/meeting_span.h"
#include "database/records/membership_evidence_method.h"
#include "database/records/site_identity.h"
#include "database/records/site_metadata.h"

namespace orlune {
namespace {

template <class E, class Parse>
void expectRawValues(const std::vector<std::pair<E, std::string_view>>& table, Parse parse) {
  for (const auto& [value, raw] : table) {
    EXPECT_EQ(rawValue(value), raw);
    EXPECT_EQ(parse(raw), value) << raw;
    std::string upper(raw);
    upper[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(upper[0])));
    EXPECT_EQ(parse(upper), std::nullopt) << upper;
  }
  EXPECT_EQ(parse(""), std::nullopt);
}

TEST(RecordEnumerationsTest, RawValuesRoundTripExactly) {
  expectRawValues<DayEvent::Kind>({{DayEvent::Kind::login, "login"},
                                   {DayEvent::Kind::logout, "logout"},
                                   {DayEvent::Kind::break_, "break"},
                                   {DayEvent::Kind::unobserved, "unobserved"},
                                   {DayEvent::Kind::degraded, "degraded"}},
                                  dayEventKindFromRaw);
  expectRawValues<UnobservedCause>({{UnobservedCause::quit, "quit"},
                                    {UnobservedCause::sleep, "sleep"},
                                    {UnobservedCause::lock, "lock"},
                                    {UnobservedCause::pause, "pause"},
                                    {UnobservedCause::crash, "crash"},
                                    {UnobservedCause::unseen, "unseen"}},
                                   unobservedCauseFromRaw);
  expectRawValues<MembershipEvidenceMethod>({{MembershipEvidenceMethod::anchor, "anchor"},
                                             {MembershipEvidenceMethod::wordMatch, "word-match"},
                                             {MembershipEvidenceMethod::copyEdge, "copy-edge"},
                                             {MembershipEvidenceMethod::sieve, "sieve"},
                                             {MembershipEvidenceMethod::coOccurrence, "co-occurrence"}},
                                            membershipEvidenceMethodFromRaw);
  EXPECT_EQ(membershipEvidenceMethodFromRaw("cooccurrence"), std::nullopt);
  EXPECT_EQ(membershipEvidenceMethodFromRaw("co_occurrence"), std::nullopt);
  std::string derived;
  for (auto m : {MembershipEvidenceMethod::wordMatch, MembershipEvidenceMethod::copyEdge,
                 MembershipEvidenceMethod::coOccurrence}) {
    if (!derived.empty()) derived += ", ";
    derived += "'" + std::string(rawValue(m)) + "'";
  }
  EXPECT_EQ(kDerivedMembershipEvidenceMethodsSql, derived);

  expectRawValues<CalendarOrganizerStatus>({{CalendarOrganizerStatus::selfOrganized, "self"},
                                            {CalendarOrganizerStatus::other, "other"},
                                            {CalendarOrganizerStatus::unknown, "unknown"}},
                                           calendarOrganizerStatusFromRaw);
  expectRawValues<CalendarTruthStatus>({{CalendarTruthStatus::off, "off"},
                                        {CalendarTruthStatus::checking, "checking"},
                                        {CalendarTruthStatus::ready, "ready"},
                                        {CalendarTruthStatus::stale, "stale"},
                                        {CalendarTruthStatus::revoked, "revoked"},
                                        {CalendarTruthStatus::failed, "failed"}},
                                       calendarTruthStatusFromRaw);
  expectRawValues<CraftProposalKind>({{CraftProposalKind::move, "move"},
                                      {CraftProposalKind::dependentHold, "dependent_hold"},
                                      {CraftProposalKind::standaloneHold, "standalone_hold"}},
                                     craftProposalKindFromRaw);
  EXPECT_EQ(craftProposalKindFromRaw("dependentHold"), std::nullopt);
  expectRawValues<CraftDraftPhase>({{CraftDraftPhase::provisional, "provisional"},
                                    {CraftDraftPhase::stale, "stale"},
                                    {CraftDraftPhase::committed, "committed"},
                                    {CraftDraftPhase::expired, "expired"}},
                                   craftDraftPhaseFromRaw);
  expectRawValues<CraftProposalChoice>({{CraftProposalChoice::pending, "pending"},
                                        {CraftProposalChoice::agreed, "agreed"},
                                        {CraftProposalChoice::skipped, "skipped"},
                                        {CraftProposalChoice::unavailable, "unavailable"}},
                                       craftProposalChoiceFromRaw);
  expectRawValues<CraftCleanupState>(
      {{CraftCleanupState::open, "open"}, {CraftCleanupState::quiescing, "quiescing"}},
      craftCleanupStateFromRaw);
  expectRawValues<CraftHoldWriteState>({{CraftHoldWriteState::staged, "staged"},
                                        {CraftHoldWriteState::pending, "pending"},
                                        {CraftHoldWriteState::writing, "writing"},
                                        {CraftHoldWriteState::written, "written"},
                                        {CraftHoldWriteState::failed, "failed"},
                                        {CraftHoldWriteState::unknown, "unknown"},
                                        {CraftHoldWriteState::conflict, "conflict"},
                                        {CraftHoldWriteState::unavailable, "unavailable"},
                                        {CraftHoldWriteState::missing, "missing"},
                                        {CraftHoldWriteState::deletionObserved, "deletion_observed"},
                                        {CraftHoldWriteState::outcomeFinalized, "outcome_finalized"},
                                        {CraftHoldWriteState::honored, "honored"},
                                        {CraftHoldWriteState::expired, "expired"}},
                                       craftHoldWriteStateFromRaw);
  EXPECT_EQ(craftHoldWriteStateFromRaw("deletionObserved"), std::nullopt);
}

TEST(SiteMetadataTest, CutsTextsByUserPerceivedCharacters) {
  const std::string emoji = "\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD";  // thumbs up + skin tone: one character
  const std::string combining = "e\xCC\x81";                     // e + combining acute: one character
  FetchedPageFields fields;
  fields.title = std::string(300, 'a');
  fields.ogType = std::string(301, 'b');
  fields.description = std::string(1001, 'c');
  fields.keywords = std::string(1000, 'k');
  for (int i = 0; i < 150; ++i) fields.ogSiteName += emoji + combining;
  fields.applicationName = fields.ogSiteName + "x";
  for (int i = 0; i < 21; ++i) fields.structuredDataTypes.push_back("T" + std::to_string(i));
  auto m = SiteMetadata::make("x.org", fields, 5, 2);
  EXPECT_EQ(m.title, fields.title);
  EXPECT_EQ(m.ogType, std::string(300, 'b'));
  EXPECT_EQ(m.description, std::string(1000, 'c'));
  EXPECT_EQ(m.keywords, fields.keywords);
  EXPECT_EQ(m.ogSiteName, fields.ogSiteName);
  EXPECT_EQ(m.applicationName, fields.ogSiteName);
  ASSERT_EQ(m.structuredDataTypes.size(), 20u);
  EXPECT_EQ(m.structuredDataTypes.back(), "T19");
  EXPECT_TRUE(m.fetchSucceeded);

  fields.structuredDataTypes.resize(20);
  EXPECT_EQ(SiteMetadata::make("x.org", fields, 5, 2).structuredDataTypes.size(), 20u);

  auto failed = SiteMetadata::make("x.org", std::nullopt, 9, 3);
  EXPECT_EQ(failed, (SiteMetadata{"x.org", "", "", "", "", "", "", {}, false, 9, 3}));
}

TEST(SiteIdentityPatchTest, AppliesTheRules) {
  SiteIdentity stored{"x.org", "X", "/i.png", "manifest", "News", "seo", true, true, 1};

  auto untouched = applySiteIdentityPatchTo(stored, "x.org", SiteIdentityPatch{}, 50);
  SiteIdentity expected = stored;
  expected.updatedAt = 50;
  EXPECT_EQ(untouched, expected);

  EXPECT_EQ(applySiteIdentityPatchTo(std::nullopt, "new.org", SiteIdentityPatch{}, 7),
            (SiteIdentity{"new.org", {}, {}, {}, {}, {}, false, false, 7}));

  SiteIdentityPatch clear;
  clear.category = SiteIdentityCategoryPatch::set(std::nullopt);
  clear.resolved = false;
  auto cleared = applySiteIdentityPatchTo(stored, "x.org", clear, 2);
  EXPECT_EQ(cleared.category, std::nullopt);
  EXPECT_TRUE(cleared.categoryResolved);
  EXPECT_TRUE(cleared.resolved);

  SiteIdentity fresh{"y.org"};
  SiteIdentityPatch source;
  source.categorySource = "seo-fallback";
  source.name = "Y";
  auto sourced = applySiteIdentityPatchTo(fresh, "y.org", source, 3);
  EXPECT_TRUE(sourced.categoryResolved);
  EXPECT_EQ(sourced.name, "Y");
  EXPECT_FALSE(sourced.resolved);

  EXPECT_EQ(SiteIdentityCategoryPatch::set(std::nullopt), SiteIdentityCategoryPatch::set(std::nullopt));
  EXPECT_NE(SiteIdentityCategoryPatch::set(std::nullopt), SiteIdentityCategoryPatch::unchanged());
  EXPECT_NE(SiteIdentityCategoryPatch::set("A"), SiteIdentityCategoryPatch::set("B"));
}

TEST(CraftRecordsTest, PersistedDraftLookupAndEquality) {
  CraftPersistedDraft draft;
  EXPECT_EQ(draft.proposal(1), std::nullopt);
  CraftProposalRow a;
  a.id = 4;
  a.stableKey = "a";
  CraftProposalRow b = a;
  b.id = 9;
  b.stableKey = "b";
  draft.proposals = {a, b};
  EXPECT_EQ(draft.proposal(9), b);
  EXPECT_EQ(draft.proposal(5), std::nullopt);
  CraftPersistedDraft reordered = draft;
  std::swap(reordered.proposals[0], reordered.proposals[1]);
  EXPECT_NE(draft, reordered);

  CraftDayPlanSeed monday{"2024-03-04", "2024-03-04", {1, 2}, 0, 0, 1, 0};
  CraftDayPlanSeed tuesday{"2024-03-05", "2024-03-04", {3, 4}, 0, 0, 1, 0};
  CraftFinishCommitRequest r1{1, 0, 1, "UTC", 0, 0, 9, {monday, tuesday}};
  CraftFinishCommitRequest r2 = r1;
  r2.dayPlans = {tuesday, monday};
  EXPECT_NE(r1, r2);
}

TEST(RecordEqualityTest, OptionalsAndRanges) {
  MeetingSpan a{std::nullopt, "zoom", 1, 2, "d"};
  MeetingSpan b = a;
  b.id = 1;
  EXPECT_NE(a, b);
  BrowserIdentityBackfillReport r1;
  r1.addressableDays = DayKeyRange{"2024-01-01", "2024-02-01"};
  BrowserIdentityBackfillReport r2 = r1;
  r2.addressableDays->upper = "2024-03-01";
  EXPECT_NE(r1, r2);
}

}  // namespace
}  // namespace orlune
