# The source files of each layer, read by the native build (CMakeLists.txt)
# and the browser build (src/web/CMakeLists.txt) alike, so that a new file
# joins both.
get_filename_component(CROWN_ROOT "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)
file(GLOB_RECURSE CROWN_ENGINE_SOURCES CONFIGURE_DEPENDS ${CROWN_ROOT}/src/engine/*.cpp)
file(GLOB_RECURSE CROWN_GAME_SOURCES CONFIGURE_DEPENDS ${CROWN_ROOT}/src/game/*.cpp)
file(GLOB_RECURSE CROWN_RENDER_SOURCES CONFIGURE_DEPENDS ${CROWN_ROOT}/src/render/*.cpp)
# The command line's entry (main.cpp) is each executable's own.
file(GLOB CROWN_APP_SOURCES CONFIGURE_DEPENDS ${CROWN_ROOT}/src/app/*.cpp)
list(FILTER CROWN_APP_SOURCES EXCLUDE REGEX ".*/main\\.cpp$")

# The app's files that drive a window: a build without one leaves them out.
set(CROWN_WINDOW_APP_SOURCES ${CROWN_ROOT}/src/app/PlayAnnouncer.cpp
                             ${CROWN_ROOT}/src/app/PlaySession.cpp
                             ${CROWN_ROOT}/src/app/RaceEffects.cpp)
# What only a desktop runs; the browser layer (src/web) brings its own in
# place of the first three: the process that opens a web address, the PNG
# writer (libpng), the desktop's play entry; and the commands that have no
# page, `sim` with its trace and `check-assets`.
set(CROWN_DESKTOP_SOURCES
    ${CROWN_ROOT}/src/engine/services/SystemUrlOpener.cpp ${CROWN_ROOT}/src/render/Screenshot.cpp
    ${CROWN_ROOT}/src/app/PlayCommand.cpp ${CROWN_ROOT}/src/app/SimCommand.cpp
    ${CROWN_ROOT}/src/app/SimTrace.cpp ${CROWN_ROOT}/src/app/CheckAssetsCommand.cpp)
