#include "model/sites/favicon_store.h"

#include <system_error>

namespace orlune {

namespace {

bool equalImages(const FaviconImages& a, const FaviconImages& b) {
  if (a.size() != b.size()) return false;
  for (auto left = a.begin(), right = b.begin(); left != a.end(); ++left, ++right) {
    if (left->first != right->first) return false;
    if (left->second == right->second) continue;
    if (!left->second || !right->second || !left->second->sameImageAs(*right->second)) return false;
  }
  return true;
}

std::vector<SiteIdentity> rowsWithIcons(DatabaseQueue& database) {
  return database.read([](Connection& c) {
    return c.fetchAll<SiteIdentity>("SELECT * FROM site_identity WHERE icon_path IS NOT NULL", {},
                                    SiteIdentity::decode);
  });
}

}  // namespace

FaviconStore::FaviconStore(DatabaseQueue& database, MainExecutor& mainExecutor, ImageLoader loader,
                           std::filesystem::path directory)
    : database_(database),
      mainExecutor_(mainExecutor),
      loader_(std::move(loader)),
      directory_(std::move(directory)),
      self_(std::make_shared<FaviconStore*>(this)) {}

FaviconStore::~FaviconStore() {
  *self_ = nullptr;
  observation_.reset();
}

void FaviconStore::start() {
  if (observation_) return;
  std::weak_ptr<FaviconStore*> weak = self_;
  DatabaseQueue* database = &database_;
  MainExecutor* main = &mainExecutor_;
  observation_ = database_.observeCommits([weak, database, main](const std::set<std::string>& tables) {
    if (!tables.contains(std::string(SiteIdentity::databaseTableName))) return;
    std::vector<SiteIdentity> rows;
    try {
      rows = rowsWithIcons(*database);
    } catch (...) {
      return;  // a failing observation is ignored
    }
    main->post([weak, rows = std::move(rows)] {
      if (auto self = weak.lock(); self && *self) (*self)->apply(rows);
    });
  });
  refresh();
}

void FaviconStore::refresh() {
  std::weak_ptr<FaviconStore*> weak = self_;
  std::vector<SiteIdentity> rows;
  try {
    rows = rowsWithIcons(database_);
  } catch (...) {
    return;
  }
  mainExecutor_.post([weak, rows = std::move(rows)] {
    if (auto self = weak.lock(); self && *self) (*self)->apply(rows);
  });
}

bool FaviconStore::isInsideDirectory(const std::filesystem::path& path) const {
  std::error_code error;
  if (std::filesystem::is_symlink(std::filesystem::symlink_status(path, error))) return false;
  const auto folder = std::filesystem::weakly_canonical(directory_, error);
  if (error) return false;
  const auto file = std::filesystem::weakly_canonical(path, error);
  if (error) return false;
  return file.parent_path() == folder;
}

void FaviconStore::apply(const std::vector<SiteIdentity>& rows) {
  FaviconImages next = images_;
  for (const auto& row : rows) {
    if (next.contains(row.domain) || !row.iconPath) continue;
    const std::filesystem::path path(*row.iconPath);
    if (!isInsideDirectory(path)) continue;
    auto image = loader_ ? loader_(path) : nullptr;
    if (!image) continue;  // tried again with the next result
    next.emplace(row.domain, std::move(image));
  }
  setImages(std::move(next));
}

void FaviconStore::setImages(FaviconImages images) {
  const bool changed = !equalImages(images_, images);
  images_ = std::move(images);
  if (!changed) return;
  for (const auto& listener : listeners_) listener();
}

}  // namespace orlune
