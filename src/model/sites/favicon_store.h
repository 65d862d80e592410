#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/main_executor.h"
#include "base/serial_executor.h"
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
// the store lives. Used on the main thread. The rows are read and the files
// decoded on a thread of the store's own, after each commit that touches
// `site_identity` (never on the writing thread, never on the main thread);
// the new images are then handed to the main thread.
class FaviconStore {
 public:
  // Loads an image file; nothing when it is missing or not a readable image.
  // Called on the store's own thread.
  using ImageLoader = std::function<std::shared_ptr<const FaviconImage>(const std::filesystem::path&)>;
  using Listener = std::function<void()>;

  // Icon files outside `directory` (or reached through a link) are not
  // loaded.
  FaviconStore(DatabaseQueue& database, MainExecutor& mainExecutor, ImageLoader loader,
               std::filesystem::path directory);
  ~FaviconStore();
  FaviconStore(const FaviconStore&) = delete;
  FaviconStore& operator=(const FaviconStore&) = delete;

  // Starts the observation once; later calls do nothing.
  void start();
  const FaviconImages& images() const { return images_; }
  // Replaces the map; listeners hear of it only when it changed.
  void setImages(FaviconImages images);
  // Called on the main thread after each change of `images`.
  void onChange(Listener listener) { listeners_.push_back(std::move(listener)); }

  // Waits until the reloads asked for so far have run; their images are
  // then waiting on the main executor.
  void waitForReloads();

 private:
  struct Reloading;
  // Adds the images of domains that have none yet.
  void add(const FaviconImages& loaded);

  std::shared_ptr<FaviconStore*> self_;  // cleared on destruction; results then fall on the floor
  std::shared_ptr<Reloading> reloading_;
  std::optional<DatabaseQueue::Subscription> observation_;
  FaviconImages images_;
  std::vector<Listener> listeners_;
};

}  // namespace orlune
