# The browser build (the `web` preset, emscripten's em++): its libraries and targets. The top
# CMakeLists.txt includes this file under if(EMSCRIPTEN) and stops there, so the native build never
# reads it. scripts/setup-web installs the packages and builds Bullet that this file finds.

set(HERDLINE_WEB_DEPS_DEFAULT "${CMAKE_SOURCE_DIR}/build/web-deps")
if(DEFINED ENV{HERDLINE_WEB_DEPS})
  set(HERDLINE_WEB_DEPS_DEFAULT "$ENV{HERDLINE_WEB_DEPS}")
endif()
set(HERDLINE_WEB_DEPS "${HERDLINE_WEB_DEPS_DEFAULT}" CACHE PATH
    "Where scripts/setup-web built Bullet for the browser")

# Every em++ call gets Debian's node modules (see cmake/WebToolchain.cmake), also when the build
# runs without the preset's environment.
if(NOT HERDLINE_NODE_PATH)
  message(FATAL_ERROR "configure the browser build with the web preset (cmake --preset web)")
endif()
set(CMAKE_C_COMPILER_LAUNCHER env "NODE_PATH=${HERDLINE_NODE_PATH}")
set(CMAKE_CXX_COMPILER_LAUNCHER env "NODE_PATH=${HERDLINE_NODE_PATH}")
set(CMAKE_C_LINKER_LAUNCHER env "NODE_PATH=${HERDLINE_NODE_PATH}")
set(CMAKE_CXX_LINKER_LAUNCHER env "NODE_PATH=${HERDLINE_NODE_PATH}")

# Bullet: the three static libraries and the headers, in the layout of Debian's /usr/include/bullet.
set(HERDLINE_WEB_BULLET "${HERDLINE_WEB_DEPS}/bullet")
if(NOT EXISTS "${HERDLINE_WEB_BULLET}/built.stamp")
  message(FATAL_ERROR "Bullet for the browser is not built in ${HERDLINE_WEB_BULLET}: run scripts/setup-web")
endif()
add_library(herdline_web_bullet INTERFACE)
target_include_directories(herdline_web_bullet SYSTEM INTERFACE "${HERDLINE_WEB_BULLET}/include/bullet")
# Static archives in dependency order: dynamics needs collision, both need the math.
foreach(lib BulletDynamics BulletCollision LinearMath)
  target_link_libraries(herdline_web_bullet INTERFACE "${HERDLINE_WEB_BULLET}/lib/lib${lib}.a")
endforeach()

# Header-only libraries: a folder of links to just these packages' header folders. The whole
# system include folder cannot be given to em++: its libc headers clash with emscripten's.
set(HERDLINE_WEB_HEADERS "${CMAKE_BINARY_DIR}/system-headers")
file(MAKE_DIRECTORY "${HERDLINE_WEB_HEADERS}")
foreach(dir glm nlohmann stb fast_float fmt)
  if(NOT IS_DIRECTORY "/usr/include/${dir}")
    message(FATAL_ERROR "/usr/include/${dir} is missing: run scripts/setup-web")
  endif()
  file(CREATE_LINK "/usr/include/${dir}" "${HERDLINE_WEB_HEADERS}/${dir}" SYMBOLIC)
endforeach()
add_library(herdline_web_headers INTERFACE)
# stb's headers are included by bare name, as Debian's pkg-config file for stb has it.
target_include_directories(herdline_web_headers SYSTEM INTERFACE "${HERDLINE_WEB_HEADERS}"
                           "${HERDLINE_WEB_HEADERS}/stb")
# fmt is used header-only: Debian's libfmt is built for the machine, not for WebAssembly.
target_compile_definitions(herdline_web_headers INTERFACE FMT_HEADER_ONLY)

add_compile_options(-Wall -Wextra -Wno-unused-parameter)
# Without it a throw aborts: nothing catches, not even a JSON parse error.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)

# The survey: every game and platform source (the SDL + OpenGL backend aside) compiled to an object
# file with em++, no link. `scripts/web-build survey` builds it and groups what fails by cause.
include(cmake/Sources.cmake)
add_library(herdline_web_survey OBJECT EXCLUDE_FROM_ALL ${HERDLINE_PLATFORM_SOURCES} ${HERDLINE_BROWSER_BACKEND_SOURCES}
            ${HERDLINE_GAME_SOURCES} ${HERDLINE_TOOLS_SOURCES} ${HERDLINE_APP_SOURCES} src/app/WebMain.cpp)
target_include_directories(herdline_web_survey PRIVATE src)
target_link_libraries(herdline_web_survey PRIVATE herdline_web_headers herdline_web_bullet)
# What the native build compiles into the executable's library; in the browser the assets are
# the preloaded /assets folder.
set(HERDLINE_WEB_APP_DEFINITIONS HERDLINE_ASSETS_DIR="/assets" HERDLINE_VERSION="${PROJECT_VERSION}"
    HERDLINE_BUILD_DIR="/" HERDLINE_INSTALLED_ASSETS="../assets")
target_compile_definitions(herdline_web_survey PRIVATE ${HERDLINE_WEB_APP_DEFINITIONS}
                           HERDLINE_FONT_FILE="/fonts/DejaVuSans-Bold.ttf")

# The game's libraries, as the native build has them, from the same sources; the browser
# backend (render/web) stands in for the SDL window (render/gl/Display.cpp).
add_library(herdline_web_platform STATIC ${HERDLINE_PLATFORM_SOURCES} ${HERDLINE_BROWSER_BACKEND_SOURCES})
target_include_directories(herdline_web_platform PUBLIC src)
target_link_libraries(herdline_web_platform PUBLIC herdline_web_headers PRIVATE herdline_web_bullet)
# The font is packed with the assets (see HERDLINE_WEB_FILE_FLAGS): DejaVu Sans Bold from
# fonts-dejavu-core, under the DejaVu fonts licence (the text: /usr/share/doc/fonts-dejavu-core/copyright;
# see LICENSE).
target_compile_definitions(herdline_web_platform PRIVATE HERDLINE_FONT_FILE="/fonts/DejaVuSans-Bold.ttf")

add_library(herdline_web_game STATIC ${HERDLINE_GAME_SOURCES})
target_link_libraries(herdline_web_game PUBLIC herdline_web_platform)
target_compile_definitions(herdline_web_game PUBLIC HERDLINE_VERSION="${PROJECT_VERSION}")

add_library(herdline_web_tools STATIC ${HERDLINE_TOOLS_SOURCES})
target_link_libraries(herdline_web_tools PUBLIC herdline_web_game)

# The executable's library without its command-line entry; WebMain.cpp is the page's.
add_library(herdline_web_app STATIC ${HERDLINE_APP_SOURCES})
target_link_libraries(herdline_web_app PUBLIC herdline_web_tools)
target_compile_definitions(herdline_web_app PRIVATE ${HERDLINE_WEB_APP_DEFINITIONS})

# The page (web/index.html) and the program it loads, herdline.js + herdline.wasm + herdline.data
# (the preloaded assets and the font), all in build/web/page.
set(HERDLINE_WEB_PAGE "${CMAKE_BINARY_DIR}/page")
# WebGL2 only (no WebGL1 fallback), through emscripten's GL, EGL and HTML5 libraries.
set(HERDLINE_WEB_GL_FLAGS -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -sFULL_ES3=1 -lGL -lEGL)
# The assets are packed into herdline.data and appear under /assets; saved files go to an
# IndexedDB-backed folder that the program mounts (IDBFS).
set(HERDLINE_WEB_ASSETS "${CMAKE_SOURCE_DIR}/assets")
set(HERDLINE_WEB_FONT "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf")
if(NOT EXISTS "${HERDLINE_WEB_FONT}")
  message(FATAL_ERROR "${HERDLINE_WEB_FONT} is missing: install fonts-dejavu-core")
endif()
set(HERDLINE_WEB_FILE_FLAGS -sFORCE_FILESYSTEM=1 -lidbfs.js
    "SHELL:--preload-file ${HERDLINE_WEB_ASSETS}@/assets")
# Sound: emscripten's own OpenAL, on the page's Web Audio context.
set(HERDLINE_WEB_AUDIO_FLAGS -lopenal)
set(HERDLINE_WEB_LINK_FLAGS ${HERDLINE_WEB_GL_FLAGS} ${HERDLINE_WEB_FILE_FLAGS} ${HERDLINE_WEB_AUDIO_FLAGS}
    -sALLOW_MEMORY_GROWTH=1 -sENVIRONMENT=web
    "-sEXPORTED_RUNTIME_METHODS=[\"ccall\",\"FS\"]")
# An asset that changes packs herdline.data again.
file(GLOB_RECURSE HERDLINE_WEB_ASSET_FILES CONFIGURE_DEPENDS "${HERDLINE_WEB_ASSETS}/*")

# A program linked as herdline.js (+ .wasm, .data) into `dir`, beside a copy of our page.
function(herdline_web_page target dir)
  target_link_options(${target} PRIVATE ${HERDLINE_WEB_LINK_FLAGS} ${ARGN})
  set_target_properties(${target} PROPERTIES OUTPUT_NAME herdline SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY "${dir}")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${HERDLINE_WEB_ASSET_FILES})
  add_custom_command(OUTPUT "${dir}/index.html"
    COMMAND ${CMAKE_COMMAND} -E copy "${CMAKE_SOURCE_DIR}/web/index.html" "${dir}/index.html"
    DEPENDS "${CMAKE_SOURCE_DIR}/web/index.html")
  add_custom_target(${target}_page ALL DEPENDS "${dir}/index.html")
endfunction()

add_executable(herdline_web src/app/WebMain.cpp)
target_link_libraries(herdline_web PRIVATE herdline_web_app)
herdline_web_page(herdline_web "${HERDLINE_WEB_PAGE}" "SHELL:--preload-file ${HERDLINE_WEB_FONT}@/fonts/DejaVuSans-Bold.ttf")

# The probe (web/probe): the link flags and the browser pieces the game uses, on their own,
# in build/web/probe with the same page (scripts/web-build check).
add_executable(herdline_web_probe web/probe/WebProbe.cpp)
target_link_libraries(herdline_web_probe PRIVATE herdline_web_headers herdline_web_bullet)
herdline_web_page(herdline_web_probe "${CMAKE_BINARY_DIR}/probe")
