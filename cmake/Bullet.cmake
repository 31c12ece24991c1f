# Which Bullet the desktop build links.
#
# HERDLINE_THREADED_BULLET=ON (the threaded preset): Bullet 3.24 built from Debian's source
# package with its multithreading on (scripts/bullet-threaded builds it into
# build/native-deps/bullet-mt). OFF (the default): Debian's single-threaded
# libbullet-dev. The threaded one gives the same runs and, measured on this project's crowds,
# no speed that pays for its threads (docs/ARCHITECTURE.md, "Which Bullet").
# Either way the target herdline_bullet carries the headers, the libraries and the
# definitions the headers must be read with. herdline_debian_bullet is always Debian's: the
# plain-library benchmark anchor links it, in its own executable (never two Bullets in one).
option(HERDLINE_THREADED_BULLET "Link Bullet built with its multithreading (scripts/bullet-threaded builds it)" OFF)
set(HERDLINE_NATIVE_DEPS "${CMAKE_SOURCE_DIR}/build/native-deps" CACHE PATH
  "Where scripts/bullet-threaded built the threaded Bullet")

# Module mode: Debian's own Bullet config file is broken.
find_package(Bullet MODULE REQUIRED)
add_library(herdline_debian_bullet INTERFACE)
target_include_directories(herdline_debian_bullet SYSTEM INTERFACE ${BULLET_INCLUDE_DIRS})
target_link_libraries(herdline_debian_bullet INTERFACE ${BULLET_LIBRARIES})

if(HERDLINE_THREADED_BULLET)
  set(HERDLINE_THREADED_BULLET_DIR "${HERDLINE_NATIVE_DEPS}/bullet-mt")
  if(NOT EXISTS "${HERDLINE_THREADED_BULLET_DIR}/built.stamp")
    message(FATAL_ERROR "The threaded Bullet is not built in ${HERDLINE_THREADED_BULLET_DIR}: run scripts/bullet-threaded "
                        "(or configure with -DHERDLINE_THREADED_BULLET=OFF for Debian's single-threaded one)")
  endif()
  add_library(herdline_threaded_bullet INTERFACE)
  target_include_directories(herdline_threaded_bullet SYSTEM INTERFACE "${HERDLINE_THREADED_BULLET_DIR}/include/bullet")
  foreach(lib BulletDynamics BulletCollision LinearMath)
    target_link_libraries(herdline_threaded_bullet INTERFACE "${HERDLINE_THREADED_BULLET_DIR}/lib/lib${lib}.a")
  endforeach()
  # The library was compiled with it; its headers must be read the same way.
  target_compile_definitions(herdline_threaded_bullet INTERFACE BT_THREADSAFE=1)
  target_link_libraries(herdline_threaded_bullet INTERFACE Threads::Threads)
  set(HERDLINE_BULLET_TARGET herdline_threaded_bullet)
  # Rebuilt libraries relink the executables.
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${HERDLINE_THREADED_BULLET_DIR}/built.stamp")
else()
  set(HERDLINE_BULLET_TARGET herdline_debian_bullet)
endif()
message(STATUS "Bullet: ${HERDLINE_BULLET_TARGET}")
