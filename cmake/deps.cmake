# Every dependency is a Debian package (scripts/install-deps); each becomes an
# imported target dep::NAME so the modules name what they use.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(GTest REQUIRED)

pkg_check_modules(SQLITE REQUIRED IMPORTED_TARGET sqlite3)
add_library(dep::sqlite ALIAS PkgConfig::SQLITE)

pkg_check_modules(CURL REQUIRED IMPORTED_TARGET libcurl)
add_library(dep::curl INTERFACE IMPORTED)
target_link_libraries(dep::curl INTERFACE PkgConfig::CURL Threads::Threads)

find_package(nlohmann_json REQUIRED)
add_library(dep::json ALIAS nlohmann_json::nlohmann_json)

find_package(CLI11 QUIET CONFIG)
add_library(dep::cli11 INTERFACE IMPORTED)
if(TARGET CLI11::CLI11)
  target_link_libraries(dep::cli11 INTERFACE CLI11::CLI11)
endif()

# stb: headers only; the implementations are compiled in our own sources with
# the formats and limits we allow, so libstb.so is never linked.
pkg_check_modules(STB REQUIRED stb)
add_library(dep::stb INTERFACE IMPORTED)
target_include_directories(dep::stb INTERFACE ${STB_INCLUDE_DIRS})

# Recast/Detour ship no pkg-config or CMake file.
find_path(RECAST_INCLUDE_DIR Recast.h PATH_SUFFIXES recastnavigation REQUIRED)
find_library(RECAST_LIB Recast REQUIRED)
find_library(DETOUR_LIB Detour REQUIRED)
find_library(DETOUR_CROWD_LIB DetourCrowd REQUIRED)
add_library(dep::recast INTERFACE IMPORTED)
target_include_directories(dep::recast INTERFACE ${RECAST_INCLUDE_DIR})
target_link_libraries(dep::recast INTERFACE ${DETOUR_CROWD_LIB} ${DETOUR_LIB} ${RECAST_LIB})

pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
add_library(dep::sdl2 ALIAS PkgConfig::SDL2)

pkg_check_modules(EPOXY REQUIRED IMPORTED_TARGET epoxy)
add_library(dep::epoxy ALIAS PkgConfig::EPOXY)

# Debian's cpp-httplib is a compiled library (built with OpenSSL, zlib and Brotli).
pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
add_library(dep::httplib INTERFACE IMPORTED)
target_link_libraries(dep::httplib INTERFACE PkgConfig::HTTPLIB Threads::Threads)

if(DROVENMARK_BENCH)
  find_package(benchmark REQUIRED)
endif()
