#!/bin/sh
# The DHCP client's event script in the journey tests: it sets only the leased address, with the
# lease's lifetime (so that the adapter read sees a dynamic address). No route, no name server, no
# file of the host is touched.
case "$1" in
bound | renew)
    ip addr replace "$ip/${mask:-24}" dev "$interface" valid_lft "${lease:-600}" preferred_lft "${lease:-600}"
    ;;
deconfig)
    ip -4 addr flush dev "$interface"
    ;;
esac
exit 0
