# Build types: Release, Debug, RelWithDebInfo and Sanitize (AddressSanitizer + UndefinedBehaviorSanitizer).
set(CMAKE_CONFIGURATION_TYPES Release Debug RelWithDebInfo Sanitize CACHE STRING "" FORCE)
if(NOT CMAKE_BUILD_TYPE)
  set(CMAKE_BUILD_TYPE Release CACHE STRING "Build type" FORCE)
endif()

set(POMELIX_SANITIZE_FLAGS "-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer")
# Full debug information by default; the test command asks for line tables only, which is all
# that a sanitizer report's file:line stack needs, at a fraction of the compile and link work.
set(POMELIX_SANITIZE_DEBUG "-g" CACHE STRING "Debug information flag of the Sanitize build")
set(CMAKE_CXX_FLAGS_SANITIZE "-O1 ${POMELIX_SANITIZE_DEBUG} ${POMELIX_SANITIZE_FLAGS}" CACHE STRING "" FORCE)
set(CMAKE_C_FLAGS_SANITIZE "-O1 ${POMELIX_SANITIZE_DEBUG} ${POMELIX_SANITIZE_FLAGS}" CACHE STRING "" FORCE)
set(CMAKE_EXE_LINKER_FLAGS_SANITIZE "${POMELIX_SANITIZE_FLAGS}" CACHE STRING "" FORCE)
set(CMAKE_SHARED_LINKER_FLAGS_SANITIZE "${POMELIX_SANITIZE_FLAGS}" CACHE STRING "" FORCE)

# Fuzzing build (clang only): libFuzzer plus the sanitizers on our code.
option(POMELIX_FUZZ "Build libFuzzer targets" OFF)
if(POMELIX_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang" OR NOT CMAKE_C_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "POMELIX_FUZZ needs clang (CC=clang CXX=clang++)")
  endif()
  # Every library gets coverage counters and the sanitizers; only the fuzz executables link
  # libFuzzer's main (POMELIX_FUZZ_LINK_FLAGS, used in fuzz/).
  set(POMELIX_FUZZ_FLAGS "-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer")
  string(APPEND CMAKE_C_FLAGS " ${POMELIX_FUZZ_FLAGS}")
  string(APPEND CMAKE_CXX_FLAGS " ${POMELIX_FUZZ_FLAGS}")
  string(APPEND CMAKE_EXE_LINKER_FLAGS " -fsanitize=address,undefined")
  string(APPEND CMAKE_SHARED_LINKER_FLAGS " -fsanitize=address,undefined")
  set(POMELIX_FUZZ_LINK_FLAGS -fsanitize=fuzzer)
endif()

find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM)
  set(CMAKE_CXX_COMPILER_LAUNCHER ${CCACHE_PROGRAM})
  set(CMAKE_C_COMPILER_LAUNCHER ${CCACHE_PROGRAM})
endif()

# Warnings for our own code; third-party headers come in as SYSTEM includes.
add_library(pomelix_warnings INTERFACE)
target_compile_options(pomelix_warnings INTERFACE
  -Wall -Wextra -Wpedantic -Wnon-virtual-dtor -Wcast-align -Woverloaded-virtual
  -Wnull-dereference -Wformat=2 -Wimplicit-fallthrough -Werror)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  # GCC 12 reports false -Wrestrict hits inside std::string concatenation.
  target_compile_options(pomelix_warnings INTERFACE -Wshadow=local -Wno-null-dereference -Wno-restrict)
else()
  target_compile_options(pomelix_warnings INTERFACE -Wshadow-uncaptured-local)
endif()
# A unity build (-DCMAKE_UNITY_BUILD=ON: a target's .cpp files compiled in batches, so shared
# headers are parsed once a batch) includes each .cpp into a generated one, where GCC takes the
# file's anonymous-namespace types for a header's and warns about every class that holds one.
if(CMAKE_UNITY_BUILD AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  target_compile_options(pomelix_warnings INTERFACE -Wno-subobject-linkage)
endif()

# pomelix_module(name SOURCES ... DEPS ...): one static library per folder.
function(pomelix_module name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE pomelix_warnings ${ARG_PRIVATE_DEPS})
endfunction()
