# Helpers shared by every area.
#
# orlune_area(<name> DEPS <targets...>) builds src/<dir>/*.cpp of the calling
# folder into the library orlune_<name>, with -Werror and the sanitizers when
# asked. Each area names only the areas and libraries it really uses.

set(ORLUNE_WARNINGS -Wall -Wextra -Werror -Wno-missing-field-initializers)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  # GCC 12 reports std::string concatenation as overlapping copies when it
  # inlines at -O2/-O3 (GCC bug 105329): a false positive in libstdc++.
  list(APPEND ORLUNE_WARNINGS -Wno-restrict)
endif()

# Standard headers nearly every file includes, parsed once per target.
set(ORLUNE_COMMON_HEADERS <algorithm> <cstdint> <functional> <map> <memory> <optional> <set> <string>
    <string_view> <vector>)

function(orlune_apply_flags target)
  target_compile_options(${target} PRIVATE ${ORLUNE_WARNINGS})
  if(ORLUNE_SANITIZE)
    target_compile_options(${target} PRIVATE -fsanitize=address,undefined -fno-omit-frame-pointer
                                             -fno-sanitize-recover=undefined)
    target_link_options(${target} PUBLIC -fsanitize=address,undefined)
  endif()
endfunction()

function(orlune_area name)
  cmake_parse_arguments(AREA "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT sources)
    # Headers only so far.
    add_library(orlune_${name} INTERFACE)
    target_include_directories(orlune_${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(orlune_${name} INTERFACE ${AREA_DEPS})
    return()
  endif()
  add_library(orlune_${name} STATIC ${sources})
  target_include_directories(orlune_${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(orlune_${name} PUBLIC ${AREA_DEPS})
  target_precompile_headers(orlune_${name} PRIVATE ${ORLUNE_COMMON_HEADERS})
  orlune_apply_flags(orlune_${name})
endfunction()

# orlune_area_tests(<name> DEPS <targets...>) builds tests/<dir>/*.cpp into one
# GoogleTest binary, each test registered with CTest.
function(orlune_area_tests name)
  cmake_parse_arguments(T "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${name}_tests ${sources})
  target_include_directories(${name}_tests PRIVATE ${PROJECT_SOURCE_DIR}/tests ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name}_tests PRIVATE ${T_DEPS} orlune_testing GTest::gtest GTest::gmock GTest::gtest_main)
  # Each binary compiles its own copy: code-generation flags (-fPIE, or
  # -fPIC where Qt asks for it) must match the header's.
  target_precompile_headers(${name}_tests PRIVATE <gtest/gtest.h> <gmock/gmock.h> ${ORLUNE_COMMON_HEADERS})
  orlune_apply_flags(${name}_tests)
  gtest_discover_tests(${name}_tests DISCOVERY_MODE PRE_TEST
                       PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;ASAN_OPTIONS=detect_leaks=1")
endfunction()
