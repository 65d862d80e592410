#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "things/category_mapping.h"

namespace orlune {

class Connection;
class DatabaseQueue;

// Records the user's changes of a category override: merges them into the
// stored overrides and re-files the blocks an application override affects.
class CategoryOverrideStore {
 public:
  // Sets the category of every block of one application (by name) without a
  // site, except "Meeting" blocks, and re-derives their work types; inside
  // the caller's write. Returns the touched day keys.
  using RecategorizeAppBlocks = std::function<std::vector<std::string>(
      Connection&, const std::string& appName, const std::string& category)>;

  CategoryOverrideStore(DatabaseQueue& database, RecategorizeAppBlocks recategorizeAppBlocks);

  // Adds the raw overrides to the stored ones (a given key replaces the
  // stored value; nothing is removed), stores the result and returns the
  // merged, normalised maps. The read, the merge and the write are one
  // transaction, so two saves never lose each other's changes. Throws the
  // database's errors and MetaStoreFailure (categoryOverridesEncodingFailed);
  // on a failure the stored overrides are unchanged.
  CategoryMapping saveOverrides(const std::map<std::string, std::string>& apps,
                                const std::map<std::string, std::string>& sites) const;

  // Files an application under a category: stores the override under the
  // lower-cased name (and the lower-cased bundle identifier when there is
  // one), then re-files the blocks of the name and of every other name its
  // blocks were recorded under with that bundle identifier, in ascending
  // order, all in one write. The first failure is thrown and nothing of the
  // choice stays: neither the override nor any re-filed name.
  void applyOverride(const std::string& appName, const std::optional<std::string>& bundleID,
                     const std::string& categoryName) const;

  // DesignationStore.appNames: the distinct application names of the blocks
  // with that bundle identifier and no site; inside the caller's access.
  static std::vector<std::string> appNames(const std::string& bundleID, Connection& db);

  // The merge of saveOverrides inside the caller's write.
  static CategoryMapping saveOverrides(const std::map<std::string, std::string>& apps,
                                       const std::map<std::string, std::string>& sites, Connection& db);

 private:
  DatabaseQueue* database_;
  RecategorizeAppBlocks recategorizeAppBlocks_;
};

}  // namespace orlune
