#include "model/streams/stream_absorption.h"

#include <array>
#include <optional>
#include <string>

#include "database/sql/connection.h"

namespace orlune::linker {

void absorbMergedStreams(const AnchorChains& finalChains, StreamAttributionMerger& attributions,
                         Connection& db) {
  // The map is ordered by absorbed anchor already.
  static constexpr std::array<std::string_view, 2> kCraftTablesWithIntendedStream{"craft_proposals",
                                                                                  "craft_attainment_seeds"};
  for (const auto& [absorbed, survivor] : finalChains) {
    if (absorbed == survivor) continue;
    const auto absorbedID =
        db.queryInt64("SELECT id FROM streams WHERE anchor_key = ?", sqlArguments(absorbed));
    if (!absorbedID) continue;
    struct AbsorbedChoices {
      std::optional<std::string> name;
      std::optional<std::string> namedBy;
      std::optional<std::string> designation;
      std::optional<std::string> summary;
    };
    std::optional<AbsorbedChoices> choices;
    db.forEach("SELECT name, named_by, designation, summary_override FROM streams WHERE id = ?",
               sqlArguments(*absorbedID), [&](const Row& row) {
                 bool wrongType = false;
                 auto text = [&](std::string_view column) -> std::optional<std::string> {
                   const auto view = row.textViewIfText(column, wrongType);
                   return view ? std::optional<std::string>(*view) : std::nullopt;
                 };
                 choices = AbsorbedChoices{text("name"), text("named_by"), text("designation"),
                                           text("summary_override")};
               });
    if (choices) {
      if (choices->namedBy == "user" && choices->name) {
        db.runWith(
            "UPDATE streams SET name = ?, named_by = 'user' WHERE anchor_key = ? AND named_by = 'auto'",
            *choices->name, survivor);
      }
      if (choices->designation) {
        db.runWith("UPDATE streams SET designation = ? WHERE anchor_key = ? AND designation IS NULL",
                   *choices->designation, survivor);
      }
      if (choices->summary) {
        db.runWith(
            "UPDATE streams SET summary_override = ? WHERE anchor_key = ? AND summary_override IS NULL",
            *choices->summary, survivor);
      }
    }
    if (const auto survivorID =
            db.queryInt64("SELECT id FROM streams WHERE anchor_key = ?", sqlArguments(survivor))) {
      db.runWith("UPDATE pins SET stream_id = ? WHERE stream_id = ?", *survivorID, *absorbedID);
      db.runWith("UPDATE hold_attainment SET intended_stream_id = ? WHERE intended_stream_id = ?",
                 *survivorID, *absorbedID);
      for (const auto table : kCraftTablesWithIntendedStream) {
        db.runWith(
            "UPDATE " + std::string(table) + " SET intended_stream_id = ? WHERE intended_stream_id = ?",
            *survivorID, *absorbedID);
      }
      attributions.mergeStream(*absorbedID, *survivorID, db);
    }
    db.runWith("DELETE FROM stream_membership WHERE stream_id = ?", *absorbedID);
    db.runWith("DELETE FROM stream_membership_evidence WHERE stream_id = ?", *absorbedID);
    db.runWith("DELETE FROM stream_profile WHERE stream_id = ?", *absorbedID);
    db.runWith("DELETE FROM streams WHERE id = ?", *absorbedID);
  }
}

}  // namespace orlune::linker
