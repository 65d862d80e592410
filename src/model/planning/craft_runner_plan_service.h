#pragma once

#include <functional>
#include <memory>

#include "model/planning/craft_plan_service.h"

namespace orlune {

class CraftScheduleRunner;
class CraftScheduleService;
class MainExecutor;

// The plan page's planning service over the running schedule service: every
// call runs on the planning thread (through the runner) and answers on the
// main executor. Answers for a page that has gone are the caller's to drop.
class CraftRunnerPlanService final : public CraftPlanService {
 public:
  CraftRunnerPlanService(std::shared_ptr<CraftScheduleRunner> runner, CraftScheduleService& service,
                         MainExecutor& main);

  void refresh(std::function<void(CraftPlanFailure)> done) override;
  void regenerateDraft(std::function<void(CraftPlanFailure)> done) override;
  void retryCalendar(std::function<void(CraftPlanFailure)> done) override;
  void finish(std::int64_t draftID, std::function<void(CraftPlanFinishReply)> done) override;
  void retryHoldWrite(std::int64_t proposalID, std::function<void(CraftPlanFailure)> done) override;

 private:
  void run(std::function<void()> step, std::function<void(CraftPlanFailure)> done);

  std::weak_ptr<CraftScheduleRunner> runner_;
  CraftScheduleService& service_;
  MainExecutor& main_;
};

// The unqualified name of an error's type, "SqlError".
std::string craftErrorTypeName(const std::exception& error);

}  // namespace orlune
