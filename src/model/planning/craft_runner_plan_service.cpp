#include "model/planning/craft_runner_plan_service.h"

#include <cxxabi.h>

#include <cstdlib>
#include <exception>
#include <string>
#include <typeinfo>
#include <utility>

#include "base/main_executor.h"
#include "model/planning/craft_schedule_runner.h"
#include "model/planning/craft_schedule_service.h"

namespace orlune {

std::string craftErrorTypeName(const std::exception& error) {
  const char* mangled = typeid(error).name();
  int status = 0;
  char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
  std::string name = status == 0 && demangled != nullptr ? demangled : mangled;
  std::free(demangled);
  const std::size_t scope = name.rfind("::");
  return scope == std::string::npos ? name : name.substr(scope + 2);
}

CraftRunnerPlanService::CraftRunnerPlanService(std::shared_ptr<CraftScheduleRunner> runner,
                                               CraftScheduleService& service, MainExecutor& main)
    : runner_(std::move(runner)), service_(service), main_(main) {}

void CraftRunnerPlanService::run(std::function<void()> step, std::function<void(CraftPlanFailure)> done) {
  auto runner = runner_.lock();
  if (!runner) return;
  runner->submit([step = std::move(step), done = std::move(done), main = &main_] {
    CraftPlanFailure failure;
    try {
      step();
    } catch (const std::exception& error) {
      failure = craftErrorTypeName(error);
    }
    if (done) main->post([done, failure] { done(failure); });
  });
}

void CraftRunnerPlanService::refresh(std::function<void(CraftPlanFailure)> done) {
  run([service = &service_] { service->refresh(); }, std::move(done));
}

void CraftRunnerPlanService::regenerateDraft(std::function<void(CraftPlanFailure)> done) {
  run([service = &service_] { service->regenerate(); }, std::move(done));
}

void CraftRunnerPlanService::retryCalendar(std::function<void(CraftPlanFailure)> done) {
  run([service = &service_] { service->syncCalendarState(); }, std::move(done));
}

void CraftRunnerPlanService::retryHoldWrite(std::int64_t proposalID,
                                            std::function<void(CraftPlanFailure)> done) {
  run([service = &service_, proposalID] { service->retry(proposalID); }, std::move(done));
}

void CraftRunnerPlanService::finish(std::int64_t draftID, std::function<void(CraftPlanFinishReply)> done) {
  auto runner = runner_.lock();
  if (!runner) {
    // No planning thread any more: the answer is a failure, never silence.
    main_.post([done] { done({std::nullopt, "CraftScheduleRunnerStopped"}); });
    return;
  }
  runner->submit([service = &service_, main = &main_, draftID, done = std::move(done)] {
    CraftPlanFinishReply reply;
    try {
      reply.outcome = service->finish(draftID);
    } catch (const std::exception& error) {
      reply.errorType = craftErrorTypeName(error);
    }
    main->post([done, reply] { done(reply); });
  });
}

}  // namespace orlune
