# Every third-party library comes from Debian's packages (scripts/setup installs them); the
# browser build takes the same libraries built from Debian's sources by scripts/web.
if(EMSCRIPTEN)
  include(cmake/WebDependencies.cmake)
  return()
endif()
find_package(PkgConfig REQUIRED)
pkg_check_modules(BULLET REQUIRED IMPORTED_TARGET bullet)
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(GLES REQUIRED IMPORTED_TARGET glesv2)
find_package(SQLite3 REQUIRED)
find_package(nlohmann_json 3 REQUIRED)
find_package(glm REQUIRED)
find_package(Threads REQUIRED)
find_path(STB_INCLUDE_DIR stb_image.h PATH_SUFFIXES stb REQUIRED)

add_library(ff_deps INTERFACE)
add_library(ff::deps ALIAS ff_deps)
# Dependency headers are system includes so our warning flags stay about our code.
target_include_directories(ff_deps SYSTEM INTERFACE ${STB_INCLUDE_DIR} ${BULLET_INCLUDE_DIRS} ${SDL2_INCLUDE_DIRS})
target_link_libraries(ff_deps INTERFACE PkgConfig::BULLET PkgConfig::SDL2 PkgConfig::GLES
  SQLite::SQLite3 nlohmann_json::nlohmann_json glm::glm Threads::Threads)
target_compile_definitions(ff_deps INTERFACE GLM_FORCE_LEFT_HANDED GLM_ENABLE_EXPERIMENTAL)
