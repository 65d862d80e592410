#pragma once

#include <string_view>

namespace orlune {

// Whether a page path looks like it carries a secret: a one-time or signed
// link (password reset, e-mail confirmation, magic sign-in, invitation,
// unsubscribe, OAuth callback) or a token-like segment (a long mix of
// letters and digits, a long hexadecimal run, a UUID, a JSON web token).
// Such pages are never fetched for their metadata and never stored: a
// second request could use the link up, and the stored path would keep the
// secret in clear. Queries and fragments never reach this point (a visited
// page has neither). Errs on the side of caution: a false alarm only costs
// the page its own category.
bool pagePathMayCarrySecret(std::string_view path);

}  // namespace orlune
