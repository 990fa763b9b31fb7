# Test helpers. Windows test programs run under Wine through scripts/wine-run
# (32-bit ones through WoW64); scripts/test.sh prepares the display, prefix and server.
set(CMAKE_CROSSCOMPILING_EMULATOR "${CMAKE_SOURCE_DIR}/scripts/wine-run")
set(QONET_PYTHON /usr/bin/python3)   # Debian's, which has pytest and websockets
set(QONET_X86_BUILD_DIR "" CACHE PATH "The 32-bit build, whose binaries the PE checks read and whose test programs run")
set(QONET_X64_BUILD_DIR "" CACHE PATH "The 64-bit build, whose stand-in programs the 32-bit test programs start")

# OFF: the test programs are not part of "all" and cannot be built (their
# targets and entries stay, for the settings made on them), so a build of the
# other programs alone (the demo's) needs no googletest in the cache.
option(QONET_GTEST "Define the GoogleTest programs (needs googletest in the dependency cache)" ON)
if(QONET_GTEST AND NOT TARGET qonet::gtest_main)
  message(FATAL_ERROR "No googletest in ${QONET_DEPS_PREFIX}: run scripts/deps.sh, or configure with -DQONET_GTEST=OFF")
endif()

# About how long each long entry takes in a whole run on an 8-core machine
# (seconds, measured), as CTest's guide to the order where it has no times of
# an earlier run (a fresh clone, as in CI): under -j the longest start first,
# so that none of them starts late and holds up the run's end. A scenario file
# is named by its stem (each of its entries, parts and 32-bit twins apart:
# <stem>_x86); an entry not named here counts 0 and starts after these
# (docs/testing.md, "How to add a test"; the measured history in docs/test-time-history.md).
set(QONET_TEST_COST
  test_init=90 test_exit=80 test_hostile_hall=75 test_launcher_exit=70
  test_load_cycles=55 test_launcher_window_x86=50 test_sdk_kit=45 test_kit_launch_chain=45 mirn_tests_x86=50 test_launcher_exit_x86=45
  mirn_tests=40 test_chat_filter_vip_card=40 test_qonet_check=35 test_studio_games=35 test_hall_link=33
  sdk_tests=30 test_launch_chain_x86=28 test_launch_chain=26 test_pay=26 test_login=25 test_platform_api=23
  mirn_window_tests_x86=20 test_role_report=20 test_launcher_window=15 mirn_window_tests=14
  test_phone_binding=14 test_channels=12 test_sandbox=11 test_hostile_platform=9)

# The value of <key> in a list of key=value words, else <default>.
function(qonet_lookup out key default)
  set(value ${default})
  foreach(pair ${ARGN})
    if(pair MATCHES "^${key}=(.*)$")
      set(value ${CMAKE_MATCH_1})
    endif()
  endforeach()
  set(${out} ${value} PARENT_SCOPE)
endfunction()

# qonet_test_cost(<entry> <key>): the entry's COST from QONET_TEST_COST.
function(qonet_test_cost entry key)
  qonet_lookup(cost ${key} 0 ${QONET_TEST_COST})
  set_tests_properties(${entry} PROPERTIES COST ${cost})
endfunction()

# qonet_add_gtest(<name> SOURCES ... [LIBS ...])
# One executable of many grouped cases; it runs under code page 936 like the
# players' systems do.
function(qonet_add_gtest name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  if(QONET_GTEST)
    add_executable(${name} ${T_SOURCES})
    target_link_libraries(${name} PRIVATE ${T_LIBS} qonet::gmock qonet::gtest_main)
  else()
    add_executable(${name} EXCLUDE_FROM_ALL ${T_SOURCES})
    target_link_libraries(${name} PRIVATE ${T_LIBS})
  endif()
  # The programs' own code without optimisation: a test file compiles in about
  # 60% of its processor time at -O3, and what ships is not touched (the code
  # under test comes from the libraries, built as they ship).
  target_compile_options(${name} PRIVATE -O0)
  if(QONET_X64)   # the 64-bit build registers the 32-bit build's tests too
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES TIMEOUT 300 ENVIRONMENT "LC_ALL=zh_CN.UTF-8")
    qonet_test_cost(${name} ${name})
  endif()
endfunction()

# qonet_add_x86_twin(<test> <program of the 32-bit build> [args...])
# <test>_x86: the 32-bit build's program run as <test> runs (same environment),
# under Wine's WoW64 in the run's 64-bit prefix. The time limit is three times
# <test>'s: every 32-bit process runs under user-mode emulation.
function(qonet_add_x86_twin test program)
  add_test(NAME ${test}_x86 COMMAND ${CMAKE_SOURCE_DIR}/scripts/wine-run ${program} ${ARGN})
  get_test_property(${test} ENVIRONMENT env)
  if(env)
    set_tests_properties(${test}_x86 PROPERTIES ENVIRONMENT "${env}")
  endif()
  get_test_property(${test} TIMEOUT timeout)
  if(NOT timeout)
    set(timeout 300)
  endif()
  math(EXPR timeout "${timeout} * 3")
  set_tests_properties(${test}_x86 PROPERTIES TIMEOUT ${timeout})
  qonet_test_cost(${test}_x86 ${test}_x86)
  # The twins share the run's prefix and desktop: the same window classes and
  # titles, registry keys and settings file. They never run at once, so one
  # cannot find or change what the other made.
  set_tests_properties(${test} ${test}_x86 PROPERTIES RESOURCE_LOCK ${test})
endfunction()

# qonet_check_pe(<test name> <file> <pei-x86-64|pei-i386> [SHIPPED] [EXPORTS <list file>] [IMPORTS <list file>])
# Checks the format, the 4096-byte file alignment, that only Windows system
# DLLs are imported and, with EXPORTS or IMPORTS, that the export table or the
# imported DLLs are exactly the names in the list file. SHIPPED: no debug
# sections or symbols, a debug link to the matching file beside it, and a
# version resource with the project's version.
function(qonet_check_pe name file format)
  cmake_parse_arguments(P "SHIPPED" "EXPORTS;IMPORTS" "" ${ARGN})
  set(args --format ${format})
  if(P_EXPORTS)
    list(APPEND args --exports ${P_EXPORTS})
  endif()
  if(P_IMPORTS)
    list(APPEND args --imports ${P_IMPORTS})
  endif()
  if(P_SHIPPED)
    list(APPEND args --shipped --version ${QONET_VERSION})
  endif()
  add_test(NAME ${name} COMMAND ${QONET_PYTHON} ${CMAKE_SOURCE_DIR}/scripts/check_pe.py ${args} ${file})
endfunction()
