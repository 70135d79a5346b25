# The libraries of the browser build, compiled with emcc by scripts/web/deps from Debian's sources of the
# versions the desktop links; each folder (PW_WEB_BULLET, ...) holds include/ and lib/. Emscripten itself
# provides WebGL 2 and the file systems; there is no libcurl (downloads are the page's fetch) and no thread.
foreach(dep BULLET RECAST SQLITE3 JPEG IMGUI HEADERS)
  if(NOT PW_WEB_${dep})
    message(FATAL_ERROR "PW_WEB_${dep} is not set: configure the browser build through scripts/web-build")
  endif()
endforeach()
set(BULLET_INCLUDE_DIRS ${PW_WEB_BULLET}/include/bullet)
set(RECAST_INCLUDE_DIR ${PW_WEB_RECAST}/include/recastnavigation)
set(PW_ENGINE_LIBRARIES
  ${PW_WEB_BULLET}/lib/libBulletDynamics.a ${PW_WEB_BULLET}/lib/libBulletCollision.a ${PW_WEB_BULLET}/lib/libLinearMath.a
  ${PW_WEB_RECAST}/lib/libDetour.a ${PW_WEB_RECAST}/lib/libRecast.a
  ${PW_WEB_SQLITE3}/lib/libsqlite3.a ${PW_WEB_JPEG}/lib/libjpeg.a ${PW_WEB_HEADERS}/lib/libstb.a)
set(PW_WEB_INCLUDES ${PW_WEB_SQLITE3}/include ${PW_WEB_JPEG}/include ${PW_WEB_HEADERS}/include)
set(PW_WEB_IMGUI_INCLUDE ${PW_WEB_IMGUI}/include)
set(PW_WEB_IMGUI_LIB ${PW_WEB_IMGUI}/lib/libimgui.a)
# The engine's faults are C++ exceptions caught by its guards: emscripten catches none unless asked. The
# browser's own WebAssembly exceptions, not emscripten's JavaScript ones, which route every call that may
# throw through JavaScript (a gameplay frame took half as long again); libjpeg's way out of a damaged
# picture (setjmp/longjmp, engine/web/DecodePicture.cpp) then goes the same way.
set(PW_WEB_EXCEPTIONS -fwasm-exceptions -sSUPPORT_LONGJMP=wasm)
target_compile_options(pw_options INTERFACE ${PW_WEB_EXCEPTIONS})
# libc++ 13 has only the Coroutines TS's types, which clang 14 warns it will stop reading (engine/core/StdCompat.h).
target_compile_options(pw_options INTERFACE -Wno-deprecated-experimental-coroutine)
target_link_options(pw_options INTERFACE ${PW_WEB_EXCEPTIONS})
