# Which sources make which library: read by the native build (CMakeLists.txt) and the browser
# build (cmake/Web.cmake), so a new folder or entry point is named once. Each backend's own
# files are listed apart; each build adds the one it uses.

# The platform without its window backends.
file(GLOB_RECURSE HERDLINE_PLATFORM_SOURCES CONFIGURE_DEPENDS src/platform/*.cpp)
list(FILTER HERDLINE_PLATFORM_SOURCES EXCLUDE REGEX "/src/platform/render/(web/|gl/Display\\.cpp$)")
# The SDL window (desktop) and the canvas (browser).
set(HERDLINE_DESKTOP_BACKEND_SOURCES src/platform/render/gl/Display.cpp)
file(GLOB HERDLINE_BROWSER_BACKEND_SOURCES CONFIGURE_DEPENDS src/platform/render/web/*.cpp)

# The game: one folder per subsystem, depending on the platform only.
file(GLOB_RECURSE HERDLINE_GAME_SOURCES CONFIGURE_DEPENDS
  src/core/*.cpp src/crowd/*.cpp src/drawing/*.cpp src/level/*.cpp src/presentation/*.cpp)

# The tools that observe or drive a run (report, plot, input script, autoplayer,
# balance figures): any entry point of the game may use them.
file(GLOB HERDLINE_TOOLS_SOURCES CONFIGURE_DEPENDS src/tools/*.cpp)

# The executable's library without its entry points: main.cpp (the command line) and
# WebMain.cpp (the page).
file(GLOB HERDLINE_APP_SOURCES CONFIGURE_DEPENDS src/app/*.cpp)
list(FILTER HERDLINE_APP_SOURCES EXCLUDE REGEX ".*/(main|WebMain)\\.cpp$")
