#include <gtest/gtest.h>

#include "services/address_policy.h"
#include "services/gate_url.h"
#include "services/host_resolver.h"
#include "services/http_transport.h"
#include "services/ip_address.h"
#include "services/network_gate.h"

namespace orlune {
namespace {

struct HostCase {
  const char* host;
  bool isPrivate;
};

TEST(PrivateHostTest, HostTable) {
  const HostCase cases[] = {
      // Local names.
      {"localhost", true},
      {"LOCALHOST.", true},
      {"", true},
      {"...", true},
      {"printer", true},  // single label
      {"nas.local", true},
      {"app.localhost", true},
      {"db.internal", true},
      {"portal.corp", true},
      {"site.test", true},
      {"www.example", true},
      {"router.lan", true},
      {"example.com", false},
      {"www.example.com", false},
      // IPv6 text.
      {"::1", true},
      {"fe80::1", true},
      {"fc00::1", true},
      {"fd12:3456::1", true},
      {"::ffff:8.8.8.8", true},
      {"2001:db8::1", false},
      {"2606:4700::1111", false},
      // IPv6 forms the text prefixes miss.
      {"::", true},
      {"::127.0.0.1", true},
      {"::ffff:127.0.0.1", true},
      {"0:0:0:0:0:ffff:7f00:1", true},
      {"64:ff9b::7f00:1", true},
      {"64:ff9b::808:808", false},
      {"2002:7f00:1::1", true},
      {"fe90::1", true},  // still fe80::/10
      {"fec0::1", true},
      {"ff02::1", true},
      {"[::1]", true},
      {"fe80::1%eth0", true},
      // Dotted quads.
      {"10.1.2.3", true},
      {"127.0.0.1", true},
      {"0.0.0.0", true},
      {"169.254.1.1", true},
      {"192.168.0.10", true},
      {"172.16.0.1", true},
      {"172.31.255.255", true},
      {"172.32.0.1", false},
      {"169.253.1.1", false},
      {"192.167.1.1", false},
      {"8.8.8.8", false},
      {"010.0.0.1", true},
      {"8.8.8.08", true},
      {"256.1.1.1", false},
      // Addresses the text rule lets through.
      {"100.64.0.1", true},
      {"224.0.0.1", true},
      {"255.255.255.255", true},
      // Numeric forms resolvers read as loopback or private addresses.
      {"127.1", true},
      {"127.0.1", true},
      {"0x7f.1", true},
      {"0x7f000001", true},
      {"2130706433", true},
      {"0177.0.0.1", true},
      {"0xA.0.0.1", true},
      {"0", true},
      {"134744072", true},  // 8.8.8.8 as one number: a single label
      {"0x8.0x8.0x8.0x8", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(NetworkGate::isPrivateHost(c.host), c.isPrivate) << "host: \"" << c.host << "\"";
  }
}

TEST(PrivateHostTest, AllowedUrlTable) {
  const std::pair<const char*, bool> cases[] = {
      {"https://example.com/", true},
      {"HTTPS://example.com/path?q=1", true},
      {"http://example.com:8080/x", true},
      {"ftp://example.com/", false},
      {"https:///path", false},
      {"https://", false},
      {"example.com", false},
      {"mailto:someone@example.com", false},
      {"http://127.0.0.1/", false},
      {"http://a@127.0.0.1/", false},
      {"http://example.com@127.0.0.1/", false},
      {"http://example.com\\@127.0.0.1/", false},
      {"http://[::1]:8080/", false},
      {"http://[::ffff:127.0.0.1]/", false},
      {"http://[2606:4700::1111]/", true},
      {"http://127.1/", false},
      {"http://2130706433/", false},
      {"http://0x7f.1/", false},
      {"http://localhost:3000/", false},
      {"http://ex%61mple.com/", false},  // percent-encoded host: not read
      {"http://example.com:99999/", false},
  };
  for (const auto& [url, allowed] : cases) {
    EXPECT_EQ(NetworkGate::isAllowedURL(std::string_view(url)), allowed) << url;
  }
  EXPECT_FALSE(NetworkGate::isAllowedURL(std::nullopt));
}

TEST(IpAddressTest, NumericIpv4Forms) {
  const std::pair<const char*, const char*> cases[] = {
      {"127.0.0.1", "127.0.0.1"}, {"127.1", "127.0.0.1"},      {"127.0.1", "127.0.0.1"},
      {"0x7f.1", "127.0.0.1"},    {"2130706433", "127.0.0.1"}, {"0177.0.0.1", "127.0.0.1"},
      {"1.2.3.4.", "1.2.3.4"},    {"0x7F000001", "127.0.0.1"},
  };
  for (const auto& [text, canonical] : cases) {
    auto address = parseNumericIpv4(text);
    ASSERT_TRUE(address) << text;
    EXPECT_EQ(address->text(), canonical) << text;
  }
  for (const char* text :
       {"256.1.1.1", "1.2.3.4.5", "08.1.1.1", "1..1", "example.com", "", "4294967296", "1.2.65536"}) {
    EXPECT_FALSE(parseNumericIpv4(text)) << text;
  }
}

TEST(AddressPolicyTest, ExplicitAllowanceOnlyForListedAddresses) {
  AddressPolicy policy;
  const auto loopback = *parseIpAddress("127.0.0.1");
  EXPECT_FALSE(policy.allows(loopback));
  policy.alsoAllowed.push_back(loopback);
  EXPECT_TRUE(policy.allows(loopback));
  EXPECT_FALSE(policy.allows(*parseIpAddress("127.0.0.2")));
  EXPECT_TRUE(policy.allows(*parseIpAddress("93.184.216.34")));
}

TEST(GateUrlTest, ReadsAndRebuildsWhatIsSent) {
  auto url = parseGateUrl("HTTPS://user:pw@Example.COM:8443/a b?q=é#frag");
  ASSERT_TRUE(url);
  EXPECT_EQ(url->scheme, "https");
  EXPECT_EQ(url->host, "Example.COM");
  EXPECT_EQ(url->port, 8443);
  EXPECT_EQ(url->text(), "https://Example.COM:8443/a%20b?q=%C3%A9");

  auto bare = parseGateUrl("http://example.com?x=1");
  ASSERT_TRUE(bare);
  EXPECT_EQ(bare->target, "/?x=1");

  auto v6 = parseGateUrl("http://[2001:db8::1]:81/");
  ASSERT_TRUE(v6);
  EXPECT_EQ(v6->host, "2001:db8::1");
  EXPECT_EQ(v6->text(), "http://[2001:db8::1]:81/");
}

TEST(GateUrlTest, ResolvesLocationForms) {
  auto base = *parseGateUrl("https://a.example.com/dir/page?x=1");
  EXPECT_EQ(resolveLocation(base, "https://b.example.org/z"), "https://b.example.org/z");
  EXPECT_EQ(resolveLocation(base, "//c.example.net/y"), "https://c.example.net/y");
  EXPECT_EQ(resolveLocation(base, "/root"), "https://a.example.com/root");
  EXPECT_EQ(resolveLocation(base, "other"), "https://a.example.com/dir/other");
  EXPECT_EQ(resolveLocation(base, "?y=2"), "https://a.example.com/dir/page?y=2");
  EXPECT_EQ(resolveLocation(base, "  "), std::nullopt);
}

}  // namespace
}  // namespace orlune

namespace orlune {
namespace {

TEST(SystemHostResolverTest, ReadsNumericAndLocalNamesWithoutTheNetwork) {
  SystemHostResolver resolver;
  auto numeric = resolver.resolve("127.0.0.1");
  ASSERT_EQ(numeric.size(), 1u);
  EXPECT_EQ(numeric[0].text(), "127.0.0.1");
  EXPECT_THROW(resolver.resolve(""), TransportError);
}

}  // namespace
}  // namespace orlune
