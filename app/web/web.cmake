# The browser build (Emscripten): the same layers as the native build, without platform/native/
# (SQLite, libcurl) and app/desktop/ (SDL), with platform/web/ and app/web/ in their place.
# Included from the top CMakeLists.txt when configured through emcmake; tools/web_build.sh drives it.
#
# Header-only glm, nlohmann-json and stb come from Debian's /usr/include. Passing that whole folder
# would put glibc's headers before Emscripten's libc, so only these are exposed, through links.
set(HEIST_WEB_INCLUDE ${CMAKE_BINARY_DIR}/web-include)
file(MAKE_DIRECTORY ${HEIST_WEB_INCLUDE})
foreach(lib glm nlohmann stb)
  if(NOT EXISTS ${HEIST_WEB_INCLUDE}/${lib})
    file(CREATE_LINK /usr/include/${lib} ${HEIST_WEB_INCLUDE}/${lib} SYMBOLIC)
  endif()
endforeach()

add_library(heist_web_deps INTERFACE)
target_include_directories(heist_web_deps SYSTEM INTERFACE ${HEIST_WEB_INCLUDE})
target_compile_definitions(heist_web_deps INTERFACE GLM_FORCE_XYZW_ONLY GLM_ENABLE_EXPERIMENTAL)
# Clang 14 flags the coroutine header it itself ships, and copy rules g++ accepts quietly.
target_compile_options(heist_web_deps INTERFACE -Wno-deprecated-experimental-coroutine -Wno-deprecated-copy)

function(heist_web_layer name)
  set(srcs)
  foreach(dir ${ARGN})
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
    list(APPEND srcs ${found})
  endforeach()
  list(FILTER srcs EXCLUDE REGEX "^${CMAKE_SOURCE_DIR}/platform/native/")
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC heist_web_deps PRIVATE heist_warnings)
endfunction()

heist_web_layer(heist_platform platform)
heist_web_layer(heist_sdk sdk)
target_link_libraries(heist_sdk PUBLIC heist_platform)
heist_web_layer(heist_game game)
target_link_libraries(heist_game PUBLIC heist_platform heist_sdk)
heist_web_layer(heist_content content)
target_link_libraries(heist_content PUBLIC heist_game heist_sdk)
# The content folder is packed into the page's data file at this path.
target_compile_definitions(heist_content PRIVATE HEIST_CONTENT_DIR="/content")
heist_web_layer(heist_render app/render)
target_link_libraries(heist_render PUBLIC heist_platform)

file(GLOB_RECURSE web_srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/app/web/*.cpp)
add_executable(heist_web ${web_srcs})
target_link_libraries(heist_web PRIVATE heist_content heist_render heist_warnings)
target_compile_definitions(heist_web PRIVATE HEIST_VERSION="${PROJECT_VERSION}")
set(font_dir /usr/share/fonts/truetype/dejavu)
# The authored data only, not the builders' sources beside it.
set(content_files)
foreach(sub levels catalogues sdk)
  if(EXISTS ${CMAKE_SOURCE_DIR}/content/${sub})
    list(APPEND content_files "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/content/${sub}@/content/${sub}")
  endif()
endforeach()
# No threads, WebGL 1 (the renderer keeps to ES 2), memory that grows, our own HTML shell
# (app/web/shell.html, copied by tools/web_build.sh) rather than Emscripten's minified one.
target_link_options(heist_web PRIVATE
  -sUSE_WEBGL2=0 -sMIN_WEBGL_VERSION=1 -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=33554432
  -sENVIRONMENT=web -sEXIT_RUNTIME=0 -sFETCH=1
  -sEXPORTED_FUNCTIONS=_main,_malloc,_free
  ${content_files}
  "SHELL:--preload-file ${font_dir}/DejaVuSans.ttf@${font_dir}/DejaVuSans.ttf"
  "SHELL:--preload-file ${font_dir}/DejaVuSans-Bold.ttf@${font_dir}/DejaVuSans-Bold.ttf")
set_target_properties(heist_web PROPERTIES OUTPUT_NAME heist SUFFIX .js)
