#!/bin/sh
# What the NetworkManager stand-in of the journey tests does when a connection is activated on pc's
# interface: the fixed IPv4 addresses go at once, then a DHCP client asks dnsmasq in rtr for an
# address in the background and quits once it has one (or after a few tries).
# Usage: dhcp-activation.sh INTERFACE EVENT_SCRIPT
set -eu
interface=$1
events=$2
ip -4 addr flush dev "$interface"
setsid busybox udhcpc -i "$interface" -s "$events" -f -q -n -t 5 -T 1 </dev/null >/dev/null 2>&1 &
