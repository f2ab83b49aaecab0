# Every third-party library the engine and the game link, found once.
include_guard(GLOBAL)

find_package(Threads REQUIRED)
find_package(ZLIB REQUIRED)
find_package(PNG REQUIRED)
find_package(JPEG REQUIRED)
find_package(PkgConfig REQUIRED)

pkg_check_modules(ARBOR_DEPS REQUIRED IMPORTED_TARGET GLOBAL
    libtiff-4
    libwebp
    freetype2
    fontconfig
    tinyxml2
    libplist-2.0
    minizip
    libxxhash
    sqlite3
    egl
    glesv2
    libcurl
    openal
    sndfile
    sdl2
    pangocairo
    pangoft2
    cairo
    nlohmann_json
)
