#pragma once

#include <memory>

namespace orlune {

class DatabaseQueue;
class Logger;
class MainExecutor;
class ReadConnectionPool;
class SerialExecutor;
class YouStore;

// The You page's store of the running app, with what builds its content:
// the source snapshot loader, the article's assembly and the executors its
// loads and engagement writes run on. Idle until the page starts it.
class YouStoreWiring {
 public:
  // `readers`: where the page's loads read (through the writer's queue when
  // none). `readsAhead`: the thread the page's read ahead of its first visit
  // shares with the app's other reads ahead (its own when none); it must
  // outlive the store.
  YouStoreWiring(DatabaseQueue& database, ReadConnectionPool* readers, MainExecutor& mainExecutor,
                 const Logger* logger, SerialExecutor* readsAhead = nullptr);
  ~YouStoreWiring();
  YouStoreWiring(const YouStoreWiring&) = delete;
  YouStoreWiring& operator=(const YouStoreWiring&) = delete;

  YouStore& store();

 private:
  struct Parts;
  std::unique_ptr<Parts> parts_;
};

}  // namespace orlune
