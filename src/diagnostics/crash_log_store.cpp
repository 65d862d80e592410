#include "diagnostics/crash_log_store.h"

#include "diagnostics/crash_summary_json.h"
#include "settings/meta_store.h"

namespace orlune {

namespace {

CrashLog crashLogOrEmpty(const std::vector<StoredCrash>& stored) {
  try {
    return decodeCrashLog(stored);
  } catch (const CrashDecodingFailure&) {
    return {};
  }
}

}  // namespace

CrashLog readCrashLog(Connection& db) { return crashLogOrEmpty(MetaStore::crashLog(db)); }

CrashLog updateCrashLog(Connection& db, const std::function<void(CrashLog&)>& change) {
  CrashLog log;
  MetaStore::updateCrashSummaries(db, [&](std::vector<StoredCrash>& stored) {
    log = crashLogOrEmpty(stored);
    change(log);
    stored = encodeCrashLog(log);
  });
  return log;
}

CrashLog markStoredCrashesOffered(Connection& db) {
  return updateCrashLog(db, [](CrashLog& log) { log.markAllOffered(); });
}

}  // namespace orlune
