# One CTest test per fuzz target: a bounded run from its seed folder (if any);
# a crash or sanitizer report fails it.
set(QONET_FUZZ_SECONDS 30 CACHE STRING "Seconds each fuzz target runs in the test run")
file(GLOB QONET_FUZZ_SOURCES ${CMAKE_CURRENT_LIST_DIR}/*_fuzz.cpp)
foreach(src ${QONET_FUZZ_SOURCES})
  get_filename_component(name ${src} NAME_WE)
  set(corpus ${QONET_FUZZ_BUILD_DIR}/corpus/${name})
  set(seeds "")
  if(IS_DIRECTORY ${CMAKE_CURRENT_LIST_DIR}/seeds/${name})
    set(seeds ${CMAKE_CURRENT_LIST_DIR}/seeds/${name})
  endif()
  add_test(NAME fuzz_${name}
           COMMAND /bin/sh -c "mkdir -p '${corpus}' && exec '${QONET_FUZZ_BUILD_DIR}/${name}' -max_total_time=${QONET_FUZZ_SECONDS} -rss_limit_mb=2048 -print_final_stats=1 '${corpus}' ${seeds}")
  set_tests_properties(fuzz_${name} PROPERTIES TIMEOUT 300)
endforeach()
