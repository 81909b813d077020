# Install step: gives the installed helper orvane-netprobe cap_net_raw and cap_net_bind_service, for
# the DHCP probe (UDP port 68) and the ICMP echo where ICMP datagram sockets are not allowed. The wizard
# itself gets none. A failure (no setcap, not root, a file system without extended attributes) is a
# warning: the wizard still runs, and the probes that need the helper report that they found nothing.
if(IS_ABSOLUTE "${ORVANE_NETPROBE_DIR}")
  set(_helper "$ENV{DESTDIR}${ORVANE_NETPROBE_DIR}/orvane-netprobe")
else()
  set(_helper "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/${ORVANE_NETPROBE_DIR}/orvane-netprobe")
endif()
set(_capabilities "cap_net_raw,cap_net_bind_service+ep")
set(_how "run as root: setcap ${_capabilities} <installed orvane-netprobe>")

if(NOT EXISTS "${_helper}")
  message(WARNING "orvane-netprobe is not at ${_helper}; its capabilities were not set")
elseif(NOT ORVANE_SETCAP OR NOT EXISTS "${ORVANE_SETCAP}")
  message(WARNING "setcap was not found (Debian package libcap2-bin), so ${_helper} has no capabilities: "
                  "the DHCP probe and, where ICMP datagram sockets are not allowed, the ping will not work "
                  "for ordinary users; ${_how}")
else()
  message(STATUS "Setting capabilities ${_capabilities}: ${_helper}")
  execute_process(COMMAND "${ORVANE_SETCAP}" "${_capabilities}" "${_helper}"
                  RESULT_VARIABLE _result ERROR_VARIABLE _error OUTPUT_QUIET)
  if(NOT _result EQUAL 0)
    string(STRIP "${_error}" _error)
    message(WARNING "Could not set the capabilities of ${_helper} (${_error}). The DHCP probe and, where "
                    "ICMP datagram sockets are not allowed, the ping will not work for ordinary users; ${_how}")
  endif()
endif()
