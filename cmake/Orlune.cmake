# Helpers shared by every area.
#
# orlune_area(<name> DEPS <targets...>) builds src/<dir>/*.cpp of the calling
# folder into the library orlune_<name>, with the warnings (errors when
# ORLUNE_WERROR is on) and the sanitizers when asked. Each area names only the
# areas and libraries it really uses.
#
# Libraries and test binaries are unity builds: their files are compiled in
# batches of ORLUNE_UNITY_BATCH_SIZE, concatenated into one translation unit
# each, so the headers they share are parsed once per batch rather than once
# per file. File-local helpers therefore need names specific to their file.
# A file that truly cannot share a translation unit sets the source property
# SKIP_UNITY_BUILD_INCLUSION.

# Warnings are errors for developers and CI; ./scripts/run turns this off so a
# newer or older compiler's new warning never stops a user's build.
option(ORLUNE_WERROR "Treat compiler warnings as errors" ON)
option(ORLUNE_UNITY_BUILD "Compile libraries and test binaries as unity batches" ON)
# Small batches keep a developer's rebuild after one edit short; the full
# builds of ./scripts/test and ./scripts/run use 48, which needs less than
# half the compiler time of 12 from a cold start (template-heavy test code is
# instantiated once per batch), so the names rule holds per library, not per
# batch.
set(ORLUNE_UNITY_BATCH_SIZE 12 CACHE STRING "Source files per unity translation unit")
# 0: every test is its own CTest entry (one process per test, handy with
# ctest -R). N > 0: each test binary runs as shards of about N test files'
# worth of tests, so a full run starts a few dozen processes, not a thousand.
set(ORLUNE_TEST_SHARD_FILES 0 CACHE STRING "Test files per CTest shard (0: one CTest entry per test)")
# Binaries whose tests start desktops, compositors and the app itself
# (orlune_area_tests(... DESKTOP)) run as shards of at most this many files:
# their tests take seconds to minutes each, and short shards spread them over
# the processors and keep each shard well inside its timeout.
set(ORLUNE_DESKTOP_TEST_SHARD_FILES 2 CACHE STRING "Test files per CTest shard of a desktop test binary")
# Shared libraries: each test binary then links only its own objects instead
# of a copy of every library it uses, which makes the links of the sanitizer
# build short and its binaries small (tens of MB instead of 250-390 MB each).
# The default for sanitizer builds; the app's own build stays static.
if(ORLUNE_SANITIZE)
  set(shared_default ON)
else()
  set(shared_default OFF)
endif()
option(ORLUNE_SHARED_LIBRARIES "Build the areas' libraries as shared objects" ${shared_default})
if(ORLUNE_SHARED_LIBRARIES)
  set(ORLUNE_LIBRARY_KIND SHARED)
else()
  set(ORLUNE_LIBRARY_KIND STATIC)
endif()
set(ORLUNE_SANITIZE_OPTIMIZATION -Og -g1 CACHE STRING "Optimisation and debug flags of the sanitizer build")

set(ORLUNE_WARNINGS -Wall -Wextra -Wno-missing-field-initializers)
if(ORLUNE_WERROR)
  list(APPEND ORLUNE_WARNINGS -Werror)
endif()
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  # GCC 12 reports std::string concatenation as overlapping copies when it
  # inlines at -O2/-O3 (GCC bug 105329): a false positive in libstdc++.
  list(APPEND ORLUNE_WARNINGS -Wno-restrict)
endif()

# Precompiled headers cost more than they save once files are compiled in
# unity batches: a header (about 9 s of compiler time and 100 MB each) per
# target, and a batch spends its time instantiating templates, not parsing
# headers (measured: a build of two areas and their tests takes 7 % more
# compiler time with them).
option(ORLUNE_PRECOMPILE_HEADERS "Precompile the common headers of each target" OFF)
# Standard headers nearly every file includes, parsed once per target.
set(ORLUNE_COMMON_HEADERS <algorithm> <cstdint> <functional> <map> <memory> <optional> <set> <string>
    <string_view> <vector>)

# orlune_apply_flags(<target> [ROLE library|test|program]): warnings, and
# under ORLUNE_SANITIZE the sanitizers. Libraries are compiled at
# ORLUNE_SANITIZE_OPTIMIZATION, since the tests spend their time in them; a
# test binary's own code at -O0, which GCC compiles about a seventh faster
# under the sanitizers, with the address sanitizer only. Programs that are only built, never run by the tests
# (benchmarks, demos, tools), are compiled without instrumentation at -O0 -g0,
# in well under half the time; they still link the instrumented libraries.
function(orlune_apply_flags target)
  cmake_parse_arguments(FLAGS "" "ROLE" "" ${ARGN})
  if(NOT FLAGS_ROLE)
    set(FLAGS_ROLE library)
  endif()
  target_compile_options(${target} PRIVATE ${ORLUNE_WARNINGS})
  if(ORLUNE_SANITIZE)
    if(FLAGS_ROLE STREQUAL "program")
      target_compile_options(${target} PRIVATE -O0 -g0)
      target_link_options(${target} PRIVATE -fsanitize=address,undefined)
      return()
    endif()
    # Line tables (-g1) are all the sanitizers' reports need. A test
    # binary's own code (its fixtures, fakes and assertions) is checked by
    # the address sanitizer only: the undefined-behaviour checks are for the
    # product's code, which every library compiles with both, and under
    # them Google Test's assertions take half as long again to compile. The
    # test binary links both runtimes, so every test runs under both.
    set(optimization ${ORLUNE_SANITIZE_OPTIMIZATION})
    set(sanitizers -fsanitize=address,undefined -fno-sanitize-recover=undefined)
    if(FLAGS_ROLE STREQUAL "test")
      set(optimization -O0 -g1)
      # Every memory access is checked by a call into the runtime rather than
      # by inlined code: the same checks, compiled in about an eighth less
      # time, at a cost the tests do not notice (they spend their time in
      # the libraries, whose checks stay inlined).
      set(sanitizers -fsanitize=address --param=asan-instrumentation-with-call-threshold=0)
    endif()
    target_compile_options(${target} PRIVATE ${sanitizers} -fno-omit-frame-pointer ${optimization})
    target_link_options(${target} PUBLIC -fsanitize=address,undefined)
  endif()
endfunction()

# Compiles target's sources in unity batches when ORLUNE_UNITY_BUILD is on.
function(orlune_unity target)
  if(ORLUNE_UNITY_BUILD)
    orlune_unity_batches(${target} ${ORLUNE_UNITY_BATCH_SIZE})
  endif()
endfunction()

# orlune_unity_batches(<target> <size>): the target's C++ files, <size> to a
# batch (0: all in one), each batch a generated file that includes them by
# paths relative to itself. CMake's own unity batches name their files by
# absolute paths, so a clone of the same commit in another folder would miss
# every batch in the compiler cache; these batches read the same in every
# clone. The batches are written at the end of the target's folder, once its
# files and their properties are all known. Files with SKIP_UNITY_BUILD_INCLUSION
# or options of their own, and generated files, are compiled on their own.
function(orlune_unity_batches target size)
  cmake_language(EVAL CODE "cmake_language(DEFER CALL orlune_write_unity_batches [[${target}]] ${size})")
endfunction()

function(orlune_write_unity_batches target size)
  get_target_property(sources ${target} SOURCES)
  get_target_property(source_dir ${target} SOURCE_DIR)
  set(batch_dir ${CMAKE_CURRENT_BINARY_DIR}/${target}_unity)
  set(batched)
  foreach(source ${sources})
    if(source MATCHES "^\\$<")
      continue()
    endif()
    if(NOT IS_ABSOLUTE ${source})
      set(source ${source_dir}/${source})
    endif()
    if(NOT source MATCHES "\\.cpp$")
      continue()
    endif()
    set(own FALSE)
    foreach(property SKIP_UNITY_BUILD_INCLUSION HEADER_FILE_ONLY GENERATED COMPILE_OPTIONS COMPILE_DEFINITIONS
                     COMPILE_FLAGS INCLUDE_DIRECTORIES)
      get_source_file_property(value ${source} ${property})
      if(value)
        set(own TRUE)
      endif()
    endforeach()
    if(NOT own)
      list(APPEND batched ${source})
    endif()
  endforeach()
  list(LENGTH batched count)
  if(count LESS 2)
    return()
  endif()
  if(size LESS_EQUAL 0)
    set(size ${count})
  endif()
  set(index 0)
  set(batch_files)
  while(batched)
    list(LENGTH batched left)
    if(left GREATER size)
      list(SUBLIST batched 0 ${size} batch)
      list(SUBLIST batched ${size} -1 batched)
    else()
      set(batch ${batched})
      set(batched)
    endif()
    set(text "/* Generated by the build: ${target}'s files compiled as one translation unit. */\n")
    foreach(source ${batch})
      file(RELATIVE_PATH relative ${batch_dir} ${source})
      string(APPEND text "#include \"${relative}\"\n")
    endforeach()
    set(batch_file ${batch_dir}/batch_${index}.cpp)
    file(WRITE ${batch_file}.new "${text}")
    file(COPY_FILE ${batch_file}.new ${batch_file} ONLY_IF_DIFFERENT)
    file(REMOVE ${batch_file}.new)
    list(APPEND batch_files ${batch_file})
    # The files stay the target's sources (moc still reads them), compiled
    # only through their batch.
    set_source_files_properties(${batch} PROPERTIES HEADER_FILE_ONLY ON)
    math(EXPR index "${index} + 1")
  endwhile()
  target_sources(${target} PRIVATE ${batch_files})
endfunction()

# Test code and tools name the files they read or start through macros that
# give each file's place relative to the source tree or the build folder
# (tests/testing/tree_paths.h resolves them): an absolute folder in a
# definition would put the clone's folder into every object's cache key.
function(orlune_source_path_definition target scope name path)
  file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR} ${path})
  target_compile_definitions(${target} ${scope} "${name}=::orlune::testing::sourceTreePath(\"${relative}\")")
endfunction()

# The same for a file in the build folder; path may be a generator expression.
function(orlune_build_path_definition target scope name path)
  target_compile_definitions(
    ${target} ${scope} "${name}=::orlune::testing::buildTreePath(\"$<PATH:RELATIVE_PATH,${path},${PROJECT_BINARY_DIR}>\")")
endfunction()

function(orlune_area name)
  cmake_parse_arguments(AREA "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  # A page's widgets live in its views/ folder, a library of their own, and
  # a folder with a CMakeLists.txt of its own builds itself.
  list(FILTER sources EXCLUDE REGEX "/views/")
  file(GLOB_RECURSE own_lists RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt)
  foreach(list ${own_lists})
    get_filename_component(folder ${list} DIRECTORY)
    list(FILTER sources EXCLUDE REGEX "^${CMAKE_CURRENT_SOURCE_DIR}/${folder}/")
  endforeach()
  if(NOT sources)
    # Headers only so far.
    add_library(orlune_${name} INTERFACE)
    target_include_directories(orlune_${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(orlune_${name} INTERFACE ${AREA_DEPS})
    return()
  endif()
  add_library(orlune_${name} ${ORLUNE_LIBRARY_KIND} ${sources})
  target_include_directories(orlune_${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(orlune_${name} PUBLIC ${AREA_DEPS})
  if(ORLUNE_PRECOMPILE_HEADERS)
    target_precompile_headers(orlune_${name} PRIVATE ${ORLUNE_COMMON_HEADERS})
  endif()
  orlune_apply_flags(orlune_${name})
  orlune_unity(orlune_${name})
endfunction()

# The leak checker's suppressions, built into every test binary.
if(ORLUNE_SANITIZE)
  file(READ ${PROJECT_SOURCE_DIR}/tests/lsan_suppressions.txt ORLUNE_LSAN_SUPPRESSIONS)
  configure_file(${PROJECT_SOURCE_DIR}/tests/testing/sanitizer_defaults.cpp.in
                 ${PROJECT_BINARY_DIR}/tests/sanitizer_defaults.cpp @ONLY)
  set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
                                                                ${PROJECT_SOURCE_DIR}/tests/lsan_suppressions.txt)
endif()

# orlune_area_tests(<name> [DESKTOP] DEPS <targets...>) builds tests/<dir>/*.cpp
# into one GoogleTest binary, each test registered with CTest. DESKTOP: its
# tests start desktops (see ORLUNE_DESKTOP_TEST_SHARD_FILES).
function(orlune_area_tests name)
  cmake_parse_arguments(T "DESKTOP" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE found CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  # A views/ folder below this one tests the widgets in a binary of its own;
  # the views folder itself (tests/ui/<page>/views) keeps its files.
  set(sources)
  foreach(source ${found})
    file(RELATIVE_PATH relative ${CMAKE_CURRENT_SOURCE_DIR} ${source})
    if(NOT relative MATCHES "(^|/)views/")
      list(APPEND sources ${source})
    endif()
  endforeach()
  if(NOT sources)
    return()
  endif()
  add_executable(${name}_tests ${sources})
  target_include_directories(${name}_tests PRIVATE ${PROJECT_SOURCE_DIR}/tests ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name}_tests PRIVATE ${T_DEPS} orlune_testing GTest::gtest GTest::gmock GTest::gtest_main)
  # Each binary compiles its own copy: code-generation flags (-fPIE, or
  # -fPIC where Qt asks for it) must match the header's.
  if(ORLUNE_PRECOMPILE_HEADERS)
    target_precompile_headers(${name}_tests PRIVATE <gtest/gtest.h> <gmock/gmock.h> ${ORLUNE_COMMON_HEADERS})
  endif()
  orlune_apply_flags(${name}_tests ROLE test)
  orlune_unity(${name}_tests)
  if(ORLUNE_SANITIZE)
    target_sources(${name}_tests PRIVATE ${PROJECT_BINARY_DIR}/tests/sanitizer_defaults.cpp)
  endif()
  # Also for the programs the tests start.
  set(environment "QT_QPA_PLATFORM=offscreen;ASAN_OPTIONS=detect_leaks=1;LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan_suppressions.txt")
  if(ORLUNE_TEST_SHARD_FILES GREATER 0)
    set(shard_files ${ORLUNE_TEST_SHARD_FILES})
    if(T_DESKTOP AND ORLUNE_DESKTOP_TEST_SHARD_FILES GREATER 0 AND ORLUNE_DESKTOP_TEST_SHARD_FILES LESS shard_files)
      set(shard_files ${ORLUNE_DESKTOP_TEST_SHARD_FILES})
    endif()
    list(LENGTH sources file_count)
    math(EXPR shards "(${file_count} + ${shard_files} - 1) / ${shard_files}")
    math(EXPR last "${shards} - 1")
    foreach(index RANGE ${last})
      add_test(NAME ${name}_tests/shard-${index} COMMAND ${name}_tests)
      set_tests_properties(${name}_tests/shard-${index} PROPERTIES TIMEOUT 900
        ENVIRONMENT "${environment};GTEST_TOTAL_SHARDS=${shards};GTEST_SHARD_INDEX=${index}")
    endforeach()
  else()
    # One variable only: the discovery's script cuts a list at its first ";"
    # (the test binary's own leak suppressions are built in).
    gtest_discover_tests(${name}_tests DISCOVERY_MODE PRE_TEST PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
  endif()
endfunction()

# orlune_ui_views(<name> DEPS <targets...>) builds the widgets of a page,
# src/ui/<page>/views/*.cpp, into orlune_<name> with Qt; called from the
# views folder's CMakeLists.txt, which the page adds only when the app is
# built.
function(orlune_ui_views name)
  cmake_parse_arguments(V "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_library(orlune_${name} ${ORLUNE_LIBRARY_KIND} ${sources})
  target_include_directories(orlune_${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(orlune_${name} PUBLIC ${V_DEPS} Qt6::Widgets)
  # Qt's keyword macros (forever, emit, signals, slots) would clash with our
  # own names wherever a Qt header comes first in a unity batch.
  target_compile_definitions(orlune_${name} PUBLIC QT_NO_KEYWORDS)
  set_target_properties(orlune_${name} PROPERTIES AUTOMOC ON)
  orlune_apply_flags(orlune_${name})
  orlune_unity(orlune_${name})
endfunction()
