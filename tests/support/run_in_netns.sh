#!/bin/sh
# Runs a command inside a new network namespace that has only a loopback
# interface, with the limited broadcast address routed to it: broadcast
# tests then never leave this machine. Exits 77 (skipped) where namespaces
# are not permitted.
setup='ip link set lo up && ip route add 255.255.255.255/32 dev lo src 127.0.0.1 && export VELMORA_TEST_NETNS=1 && exec "$@"'

if [ "$(id -u)" = 0 ] && unshare -n true 2>/dev/null; then
  exec unshare -n sh -c "$setup" sh "$@"
fi
if unshare -rn true 2>/dev/null; then
  exec unshare -rn sh -c "$setup" sh "$@"
fi
echo "SKIPPED: network namespaces are not permitted on this machine (unshare -n / unshare -rn failed)."
exit 77
