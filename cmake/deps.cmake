# Imported targets for the libraries scripts/deps.sh cross-built into the cache.
set(QONET_DEPS_PREFIX "${QONET_DEPS_CACHE}/${QONET_TRIPLET}")
if(NOT EXISTS "${QONET_DEPS_PREFIX}/lib/libcurl.a")
  message(FATAL_ERROR "No dependencies in ${QONET_DEPS_PREFIX}: run scripts/deps.sh first")
endif()

set(QONET_ZLIB "/usr/${QONET_TRIPLET}/lib/libz.a")

add_library(qonet::curl STATIC IMPORTED GLOBAL)
set_target_properties(qonet::curl PROPERTIES
  IMPORTED_LOCATION "${QONET_DEPS_PREFIX}/lib/libcurl.a"
  INTERFACE_INCLUDE_DIRECTORIES "${QONET_DEPS_PREFIX}/include"
  INTERFACE_COMPILE_DEFINITIONS CURL_STATICLIB
  INTERFACE_LINK_LIBRARIES "${QONET_ZLIB};ws2_32;crypt32;bcrypt;secur32;advapi32")

add_library(qonet::jsoncpp STATIC IMPORTED GLOBAL)
set_target_properties(qonet::jsoncpp PROPERTIES
  IMPORTED_LOCATION "${QONET_DEPS_PREFIX}/lib/libjsoncpp.a"
  INTERFACE_INCLUDE_DIRECTORIES "${QONET_DEPS_PREFIX}/include")

add_library(qonet::tinyxml STATIC IMPORTED GLOBAL)
set_target_properties(qonet::tinyxml PROPERTIES
  IMPORTED_LOCATION "${QONET_DEPS_PREFIX}/lib/libtinyxml.a"
  INTERFACE_INCLUDE_DIRECTORIES "${QONET_DEPS_PREFIX}/include"
  INTERFACE_COMPILE_DEFINITIONS TIXML_USE_STL)

# cJSON is compiled into the channel library, which exports its functions.
set(QONET_CJSON_DIR "${QONET_DEPS_CACHE}/src/cjson")

if(EXISTS "${QONET_DEPS_PREFIX}/lib/libgtest.a")
  add_library(qonet::gtest STATIC IMPORTED GLOBAL)
  set_target_properties(qonet::gtest PROPERTIES
    IMPORTED_LOCATION "${QONET_DEPS_PREFIX}/lib/libgtest.a"
    INTERFACE_INCLUDE_DIRECTORIES "${QONET_DEPS_PREFIX}/include")
  add_library(qonet::gtest_main STATIC IMPORTED GLOBAL)
  set_target_properties(qonet::gtest_main PROPERTIES
    IMPORTED_LOCATION "${QONET_DEPS_PREFIX}/lib/libgtest_main.a"
    INTERFACE_LINK_LIBRARIES qonet::gtest)
  add_library(qonet::gmock STATIC IMPORTED GLOBAL)
  set_target_properties(qonet::gmock PROPERTIES
    IMPORTED_LOCATION "${QONET_DEPS_PREFIX}/lib/libgmock.a"
    INTERFACE_LINK_LIBRARIES qonet::gtest)
endif()
