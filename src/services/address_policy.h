#pragma once

#include <vector>

#include "services/ip_address.h"

namespace orlune {

// Which addresses the application's own requests may connect to.
//
// Refused: this-network 0/8, 10/8, shared address space 100.64/10 (carrier
// NAT and mesh VPNs), loopback 127/8, link-local 169.254/16, 172.16/12,
// 192.0.0/24, 192.168/16, benchmarking 198.18/15, multicast 224/4 and the
// reserved 240/4 (broadcast included); for IPv6 the unspecified and loopback
// addresses, IPv4-compatible ::/96, discard-only 100::/64, unique-local
// fc00::/7, link-local fe80::/10, site-local fec0::/10 and multicast ff00::/8.
// IPv4-mapped (::ffff:0:0/96), NAT64 (64:ff9b::/96) and 6to4 (2002::/16)
// addresses are judged by the IPv4 address they carry.
//
// `alsoAllowed` lists exact addresses that pass anyway: tests use it to reach
// a server on the loopback interface; the application leaves it empty.
struct AddressPolicy {
  std::vector<IpAddress> alsoAllowed;

  bool allows(const IpAddress& address) const;
  bool operator==(const AddressPolicy&) const = default;
};

// The refusal list above, without exceptions.
bool isPublicAddress(const IpAddress& address);

}  // namespace orlune
