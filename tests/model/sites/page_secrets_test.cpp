#include "model/sites/page_secrets.h"

#include <gtest/gtest.h>

namespace orlune {
namespace {

TEST(PageSecretsTest, OneTimeLinksAndTokensAreRecognised) {
  for (auto path : {"/reset-password/abc", "/account/verify", "/email/confirm/xyz", "/unsubscribe",
                    "/auth/callback", "/magic/link", "/invite/team", "/s/9f86d081884c7d659a2feaa0c55ad015",
                    "/d/123e4567-e89b-12d3-a456-426614174000/view", "/t/eyJhbGciOiJIUzI1NiJ9.e30.sig",
                    "/share/Zm9vYmFyYmF6cXV1eDEyMzQ1Njc4OTA", "/x/AbCdEfGhIjKlMnOpQrStUvWx",
                    "/p;jsessionid=A1B2C3D4E5F6A7B8C9D0", "/bad%zzencoding", "/with?query"}) {
    EXPECT_TRUE(pagePathMayCarrySecret(path)) << path;
  }
}

TEST(PageSecretsTest, ReadablePathsPass) {
  for (auto path : {"/", "/blog/how-to-use-python-3-in-2024", "/wiki/Albert_Einstein", "/products/12345",
                    "/docs/v2/getting-started", "/r/programming/comments/1abc2d/a_title",
                    "/en-US/docs/Web/HTML", "/caf%C3%A9/menu"}) {
    EXPECT_FALSE(pagePathMayCarrySecret(path)) << path;
  }
}

}  // namespace
}  // namespace orlune
