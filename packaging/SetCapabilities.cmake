# Install step: gives the installed orvane-wizard cap_net_raw and cap_net_bind_service. A failure
# (no setcap, not root, a file system without extended attributes) is a warning: the wizard still
# runs, and the probes that need the capabilities report that they found nothing.
if(IS_ABSOLUTE "${ORVANE_WIZARD_BINDIR}")
  set(_wizard "$ENV{DESTDIR}${ORVANE_WIZARD_BINDIR}/orvane-wizard")
else()
  set(_wizard "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/${ORVANE_WIZARD_BINDIR}/orvane-wizard")
endif()
set(_capabilities "cap_net_raw,cap_net_bind_service+ep")
set(_how "run as root: setcap ${_capabilities} <installed orvane-wizard>")

if(NOT EXISTS "${_wizard}")
  message(WARNING "orvane-wizard is not at ${_wizard}; its capabilities were not set")
elseif(NOT ORVANE_SETCAP OR NOT EXISTS "${ORVANE_SETCAP}")
  message(WARNING "setcap was not found (Debian package libcap2-bin), so ${_wizard} has no capabilities: "
                  "the DHCP probe and raw ICMP echo will not work for ordinary users; ${_how}")
else()
  message(STATUS "Setting capabilities ${_capabilities}: ${_wizard}")
  execute_process(COMMAND "${ORVANE_SETCAP}" "${_capabilities}" "${_wizard}"
                  RESULT_VARIABLE _result ERROR_VARIABLE _error OUTPUT_QUIET)
  if(NOT _result EQUAL 0)
    string(STRIP "${_error}" _error)
    message(WARNING "Could not set the capabilities of ${_wizard} (${_error}). The DHCP probe and raw "
                    "ICMP echo will not work for ordinary users; ${_how}")
  endif()
endif()
