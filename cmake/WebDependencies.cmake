# The browser build's libraries: SDL2, Bullet and SQLite compiled with emscripten from Debian's
# source packages into FF_WEB_PREFIX (scripts/web), the header-only ones linked in there too.
set(FF_WEB_PREFIX "" CACHE PATH "Where scripts/web installed the libraries built for the browser")
if(NOT FF_WEB_PREFIX OR NOT EXISTS "${FF_WEB_PREFIX}/lib/libSDL2.a")
  message(FATAL_ERROR "FF_WEB_PREFIX must name the libraries scripts/web builds (got '${FF_WEB_PREFIX}')")
endif()

add_library(ff_deps INTERFACE)
add_library(ff::deps ALIAS ff_deps)
# Dependency headers are system includes so our warning flags stay about our code; the
# toolchain's missing <coroutine> comes from cmake/web/include.
target_include_directories(ff_deps SYSTEM INTERFACE ${CMAKE_SOURCE_DIR}/cmake/web/include ${FF_WEB_PREFIX}/include
  ${FF_WEB_PREFIX}/include/stb ${FF_WEB_PREFIX}/include/bullet ${FF_WEB_PREFIX}/include/SDL2)
target_link_libraries(ff_deps INTERFACE ${FF_WEB_PREFIX}/lib/libBulletDynamics.a
  ${FF_WEB_PREFIX}/lib/libBulletCollision.a ${FF_WEB_PREFIX}/lib/libLinearMath.a ${FF_WEB_PREFIX}/lib/libSDL2.a
  ${FF_WEB_PREFIX}/lib/libsqlite3.a)
target_compile_definitions(ff_deps INTERFACE GLM_FORCE_LEFT_HANDED GLM_ENABLE_EXPERIMENTAL)
# Exceptions are off by default in emscripten; the game catches them (flags, content, threads).
target_compile_options(ff_deps INTERFACE -fexceptions -Wno-deprecated-experimental-coroutine)
target_link_options(ff_deps INTERFACE -fexceptions)

# Components register themselves at static initialisation (CMakeLists.txt links whole
# archives); CMake knows no whole-archive flags for emscripten's linker, which are wasm-ld's.
set(CMAKE_CXX_LINK_LIBRARY_USING_WHOLE_ARCHIVE "LINKER:--whole-archive" "<LINK_ITEM>" "LINKER:--no-whole-archive")
set(CMAKE_CXX_LINK_LIBRARY_USING_WHOLE_ARCHIVE_SUPPORTED TRUE)
