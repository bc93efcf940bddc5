# The browser build (Emscripten): the libraries come as static archives from the prefix that
# tools/web/build-libs.sh builds (DORRIK_WEB_PREFIX), linked by path. Emscripten's own ports
# are never used: they would be downloaded.
set(DORRIK_WEB_PREFIX "" CACHE PATH "Prefix of the libraries built for the browser (tools/web/build-libs.sh)")
if(NOT EXISTS "${DORRIK_WEB_PREFIX}/lib/libSDL2.a")
  message(FATAL_ERROR "DORRIK_WEB_PREFIX must name the libraries built by tools/web/build-libs.sh "
                      "(no ${DORRIK_WEB_PREFIX}/lib/libSDL2.a); ./play --web does this")
endif()

# dorrik_web_library(target archive [dependencies...]): an imported static archive of the prefix.
function(dorrik_web_library target archive)
  add_library(${target} STATIC IMPORTED)
  set_target_properties(${target} PROPERTIES
    IMPORTED_LOCATION "${DORRIK_WEB_PREFIX}/lib/${archive}"
    INTERFACE_INCLUDE_DIRECTORIES "${DORRIK_WEB_PREFIX}/include;${DORRIK_WEB_PREFIX}/include/SDL2")
  if(ARGN)
    set_target_properties(${target} PROPERTIES INTERFACE_LINK_LIBRARIES "${ARGN}")
  endif()
endfunction()

dorrik_web_library(SDL2::SDL2 libSDL2.a)
dorrik_web_library(dorrik_web_freetype libfreetype.a)
dorrik_web_library(SDL2_ttf::SDL2_ttf libSDL2_ttf.a SDL2::SDL2 dorrik_web_freetype)
dorrik_web_library(SDL2_image::SDL2_image libSDL2_image.a SDL2::SDL2)
dorrik_web_library(SDL2_mixer::SDL2_mixer libSDL2_mixer.a SDL2::SDL2)
dorrik_web_library(OpenSSL::Crypto libcrypto.a)
dorrik_web_library(ZLIB::ZLIB libz.a)
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
set_target_properties(nlohmann_json::nlohmann_json PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES "${DORRIK_WEB_PREFIX}/include")

# libc++ 13 has coroutines only under <experimental/coroutine>; our <coroutine> brings them into std.
include_directories(BEFORE SYSTEM "${CMAKE_SOURCE_DIR}/src/platform/web/compat")
add_compile_options(-Wno-deprecated-experimental-coroutine)

# The files the page preloads into its file system, at the paths the game looks for them.
set(DORRIK_ASSET_DIR "/assets")
set(DORRIK_RESOURCE_DIR "/resources")
set(DORRIK_WEB_FONTS
  /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
  /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf)

# dorrik_web_link(target): what the game's page needs of the browser, and its preloaded files.
function(dorrik_web_link target)
  # A response file keeps CMake from mangling the '$' of the JavaScript library names
  # (SDL's audio resumes on the first touch through $autoResumeAudioContext).
  set(rsp "${CMAKE_CURRENT_BINARY_DIR}/${target}-web-link.rsp")
  file(WRITE "${rsp}" "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=[\"$autoResumeAudioContext\",\"$dynCall\"]\n")
  set(preload "--preload-file=${CMAKE_SOURCE_DIR}/assets@/assets" "--preload-file=${CMAKE_SOURCE_DIR}/resources@/resources"
              "--exclude-file=*.md")
  foreach(font ${DORRIK_WEB_FONTS})
    list(APPEND preload "--preload-file=${font}@${font}")
  endforeach()
  target_link_options(${target} PRIVATE
    "@${rsp}" -sENVIRONMENT=web -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864
    -sEXIT_RUNTIME=0 -sMIN_WEBGL_VERSION=1 -lGL -lidbfs.js
    ${preload})
  file(GLOB_RECURSE packaged CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/assets/*" "${CMAKE_SOURCE_DIR}/resources/*")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS "${rsp}" ${packaged})
endfunction()

# dorrik_web_page(target): the page (index.html and the game's files) in one folder of the build.
function(dorrik_web_page target)
  set(page "${CMAKE_BINARY_DIR}/page")
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${page}")
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND "${CMAKE_COMMAND}" -E copy_if_different "${CMAKE_SOURCE_DIR}/web/index.html" "${page}/index.html")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS "${CMAKE_SOURCE_DIR}/web/index.html")
endfunction()
