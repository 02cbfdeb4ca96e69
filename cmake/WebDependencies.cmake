# Third-party libraries of the browser build (emscripten). scripts/web.sh builds the C and C++
# libraries from Debian's source packages and passes their install prefixes in POMELIX_WEB_DEPS;
# the header-only libraries come from the host's -dev packages, seen through a folder of links
# so that the host's own system headers stay out of the wasm compile. Every target carries the
# name the desktop build gives it, so the engine's CMake files are the same for both.

# C++ exceptions are the wasm proposal's (emscripten's cache holds libc++ built for them): cheaper
# than emscripten's JavaScript exceptions, which route every call that may throw through JS.
string(APPEND CMAKE_C_FLAGS " -fwasm-exceptions")
string(APPEND CMAKE_CXX_FLAGS " -fwasm-exceptions")
# Standard headers emscripten's libc++ lacks. Its coroutines are still std::experimental's, which
# clang 14 accepts with a warning about LLVM 15.
string(APPEND CMAKE_CXX_FLAGS " -Wno-deprecated-experimental-coroutine")
include_directories(BEFORE SYSTEM ${PROJECT_SOURCE_DIR}/engine/platform/web/include)
set(Boost_INCLUDE_DIR ${CMAKE_BINARY_DIR}/web-headers CACHE PATH "Boost's headers, linked from the host")
set(Boost_NO_BOOST_CMAKE ON)

set(POMELIX_WEB_DEPS "" CACHE STRING "Install prefixes of the libraries built for the browser")
set(POMELIX_HOST_INCLUDE "/usr/include" CACHE PATH "Where the host's header-only libraries are installed")

# pomelix_web_find(out relative): the first prefix of POMELIX_WEB_DEPS that holds `relative`.
function(pomelix_web_find out relative)
  foreach(prefix IN LISTS POMELIX_WEB_DEPS)
    if(EXISTS "${prefix}/${relative}")
      set(${out} "${prefix}" PARENT_SCOPE)
      return()
    endif()
  endforeach()
  message(FATAL_ERROR "web: ${relative} is in none of POMELIX_WEB_DEPS (run scripts/web.sh)")
endfunction()

function(pomelix_web_find_lib out name)
  pomelix_web_find(prefix lib/lib${name}.a)
  set(${out} "${prefix}/lib/lib${name}.a" PARENT_SCOPE)
endfunction()

function(pomelix_web_find_include out relative)
  pomelix_web_find(prefix include/${relative})
  set(${out} "${prefix}/include" PARENT_SCOPE)
endfunction()

# pomelix_web_target(Target INCLUDES dir... LIBS name...): an imported interface target.
function(pomelix_web_target target)
  cmake_parse_arguments(ARG "" "" "INCLUDES;LIBS;OPTIONS" ${ARGN})
  add_library(${target} INTERFACE IMPORTED GLOBAL)
  set(libs)
  foreach(name IN LISTS ARG_LIBS)
    pomelix_web_find_lib(lib ${name})
    list(APPEND libs ${lib})
  endforeach()
  set_target_properties(${target} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${ARG_INCLUDES}"
    INTERFACE_LINK_LIBRARIES "${libs}" INTERFACE_COMPILE_OPTIONS "${ARG_OPTIONS}")
endfunction()

# Header-only libraries, through links to the host's copies.
set(POMELIX_WEB_HEADERS ${CMAKE_BINARY_DIR}/web-headers)
file(MAKE_DIRECTORY ${POMELIX_WEB_HEADERS})
foreach(entry nlohmann glm boost stb tiny_gltf.h)
  if(NOT EXISTS "${POMELIX_HOST_INCLUDE}/${entry}")
    message(FATAL_ERROR "web: ${POMELIX_HOST_INCLUDE}/${entry} is missing (scripts/setup.sh installs it)")
  endif()
  file(CREATE_LINK "${POMELIX_HOST_INCLUDE}/${entry}" "${POMELIX_WEB_HEADERS}/${entry}" SYMBOLIC)
endforeach()

add_library(Threads::Threads INTERFACE IMPORTED GLOBAL)
pomelix_web_target(nlohmann_json::nlohmann_json INCLUDES ${POMELIX_WEB_HEADERS})
pomelix_web_target(glm::glm INCLUDES ${POMELIX_WEB_HEADERS})
pomelix_web_target(PkgConfig::STB INCLUDES ${POMELIX_WEB_HEADERS} ${POMELIX_WEB_HEADERS}/stb)

pomelix_web_find_include(sdl_include SDL2/SDL.h)
pomelix_web_target(PkgConfig::SDL2 INCLUDES ${sdl_include}/SDL2 LIBS SDL2)
# Emscripten's sysroot has SDL 1's headers of the same names: each SDL2 library's own folder first.
pomelix_web_find_include(mixer_include SDL2/SDL_mixer.h)
pomelix_web_target(PkgConfig::SDL2_MIXER INCLUDES ${mixer_include}/SDL2 ${sdl_include}/SDL2 LIBS SDL2_mixer)
pomelix_web_find_include(ttf_include SDL2/SDL_ttf.h)
pomelix_web_target(PkgConfig::SDL2_TTF INCLUDES ${ttf_include}/SDL2 ${sdl_include}/SDL2 LIBS SDL2_ttf freetype)
pomelix_web_find_include(vorbis_include vorbis/vorbisfile.h)
pomelix_web_find_include(ogg_include ogg/ogg.h)
pomelix_web_target(PkgConfig::VORBISFILE INCLUDES ${vorbis_include} ${ogg_include} LIBS vorbisfile vorbis ogg)
pomelix_web_find_include(bullet_include bullet/btBulletCollisionCommon.h)
pomelix_web_target(PkgConfig::BULLET INCLUDES ${bullet_include}/bullet LIBS BulletCollision LinearMath)
pomelix_web_find_include(sqlite_include sqlite3.h)
pomelix_web_target(SQLite::SQLite3 INCLUDES ${sqlite_include} LIBS sqlite3)
# WebGL 2 is reached directly through emscripten's GLES3 headers; there is no loader, and text
# comes from the bundled font instead of fontconfig.
add_library(PkgConfig::EPOXY INTERFACE IMPORTED GLOBAL)
add_library(PkgConfig::FONTCONFIG INTERFACE IMPORTED GLOBAL)
