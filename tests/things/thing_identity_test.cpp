#include <gtest/gtest.h>

#include "things/derived_thing.h"
#include "things/identity_keys.h"
#include "things/stored_anchors.h"
#include "things/terminal_bundle_ids.h"
#include "things/thing_kind.h"
#include "things/title_anchors.h"

namespace orlune {
namespace {

using EntityResolver::ThingKind;
using V = std::vector<std::string>;

TEST(ThingKind, RawValuesRoundTripExactly) {
  for (ThingKind kind : {ThingKind::document, ThingKind::pullRequest, ThingKind::issue, ThingKind::repository,
                         ThingKind::slackChannel, ThingKind::webPage, ThingKind::app}) {
    EXPECT_EQ(EntityResolver::parseThingKind(EntityResolver::rawValue(kind)), kind);
  }
  EXPECT_EQ(EntityResolver::rawValue(ThingKind::pullRequest), "pull_request");
  EXPECT_EQ(EntityResolver::rawValue(ThingKind::slackChannel), "slack_channel");
  EXPECT_EQ(EntityResolver::rawValue(ThingKind::webPage), "web_page");
  EXPECT_EQ(EntityResolver::parseThingKind("Document"), std::nullopt);
  EXPECT_EQ(EntityResolver::parseThingKind("pullRequest"), std::nullopt);
  EXPECT_EQ(EntityResolver::parseThingKind(""), std::nullopt);
}

TEST(DerivedThing, EqualOverEveryField) {
  const EntityResolver::DerivedThing base{"site:example.com", "Example",    ThingKind::webPage,
                                          {"example"},        std::nullopt, "Pricing"};
  EXPECT_EQ(base, base);
  auto other = base;
  other.pageLabel = std::nullopt;
  EXPECT_NE(base, other);
  other = base;
  other.anchors.clear();
  EXPECT_NE(base, other);
  EntityResolver::Input input{"Terminal",   "com.apple.Terminal", "~/code/shop",
                              std::nullopt, std::nullopt,         TerminalAgent::codex};
  auto changed = input;
  changed.terminalAgent = TerminalAgent::claudeCode;
  EXPECT_NE(input, changed);
}

TEST(IdentityKeys, SplitAtTheFirstColonOnly) {
  using EntityResolver::splitIdentityKey;
  const auto doc = splitIdentityKey("doc:com.apple.TextEdit:notes: draft");
  ASSERT_TRUE(doc);
  EXPECT_EQ(doc->prefix, "doc:");
  EXPECT_EQ(doc->value, "com.apple.TextEdit:notes: draft");
  EXPECT_EQ(doc->kind, ThingKind::document);
  EXPECT_EQ(splitIdentityKey("linear-project:acme/0a1b2c")->kind, ThingKind::webPage);
  EXPECT_EQ(splitIdentityKey("private-app:com.apple.Safari")->kind, ThingKind::app);
  EXPECT_EQ(splitIdentityKey("site:")->value, "");
  EXPECT_EQ(splitIdentityKey("Site:example.com"), std::nullopt);
  EXPECT_EQ(splitIdentityKey("example.com"), std::nullopt);
  EXPECT_EQ(EntityResolver::identityKeyForms().size(), 19u);
  EXPECT_EQ(EntityResolver::identityKey("pr:", "github.com/acme/web/12"), "pr:github.com/acme/web/12");
}

TEST(TitleAnchors, TicketProjectsOfTheText) {
  EXPECT_EQ(EntityResolver::anchorsFromText("ENG-12 and ENG-13"), (V{"eng", "eng"}));
  EXPECT_EQ(EntityResolver::titleAnchors(std::nullopt, "ENG-12 and ENG-13"), (V{"eng"}));
  EXPECT_EQ(EntityResolver::anchorsFromText(std::nullopt), V{});
  EXPECT_EQ(EntityResolver::anchorsFromText("DOCS-1 THE-2 A1B2C-3 OPS-4"), (V{"ops"}));
  // Keys inside links are not anchors.
  EXPECT_EQ(EntityResolver::anchorsFromText("https://x.atlassian.net/browse/ENG-1"), V{});
  // The root comes first, unchecked; title anchors follow without repeats.
  EXPECT_EQ(EntityResolver::titleAnchors("Web App", "OPS-1 WEB-2"), (V{"web-app", "ops", "web"}));
  EXPECT_EQ(EntityResolver::titleAnchors("docs", "DOCS-1"), (V{"docs"}));
  EXPECT_EQ(EntityResolver::titleAnchors("Ops", "OPS-1"), (V{"ops"}));
  EXPECT_EQ(EntityResolver::titleAnchors(std::nullopt, std::nullopt), V{});
}

TEST(StoredAnchors, SortedCompactEscapedOrNull) {
  EXPECT_EQ(encodeStoredAnchors({}), std::nullopt);
  EXPECT_EQ(encodeStoredAnchors({"web", "eng", "repo-4-acme-web"}), R"(["eng","repo-4-acme-web","web"])");
  EXPECT_EQ(encodeStoredAnchors({"b/c", "a"}), R"(["a","b\/c"])");
  EXPECT_EQ(encodeStoredAnchors({"\xC3\xA9t\xC3\xA9", "zeta", "Zeta"}),
            "[\"Zeta\",\"zeta\",\"\xC3\xA9t\xC3\xA9\"]");  // plain code point order
  EXPECT_EQ(encodeStoredAnchors({"eng", "eng"}), R"(["eng","eng"])");
}

TEST(TerminalBundleIDs, ExactMatch) {
  EXPECT_TRUE(EntityResolver::isTerminalBundleID("com.googlecode.iterm2"));
  EXPECT_TRUE(EntityResolver::isTerminalBundleID("net.kovidgoyal.kitty"));
  EXPECT_TRUE(EntityResolver::isTerminalBundleID("org.gnome.Terminal"));
  EXPECT_FALSE(EntityResolver::isTerminalBundleID("com.apple.terminal"));
  EXPECT_FALSE(EntityResolver::isTerminalBundleID(""));
}

}  // namespace
}  // namespace orlune
