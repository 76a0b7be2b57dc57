# The browser build (Emscripten): the same layers as the native build, without platform/native/
# (SQLite, libcurl) and app/desktop/ (SDL), with platform/web/ and app/web/ in their place.
# Included from the top CMakeLists.txt when configured through emcmake; tools/web_build.sh drives it.
#
# Header-only glm, nlohmann-json, stb and tinygltf come from Debian's /usr/include. Passing that whole folder
# would put glibc's headers before Emscripten's libc, so only these are exposed, through links.
# A phone downloads the code before it plays: optimised for size, the module is a quarter smaller
# than at -O3 (480 KB against 364 KB with gzip), and a level's frame asks little of the processor.
string(REPLACE "-O3" "-Os" CMAKE_CXX_FLAGS_RELEASE "${CMAKE_CXX_FLAGS_RELEASE}")

set(HEIST_WEB_INCLUDE ${CMAKE_BINARY_DIR}/web-include)
file(MAKE_DIRECTORY ${HEIST_WEB_INCLUDE})
foreach(lib glm nlohmann stb tiny_gltf.h)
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
list(FILTER web_srcs EXCLUDE REGEX "^${CMAKE_SOURCE_DIR}/app/web/content_mark/")
add_executable(heist_web ${web_srcs})
target_link_libraries(heist_web PRIVATE heist_content heist_render heist_warnings)
target_compile_definitions(heist_web PRIVATE HEIST_VERSION="${PROJECT_VERSION}")
# The authored data only, not the builders' sources beside it.
set(content_files)
set(packed_content)
foreach(sub levels catalogues sdk models)
  if(EXISTS ${CMAKE_SOURCE_DIR}/content/${sub})
    list(APPEND content_files "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/content/${sub}@/content/${sub}")
    # An edited level is packed again.
    file(GLOB_RECURSE packed_data CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/content/${sub}/*)
    set_property(TARGET heist_web APPEND PROPERTY LINK_DEPENDS ${packed_data})
    list(APPEND packed_content ${packed_data})
  endif()
endforeach()
set(font_dir /usr/share/fonts/truetype/dejavu)
# The page carries only the glyphs the interface bakes (GlyphRepertoire in app/render/font.cpp:
# ASCII, Latin-1 and a few signs; a test checks that the lists agree): some 15 KB a font instead
# of 700 KB. The fonts keep their Debian paths inside the page, where the renderer looks for them.
set(font_glyphs "U+0020-007E,U+00A0-00FF,U+2013,U+2014,U+2018,U+2019,U+201C,U+201D,U+2022,U+2026,U+20AC,U+2190,U+2192,U+2605,U+2606,U+25B6,U+2713,U+2717,U+FFFD")
find_program(HEIST_FONT_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH)
set(font_files)
if(HEIST_FONT_PYTHON)
  execute_process(COMMAND ${HEIST_FONT_PYTHON} -c "import fontTools.subset" RESULT_VARIABLE no_fonttools
                  OUTPUT_QUIET ERROR_QUIET)
endif()
foreach(font DejaVuSans DejaVuSans-Bold)
  if(HEIST_FONT_PYTHON AND NOT no_fonttools)
    set(packed ${CMAKE_BINARY_DIR}/fonts/${font}.ttf)
    add_custom_command(OUTPUT ${packed}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/fonts
      COMMAND ${HEIST_FONT_PYTHON} -m fontTools.subset ${font_dir}/${font}.ttf --unicodes=${font_glyphs}
              --layout-features= --no-hinting --drop-tables+=FFTM --output-file=${packed}
      DEPENDS ${font_dir}/${font}.ttf VERBATIM)
  else()
    set(packed ${font_dir}/${font}.ttf)
  endif()
  list(APPEND font_files ${packed})
  list(APPEND content_files "SHELL:--preload-file ${packed}@${font_dir}/${font}.ttf")
endforeach()
# The display face of titles and numbers: printable ASCII only (DisplayRepertoire); without the
# package the renderer draws titles in the bold face.
set(display_font /usr/share/fonts/opentype/league-spartan/LeagueSpartan-Bold.otf)
if(EXISTS ${display_font})
  if(HEIST_FONT_PYTHON AND NOT no_fonttools)
    set(packed ${CMAKE_BINARY_DIR}/fonts/LeagueSpartan-Bold.otf)
    add_custom_command(OUTPUT ${packed}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/fonts
      COMMAND ${HEIST_FONT_PYTHON} -m fontTools.subset ${display_font} --unicodes=U+0020-007E
              --layout-features= --no-hinting --output-file=${packed}
      DEPENDS ${display_font} VERBATIM)
  else()
    set(packed ${display_font})
  endif()
  list(APPEND font_files ${packed})
  list(APPEND content_files "SHELL:--preload-file ${packed}@${display_font}")
endif()
if(NOT HEIST_FONT_PYTHON OR no_fonttools)
  message(WARNING "the page carries the whole fonts (some 700 KB more to download): /usr/bin/python3 has no fontTools "
                  "to cut them down (Debian package python3-fonttools)")
endif()
# The build checks the content it packs, with the checks of this very build (a tool of the same
# sources, run under node), and packs the mark of a pass beside it: a phone's start then skips the
# houses' checks, as a native start does with the build's mark. Content with faults gets no mark.
add_executable(heist_content_mark ${CMAKE_SOURCE_DIR}/app/web/content_mark/content_mark_main.cpp)
target_link_libraries(heist_content_mark PRIVATE heist_content heist_warnings)
# Compiled at once: this Emscripten's loader would fetch() the .wasm by its path, which node's
# fetch refuses.
target_link_options(heist_content_mark PRIVATE -sENVIRONMENT=node -sNODERAWFS=1 -sALLOW_MEMORY_GROWTH=1
                    -sEXIT_RUNTIME=1 -sWASM_ASYNC_COMPILATION=0)
find_program(HEIST_NODE NAMES node nodejs REQUIRED)
set(mark_dir ${CMAKE_BINARY_DIR}/content-mark)
add_custom_command(OUTPUT ${mark_dir}.made
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${mark_dir}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${mark_dir}
  COMMAND ${HEIST_NODE} $<TARGET_FILE:heist_content_mark> ${CMAKE_SOURCE_DIR}/content ${mark_dir}
  COMMAND ${CMAKE_COMMAND} -E touch ${mark_dir}.made
  DEPENDS heist_content_mark ${packed_content}
  COMMENT "checking the content the page packs" VERBATIM)
add_custom_target(heist_web_content_mark DEPENDS ${mark_dir}.made)
add_dependencies(heist_web heist_web_content_mark)
set_property(TARGET heist_web APPEND PROPERTY LINK_DEPENDS ${mark_dir}.made)
# At the path HasCheckStamp looks in (content/check_stamp.cpp).
list(APPEND content_files "SHELL:--preload-file ${mark_dir}@/content-mark")

add_custom_target(heist_web_fonts DEPENDS ${font_files})
add_dependencies(heist_web heist_web_fonts)
set_property(TARGET heist_web APPEND PROPERTY LINK_DEPENDS ${font_files})
# No threads, WebGL 1 (the renderer keeps to ES 2), memory that grows, our own HTML shell
# (app/web/shell.html, copied by tools/web_build.sh) rather than Emscripten's minified one.
target_link_options(heist_web PRIVATE
  -sUSE_WEBGL2=0 -sMIN_WEBGL_VERSION=1 -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=33554432
  -sENVIRONMENT=web -sEXIT_RUNTIME=0 -sFETCH=1
  -sEXPORTED_FUNCTIONS=_main,_malloc,_free,_heist_status_json,_heist_geolocate
  ${content_files})
set_target_properties(heist_web PROPERTIES OUTPUT_NAME heist SUFFIX .js)
