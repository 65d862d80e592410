#include "services/login_item/login_item_service.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "settings/settings_test_database.h"

namespace orlune {
namespace {

using testing::SettingsTestDatabase;

class FakeLoginItem final : public LoginItemControlling {
 public:
  LoginItemStatus status() const override { return current; }
  void registerLoginItem() override {
    ++registers;
    if (failRegister) throw LoginItemError("refused");
    current = approvalNeeded ? LoginItemStatus::requiresApproval : LoginItemStatus::enabled;
  }
  void unregisterLoginItem() override {
    ++unregisters;
    current = LoginItemStatus::notRegistered;
  }
  LoginItemStatus current = LoginItemStatus::notRegistered;
  bool failRegister = false;
  bool approvalNeeded = false;
  int registers = 0, unregisters = 0;
};

TEST(LoginItemServiceTest, LaunchNeverRegistersWithoutTheUsersAnswer) {
  SettingsTestDatabase db;
  FakeLoginItem item;
  LoginItemService service(db.meta(), item);
  EXPECT_EQ(service.configureIfNeeded(), LoginItemStatus::notRegistered);
  EXPECT_EQ(item.registers, 0);
  EXPECT_EQ(db.raw(MetaKey::loginConfigured), std::nullopt);

  EXPECT_EQ(service.recordOnboardingAnswer(true), LoginItemStatus::enabled);
  EXPECT_EQ(item.registers, 1);
  EXPECT_EQ(db.raw(MetaKey::loginConfigured), "1");
  // Settled: later answers and launches change nothing.
  item.unregisterLoginItem();
  EXPECT_EQ(service.recordOnboardingAnswer(true), LoginItemStatus::notRegistered);
  EXPECT_EQ(service.configureIfNeeded(), LoginItemStatus::notRegistered);
  EXPECT_EQ(item.registers, 1);
}

TEST(LoginItemServiceTest, AnswersNoOrFailedRegistrationStillSettleTheQuestion) {
  SettingsTestDatabase db;
  FakeLoginItem item;
  LoginItemService service(db.meta(), item);
  EXPECT_EQ(service.recordOnboardingAnswer(false), LoginItemStatus::notRegistered);
  EXPECT_EQ(item.registers, 0);
  EXPECT_EQ(db.raw(MetaKey::loginConfigured), "1");

  SettingsTestDatabase other;
  FakeLoginItem failing;
  failing.failRegister = true;
  LoginItemService second(other.meta(), failing);
  EXPECT_EQ(second.recordOnboardingAnswer(true), LoginItemStatus::notRegistered);
  EXPECT_EQ(other.raw(MetaKey::loginConfigured), "1");
}

TEST(LoginItemServiceTest, SwitchPassesFailuresOnAndAWriteFailureIsThrown) {
  SettingsTestDatabase db;
  FakeLoginItem item;
  item.approvalNeeded = true;
  LoginItemService service(db.meta(), item);
  EXPECT_EQ(service.setEnabled(true), LoginItemStatus::requiresApproval);
  EXPECT_EQ(service.setEnabled(false), LoginItemStatus::notRegistered);
  item.failRegister = true;
  EXPECT_THROW(service.setEnabled(true), LoginItemError);

  db.queue().failStatementAfter(2, SQLITE_FULL);  // the read passes, the write fails
  EXPECT_ANY_THROW(service.recordOnboardingAnswer(false));
  db.queue().clearInjectedFailure();
  EXPECT_EQ(db.raw(MetaKey::loginConfigured), std::nullopt);
}

}  // namespace
}  // namespace orlune
