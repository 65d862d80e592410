#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/main_executor.h"
#include "database/records/site_identity.h"
#include "database/sql/database_queue.h"

namespace orlune {

// A loaded site icon, as the user interface's image loader makes it.
class FaviconImage {
 public:
  virtual ~FaviconImage() = default;
  virtual bool sameImageAs(const FaviconImage& other) const = 0;
};
using FaviconImages = std::map<std::string, std::shared_ptr<const FaviconImage>>;

// The site icons the views show, by domain: filled once per domain from the
// icon files recorded on `site_identity`, never replaced or removed while
// the store lives. Main thread only; the database observation delivers its
// results there.
class FaviconStore {
 public:
  // Loads an image file; nothing when it is missing or not a readable image.
  using ImageLoader = std::function<std::shared_ptr<const FaviconImage>(const std::filesystem::path&)>;
  using Listener = std::function<void()>;

  // Icon files outside `directory` (or reached through a link) are not
  // loaded.
  FaviconStore(DatabaseQueue& database, MainExecutor& mainExecutor, ImageLoader loader,
               std::filesystem::path directory);
  ~FaviconStore();

  // Starts the observation once; later calls do nothing.
  void start();
  const FaviconImages& images() const { return images_; }
  // Replaces the map; listeners hear of it only when it changed.
  void setImages(FaviconImages images);
  // Called on the main thread after each change of `images`.
  void onChange(Listener listener) { listeners_.push_back(std::move(listener)); }

  // Applies one observation result (the rows with an icon path, in order).
  void apply(const std::vector<SiteIdentity>& rows);

 private:
  void refresh();
  bool isInsideDirectory(const std::filesystem::path& path) const;

  DatabaseQueue& database_;
  MainExecutor& mainExecutor_;
  ImageLoader loader_;
  std::filesystem::path directory_;
  std::shared_ptr<FaviconStore*> self_;  // cleared on destruction; results then fall on the floor
  std::optional<DatabaseQueue::Subscription> observation_;
  FaviconImages images_;
  std::vector<Listener> listeners_;
};

}  // namespace orlune
