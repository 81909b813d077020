# The language table, resources/languages.json, read once for the whole build. It is data rather than
# CMake or C++ so that both sides take it from one file: CMake reads it here (string(JSON)), checks
# every row, and writes the same rows as a C++ header for the program and the checks.
#
# Sets, for the render build:
#   ORVANE_LANGUAGE_COUNT                   the number of rows
#   ORVANE_LANGUAGE_<i>_SWITCH, _NUMBER, _FILE, _CATALOG, _NAME, _SECURITY_OFF, _SECURITY_WEP64, _FONT
#                                           the fields of row <i> (0-based), _CATALOG as a full path
#   ORVANE_LANGUAGE_<i>_CODE                the part of the file name between "Res" and ".rcc"
# Makes the interface library orvane_language_rows, whose include folder holds
# "resources/LanguageRows.h" (from LanguageRows.h.in): LanguageRows and DefaultLanguageId.
# A wrong row, a catalogue without a row or a row without a catalogue stops the configuration with a
# message that names it.

set(ORVANE_LANGUAGE_TABLE ${CMAKE_CURRENT_LIST_DIR}/languages.json)
set(_orvane_catalog_dir ${CMAKE_CURRENT_LIST_DIR}/catalog)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${ORVANE_LANGUAGE_TABLE})
file(READ ${ORVANE_LANGUAGE_TABLE} _orvane_table)

function(_orvane_table_error message)
  message(FATAL_ERROR "${ORVANE_LANGUAGE_TABLE}: ${message}")
endfunction()

string(JSON ORVANE_LANGUAGE_COUNT ERROR_VARIABLE _error LENGTH "${_orvane_table}" languages)
if(_error)
  _orvane_table_error("${_error}")
endif()
if(ORVANE_LANGUAGE_COUNT EQUAL 0)
  _orvane_table_error("no languages")
endif()

# _orvane_row_field(<variable> <index> <type> <member>...): the value of a member of row <index>, which
# must be of the JSON type <type> (STRING, NUMBER, ARRAY).
function(_orvane_row_field variable index type)
  string(JOIN " " _member ${ARGN})
  string(JSON _type ERROR_VARIABLE _error TYPE "${_orvane_table}" languages ${index} ${ARGN})
  if(_error)
    _orvane_table_error("row ${index}: ${_error}")
  endif()
  if(NOT _type STREQUAL type)
    _orvane_table_error("row ${index}: ${_member} must be of type ${type}, not ${_type}")
  endif()
  string(JSON _value GET "${_orvane_table}" languages ${index} ${ARGN})
  # The texts become C++ string literals as they are.
  if(type STREQUAL "STRING" AND _value MATCHES "[\"\\\\\n\r\t]")
    _orvane_table_error("row ${index}: ${_member} holds a quote, a backslash, a tab or a line break")
  endif()
  set(${variable} "${_value}" PARENT_SCOPE)
endfunction()

set(_orvane_rows "")
set(_orvane_seen_switches "")
set(_orvane_seen_numbers "")
set(_orvane_seen_files "")
set(_orvane_seen_catalogs "")
set(_orvane_default "")
math(EXPR _last "${ORVANE_LANGUAGE_COUNT} - 1")
foreach(_i RANGE ${_last})
  _orvane_row_field(_switch ${_i} STRING switch)
  _orvane_row_field(_number ${_i} NUMBER number)
  _orvane_row_field(_file ${_i} STRING file)
  _orvane_row_field(_catalog ${_i} STRING catalog)
  _orvane_row_field(_name ${_i} STRING name)
  _orvane_row_field(_security ${_i} ARRAY security)
  _orvane_row_field(_font ${_i} STRING font)
  string(JSON _security_count LENGTH "${_orvane_table}" languages ${_i} security)
  if(NOT _security_count EQUAL 2)
    _orvane_table_error("row ${_i} (${_name}): security holds entries 0 and 1 of the list, not ${_security_count}")
  endif()
  _orvane_row_field(_security_off ${_i} STRING security 0)
  _orvane_row_field(_security_wep64 ${_i} STRING security 1)

  set(_row "row ${_i} (${_name})")
  if(_name STREQUAL "" OR _security_off STREQUAL "" OR _security_wep64 STREQUAL "")
    _orvane_table_error("${_row}: the name and the security texts may not be empty")
  endif()
  if(_switch STREQUAL "")
    if(NOT _orvane_default STREQUAL "")
      _orvane_table_error("${_row}: only one row may be without a switch")
    endif()
    set(_orvane_default ${_number})
  elseif(NOT _switch MATCHES "^-[A-Za-z0-9]+$")
    _orvane_table_error("${_row}: the switch \"${_switch}\" is not a dash and letters or digits")
  elseif(_switch IN_LIST _orvane_seen_switches)
    _orvane_table_error("${_row}: the switch ${_switch} is in an earlier row too")
  endif()
  if(NOT _number MATCHES "^[1-9][0-9]*$")
    _orvane_table_error("${_row}: the number ${_number} is not a whole number above 0")
  elseif(_number IN_LIST _orvane_seen_numbers)
    _orvane_table_error("${_row}: the number ${_number} is in an earlier row too")
  endif()
  if(NOT _file MATCHES "^Res([A-Za-z0-9]+)\\.rcc$")
    _orvane_table_error("${_row}: the file \"${_file}\" is not Res<letters or digits>.rcc")
  elseif(_file IN_LIST _orvane_seen_files)
    _orvane_table_error("${_row}: the file ${_file} is in an earlier row too")
  endif()
  set(_code ${CMAKE_MATCH_1})
  if(NOT _catalog MATCHES "^[a-z0-9_-]+\\.json$" OR _catalog STREQUAL "layout.json")
    _orvane_table_error("${_row}: the catalogue \"${_catalog}\" is not a file name such as fr.json")
  elseif(_catalog IN_LIST _orvane_seen_catalogs)
    _orvane_table_error("${_row}: the catalogue ${_catalog} is in an earlier row too")
  elseif(NOT EXISTS ${_orvane_catalog_dir}/${_catalog})
    _orvane_table_error("${_row}: the catalogue ${_orvane_catalog_dir}/${_catalog} does not exist")
  endif()
  list(APPEND _orvane_seen_switches ${_switch})
  list(APPEND _orvane_seen_numbers ${_number})
  list(APPEND _orvane_seen_files ${_file})
  list(APPEND _orvane_seen_catalogs ${_catalog})

  set(ORVANE_LANGUAGE_${_i}_SWITCH "${_switch}")
  set(ORVANE_LANGUAGE_${_i}_NUMBER ${_number})
  set(ORVANE_LANGUAGE_${_i}_FILE ${_file})
  set(ORVANE_LANGUAGE_${_i}_CODE ${_code})
  set(ORVANE_LANGUAGE_${_i}_CATALOG ${_orvane_catalog_dir}/${_catalog})
  set(ORVANE_LANGUAGE_${_i}_NAME "${_name}")
  set(ORVANE_LANGUAGE_${_i}_SECURITY_OFF "${_security_off}")
  set(ORVANE_LANGUAGE_${_i}_SECURITY_WEP64 "${_security_wep64}")
  set(ORVANE_LANGUAGE_${_i}_FONT "${_font}")
  string(APPEND _orvane_rows "    {\"${_switch}\", ${_number}, \"${_file}\", \"${_catalog}\", \"${_name}\", "
                             "\"${_security_off}\", \"${_security_wep64}\", \"${_font}\"},\n")
endforeach()
if(_orvane_default STREQUAL "")
  _orvane_table_error("no row without a switch: a command line without one would have no language")
endif()

# Every catalogue is some language's: a catalogue without a row would be translated but never built.
# The glob is checked again at every build, so a catalogue added later is caught too.
file(GLOB _orvane_catalogs CONFIGURE_DEPENDS RELATIVE ${_orvane_catalog_dir} ${_orvane_catalog_dir}/*.json)
list(REMOVE_ITEM _orvane_catalogs layout.json)
foreach(_catalog IN LISTS _orvane_catalogs)
  if(NOT _catalog IN_LIST _orvane_seen_catalogs)
    _orvane_table_error("catalog/${_catalog} has no row: add one for its language")
  endif()
endforeach()

set(ORVANE_LANGUAGE_ROWS "${_orvane_rows}")
set(ORVANE_DEFAULT_LANGUAGE_ID ${_orvane_default})
configure_file(${CMAKE_CURRENT_LIST_DIR}/LanguageRows.h.in
               ${PROJECT_BINARY_DIR}/generated/resources/LanguageRows.h @ONLY)
add_library(orvane_language_rows INTERFACE)
target_include_directories(orvane_language_rows INTERFACE ${PROJECT_BINARY_DIR}/generated)
