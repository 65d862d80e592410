#include "model/sites/favicon_store.h"

#include <atomic>
#include <set>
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

// The store's own thread and what only it touches. Commits ask for a reload;
// asks that arrive while one is waiting join it.
struct FaviconStore::Reloading {
  DatabaseQueue& database;
  MainExecutor& mainExecutor;
  ImageLoader loader;
  std::filesystem::path directory;
  std::weak_ptr<FaviconStore*> store;
  std::set<std::string> loadedDomains;  // domains whose image was handed over
  std::atomic<bool> queued{false};
  // Last, so it stops (and its thread is joined) before the fields above go.
  SerialExecutor executor{"favicon-store", SerialExecutor::ShutdownPolicy::DropPending};

  Reloading(DatabaseQueue& db, MainExecutor& main, ImageLoader load, std::filesystem::path folder,
            std::weak_ptr<FaviconStore*> owner)
      : database(db),
        mainExecutor(main),
        loader(std::move(load)),
        directory(std::move(folder)),
        store(std::move(owner)) {}

  void ask() {
    if (queued.exchange(true)) return;
    if (!executor.post([this] { reload(); })) queued = false;
  }

  bool isInsideDirectory(const std::filesystem::path& path) const {
    std::error_code error;
    if (std::filesystem::is_symlink(std::filesystem::symlink_status(path, error))) return false;
    const auto folder = std::filesystem::weakly_canonical(directory, error);
    if (error) return false;
    const auto file = std::filesystem::weakly_canonical(path, error);
    if (error) return false;
    return file.parent_path() == folder;
  }

  void reload() {
    queued = false;  // a commit from now on asks again
    std::vector<SiteIdentity> rows;
    try {
      rows = rowsWithIcons(database);
    } catch (...) {
      return;  // a failing observation is ignored
    }
    FaviconImages loaded;
    for (const auto& row : rows) {
      if (!row.iconPath || loadedDomains.contains(row.domain) || loaded.contains(row.domain)) continue;
      const std::filesystem::path path(*row.iconPath);
      if (!isInsideDirectory(path)) continue;
      auto image = loader ? loader(path) : nullptr;
      if (!image) continue;  // tried again with the next reload
      loaded.emplace(row.domain, std::move(image));
    }
    if (loaded.empty()) return;
    for (const auto& entry : loaded) loadedDomains.insert(entry.first);
    mainExecutor.post([weak = store, loaded = std::move(loaded)] {
      if (auto self = weak.lock(); self && *self) (*self)->add(loaded);
    });
  }
};

FaviconStore::FaviconStore(DatabaseQueue& database, MainExecutor& mainExecutor, ImageLoader loader,
                           std::filesystem::path directory)
    : self_(std::make_shared<FaviconStore*>(this)),
      reloading_(std::make_shared<Reloading>(database, mainExecutor, std::move(loader), std::move(directory),
                                             self_)) {}

FaviconStore::~FaviconStore() {
  *self_ = nullptr;
  observation_.reset();             // no commit asks any more
  reloading_->executor.shutdown();  // a reload under way ends first
}

void FaviconStore::start() {
  if (observation_) return;
  std::weak_ptr<Reloading> weak = reloading_;
  observation_ = reloading_->database.observeCommits([weak](const std::set<std::string>& tables) {
    if (!tables.contains(std::string(SiteIdentity::databaseTableName))) return;
    if (auto reloading = weak.lock()) reloading->ask();
  });
  reloading_->ask();
}

void FaviconStore::waitForReloads() {
  auto done = reloading_->executor.submit([] {});
  try {
    done.get();
  } catch (const std::future_error&) {
    // Shut down: nothing more will run.
  }
}

void FaviconStore::add(const FaviconImages& loaded) {
  FaviconImages next = images_;
  for (const auto& [domain, image] : loaded) next.emplace(domain, image);
  setImages(std::move(next));
}

void FaviconStore::setImages(FaviconImages images) {
  const bool changed = !equalImages(images_, images);
  images_ = std::move(images);
  if (!changed) return;
  for (const auto& listener : listeners_) listener();
}

}  // namespace orlune
