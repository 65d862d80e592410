#include <algorithm>

#include "database/sql/connection.h"
#include "model/streams/designation_store.h"
#include "model/streams/file_browser_order.h"
#include "model/streams/personal_folder_paths.h"
#include "settings/meta_store.h"

namespace orlune {

namespace {

// A stored folder as paths are compared with it (the folder itself when it
// is not absolute).
std::string comparableFolder(const std::string& folder) {
  return comparablePersonalPath(folder).value_or(folder);
}

}  // namespace

bool DesignationStore::addPersonalFolder(const std::string& path, Connection& db) {
  const auto resolved = comparablePersonalPath(path);
  if (!resolved) return false;

  std::vector<std::string> folders = MetaStore::personalFolders(db);
  for (const std::string& folder : folders) {
    const std::string listed = comparableFolder(folder);
    if (listed == *resolved) return false;
    if (isInsidePersonalFolder(*resolved, listed)) return false;  // already covered
  }
  std::erase_if(folders, [&](const std::string& folder) {
    return isInsidePersonalFolder(comparableFolder(folder), *resolved);
  });
  folders.push_back(*resolved);
  const FileBrowserOrder order;
  std::stable_sort(folders.begin(), folders.end(),
                   [&order](const std::string& a, const std::string& b) { return order(a, b); });
  MetaStore::setPersonalFolders(folders, db);
  return true;
}

void DesignationStore::removePersonalFolder(const std::string& path, Connection& db) {
  std::vector<std::string> folders = MetaStore::personalFolders(db);
  std::erase(folders, path);
  MetaStore::setPersonalFolders(folders, db);
}

}  // namespace orlune
