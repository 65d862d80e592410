#include <algorithm>

#include "base/unicode_text.h"
#include "database/sql/connection.h"
#include "model/streams/designation_store.h"
#include "model/streams/file_browser_order.h"
#include "things/absolute_paths.h"
#include "settings/meta_store.h"

namespace orlune {

namespace {

// The lower-cased normalised form of a stored folder (the folder itself,
// lower-cased, when it does not normalise).
std::string comparableFolder(const std::string& folder) {
  return toLowercase(normalizedAbsolutePath(folder).value_or(folder));
}

bool isInsideFolder(const std::string& lowerPath, const std::string& lowerFolder) {
  return lowerPath.size() > lowerFolder.size() && lowerPath.starts_with(lowerFolder) &&
         lowerPath[lowerFolder.size()] == '/';
}

}  // namespace

bool DesignationStore::addPersonalFolder(const std::string& path, Connection& db) {
  const auto normalized = normalizedAbsolutePath(path);
  if (!normalized) return false;
  const std::string lowerPath = toLowercase(*normalized);

  std::vector<std::string> folders = MetaStore::personalFolders(db);
  for (const std::string& folder : folders) {
    if (toLowercase(folder) == lowerPath) return false;
    if (isInsideFolder(lowerPath, comparableFolder(folder))) return false;  // already covered
  }
  std::erase_if(folders, [&](const std::string& folder) {
    return isInsideFolder(comparableFolder(folder), lowerPath);
  });
  folders.push_back(*normalized);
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
