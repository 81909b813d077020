# One configuration target that every target of the project links: language level, warnings,
# Qt's strict switches and the sanitizer and hardening flags.
add_library(orvane_config INTERFACE)
target_compile_features(orvane_config INTERFACE cxx_std_20)
target_compile_options(orvane_config INTERFACE -Wall -Wextra -Wpedantic -Wshadow -Wconversion
                                               -Wno-sign-conversion)
target_compile_definitions(orvane_config INTERFACE
  QT_NO_CAST_FROM_ASCII QT_NO_CAST_TO_ASCII QT_NO_CAST_FROM_BYTEARRAY QT_NO_CONTEXTLESS_CONNECT
  QT_NO_KEYWORDS QT_NO_FOREACH
  # Where the installed wizard looks for its language files when they are not beside it.
  ORVANE_DATA_DIR="${CMAKE_INSTALL_FULL_DATADIR}/orvane-wizard")

if(ORVANE_WERROR)
  target_compile_options(orvane_config INTERFACE -Werror)
endif()

if(ORVANE_SANITIZE AND (ORVANE_TSAN OR ORVANE_FUZZ))
  message(FATAL_ERROR "ORVANE_SANITIZE cannot be combined with ORVANE_TSAN or ORVANE_FUZZ")
endif()

if(ORVANE_TSAN)
  target_compile_options(orvane_config INTERFACE -fsanitize=thread -fno-omit-frame-pointer)
  target_link_options(orvane_config INTERFACE -fsanitize=thread)
elseif(ORVANE_FUZZ)
  # Coverage for the fuzzer in the code under test; the fuzz targets themselves link the fuzzer's main.
  target_compile_options(orvane_config INTERFACE -fsanitize=fuzzer-no-link,address,undefined
                                                 -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(orvane_config INTERFACE -fsanitize=address,undefined)
elseif(ORVANE_SANITIZE)
  # The sanitizers' reports need line tables and function names only (-g1, after the build type's -g):
  # about a tenth less compile time and smaller objects than full debug information.
  target_compile_options(orvane_config INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer
                                                 -fno-sanitize-recover=undefined -g1)
  target_link_options(orvane_config INTERFACE -fsanitize=address,undefined)
  # The test command starts over a thousand processes of these programs: without position independence
  # their start skips the loader's relocation of every pointer in their data (a fifth of each start).
  # The code itself stays position independent, as Qt asks of code that uses it.
  target_link_options(orvane_config INTERFACE $<$<STREQUAL:$<TARGET_PROPERTY:TYPE>,EXECUTABLE>:-no-pie>)
  target_compile_definitions(orvane_config INTERFACE _GLIBCXX_ASSERTIONS)
else()
  # Fortification needs optimisation; sanitizer builds are unoptimised debug builds.
  target_compile_definitions(orvane_config INTERFACE $<$<NOT:$<CONFIG:Debug>>:_FORTIFY_SOURCE=3>
                                                     _GLIBCXX_ASSERTIONS)
endif()
