# SPDX-License-Identifier: MIT
# Sourced by the tests that run the camera on a network of its own: two
# network namespaces made for the test (the camera's and the client's)
# joined by a veth pair, so that no datagram touches the machine's
# interfaces.  The caller defines skip and fail (each exits).
#
#   netns_pair TAG NET4 [NET6]
# Makes namespaces $TAG-cam and $TAG-cli (CAM, CLI) with link ends
# ${TAG}c and ${TAG}k (CAM_IF, CLI_IF; TAG at most 13 bytes), the camera at
# NET4.1 and the client at NET4.2 (CAM4, CLI4) on a /24, with NET6 (a /64
# prefix ending in "::") also CAM6 and CLI6 at ::1 and ::2 (no duplicate
# address detection to wait for), and multicast routed onto the link.
# Skips when namespaces cannot be made (not root, no iproute2).
#   netns_pair_delete      removes them again (for the caller's EXIT trap)
#   in_cam / in_cli COMMAND...   COMMAND in the camera's / client's namespace
#   run_in NS PIDFILE COMMAND... COMMAND in namespace NS, its own pid in PIDFILE
NETNS_MADE=
netns_pair() {
  CAM=$1-cam CLI=$1-cli CAM_IF=${1}c CLI_IF=${1}k
  CAM4=$2.1 CLI4=$2.2
  command -v ip >/dev/null 2>&1 || skip "no ip (iproute2)"
  [ "$(id -u)" -eq 0 ] || skip "network namespaces need root"
  np_log=$(ip netns add "$CAM" 2>&1) || { echo "$np_log" >&2; skip "cannot create a network namespace"; }
  NETNS_MADE=1
  ip netns add "$CLI" || fail "cannot create the client's namespace"
  np_log=$(ip link add "$CAM_IF" netns "$CAM" type veth peer name "$CLI_IF" netns "$CLI" 2>&1) ||
    { echo "$np_log" >&2; skip "cannot create a veth pair"; }
  in_cam ip link set lo up && in_cli ip link set lo up &&
    in_cam ip addr add "$CAM4/24" dev "$CAM_IF" && in_cli ip addr add "$CLI4/24" dev "$CLI_IF" ||
    fail "cannot set up the test network"
  if [ $# -ge 3 ]; then
    CAM6=${3}1 CLI6=${3}2
    in_cam ip -6 addr add "$CAM6/64" dev "$CAM_IF" nodad && in_cli ip -6 addr add "$CLI6/64" dev "$CLI_IF" nodad ||
      fail "cannot set up the test network"
  fi
  in_cam ip link set "$CAM_IF" up && in_cli ip link set "$CLI_IF" up &&
    in_cam ip route add 224.0.0.0/4 dev "$CAM_IF" && in_cli ip route add 224.0.0.0/4 dev "$CLI_IF" ||
    fail "cannot set up the test network"
}
netns_pair_delete() {
  if [ -n "$NETNS_MADE" ]; then
    ip netns del "$CAM" 2>/dev/null
    ip netns del "$CLI" 2>/dev/null
  fi
}
in_cam() { ip netns exec "$CAM" "$@"; }
in_cli() { ip netns exec "$CLI" "$@"; }
run_in() {
  ri_ns=$1 ri_pidfile=$2
  shift 2
  ip netns exec "$ri_ns" sh -c 'echo $$ >"$0"; exec "$@"' "$ri_pidfile" "$@"
}
