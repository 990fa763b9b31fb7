# One CTest test per fuzz target: it replays the target's corpus kept in the
# repository (fuzz/seeds/<target>/: hand-made seeds and what earlier fuzzing
# found), each input once; a crash or sanitizer report fails it. Fuzzing for a
# while, which adds its new finds to that corpus, is scripts/fuzz.sh.
file(GLOB QONET_FUZZ_SOURCES ${CMAKE_CURRENT_LIST_DIR}/*_fuzz.cpp)
foreach(src ${QONET_FUZZ_SOURCES})
  get_filename_component(name ${src} NAME_WE)
  set(corpus ${CMAKE_CURRENT_LIST_DIR}/seeds/${name})
  if(NOT IS_DIRECTORY ${corpus})
    message(FATAL_ERROR "fuzz target ${name} has no corpus: add inputs to ${corpus}")
  endif()
  # -runs=0: run the corpus, then stop instead of mutating it.
  add_test(NAME fuzz_${name}
           COMMAND ${QONET_FUZZ_BUILD_DIR}/${name} -runs=0 -rss_limit_mb=2048 ${corpus})
  set_tests_properties(fuzz_${name} PROPERTIES TIMEOUT 300)
endforeach()
