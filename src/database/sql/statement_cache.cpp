#include "database/sql/statement_cache.h"

namespace orlune {

PreparedStatement::~PreparedStatement() {
  if (statement != nullptr) sqlite3_finalize(statement);
}

PreparedStatement* StatementCache::findIdle(std::string_view sql) {
  auto it = entries_.find(sql);
  if (it == entries_.end() || it->second->inUse) return nullptr;
  return it->second.get();
}

bool StatementCache::contains(std::string_view sql) const { return entries_.find(sql) != entries_.end(); }

PreparedStatement& StatementCache::insert(std::unique_ptr<PreparedStatement> statement) {
  if (entries_.size() >= kMaxEntries) {
    for (auto it = entries_.begin(); it != entries_.end();) {
      it = it->second->inUse ? std::next(it) : entries_.erase(it);
    }
  }
  auto& slot = entries_[statement->sql];
  slot = std::move(statement);
  return *slot;
}

void StatementCache::clear() {
  for (auto it = entries_.begin(); it != entries_.end();) {
    it = it->second->inUse ? std::next(it) : entries_.erase(it);
  }
}

}  // namespace orlune
