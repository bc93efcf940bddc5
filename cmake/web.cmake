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
# The page downloads what it plays with, so its sounds come compressed (OGG Vorbis, which
# SDL_mixer decodes) and its fonts keep only the characters the game can show: Latin and
# Cyrillic with their punctuation, the currency signs, arrows, the card suits, check marks
# and the replacement character. Built once per build folder.
set(DORRIK_SOUND_FILE_TYPE "ogg")
set(DORRIK_WEB_FONT_CHARACTERS
  "U+0020-007E,U+00A0-024F,U+0400-052F,U+2000-206F,U+20A0-20CF,U+2100-214F,U+2190-21FF,U+2212,U+2600-266F,U+2713-2717,U+FFFD")
set(DORRIK_WEB_STAGE "${CMAKE_BINARY_DIR}/web-stage")
# Debian's fontTools is a module of Debian's own Python.
set(DORRIK_FONT_SUBSET /usr/bin/python3 -m fontTools.subset)

set(staged)
file(GLOB sounds CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/assets/sounds/*.wav")
foreach(wav ${sounds})
  get_filename_component(name "${wav}" NAME_WE)
  set(ogg "${DORRIK_WEB_STAGE}/sounds/${name}.ogg")
  add_custom_command(OUTPUT "${ogg}"
    COMMAND "${CMAKE_COMMAND}" -E make_directory "${DORRIK_WEB_STAGE}/sounds"
    COMMAND oggenc --quiet --quality=3 --discard-comments -o "${ogg}" "${wav}"
    DEPENDS "${wav}" VERBATIM)
  list(APPEND staged "${ogg}")
endforeach()
foreach(font ${DORRIK_WEB_FONTS})
  get_filename_component(name "${font}" NAME)
  set(cut "${DORRIK_WEB_STAGE}/fonts/${name}")
  add_custom_command(OUTPUT "${cut}"
    COMMAND "${CMAKE_COMMAND}" -E make_directory "${DORRIK_WEB_STAGE}/fonts"
    COMMAND ${DORRIK_FONT_SUBSET} "${font}" "--unicodes=${DORRIK_WEB_FONT_CHARACTERS}" "--output-file=${cut}"
    DEPENDS "${font}" VERBATIM)
  list(APPEND staged "${cut}")
endforeach()
# The icons of the installed page: the game's icon, and the full-square one for the home
# screens that cut their own shape (and for the touch icon, which has no transparency).
foreach(icon "icon 192" "icon 512" "icon_full 192" "icon_full 512" "icon_full 180")
  separate_arguments(icon)
  list(GET icon 0 art)
  list(GET icon 1 size)
  set(png "${DORRIK_WEB_STAGE}/icons/${art}-${size}.png")
  add_custom_command(OUTPUT "${png}"
    COMMAND "${CMAKE_COMMAND}" -E make_directory "${DORRIK_WEB_STAGE}/icons"
    COMMAND rsvg-convert --width=${size} --height=${size} -o "${png}" "${CMAKE_SOURCE_DIR}/assets/app/${art}.svg"
    # Lossless: the same pixels in fewer bytes (about an eighth less; -o2 does as well as -o5 here).
    COMMAND optipng -quiet -o2 -strip all "${png}"
    DEPENDS "${CMAKE_SOURCE_DIR}/assets/app/${art}.svg" "${CMAKE_CURRENT_LIST_FILE}" VERBATIM)
  list(APPEND staged "${png}")
endforeach()
add_custom_target(dorrik_web_stage DEPENDS ${staged})

# dorrik_web_link(target): what the game's page needs of the browser, and its preloaded files.
function(dorrik_web_link target)
  # A response file keeps CMake from mangling the '$' of the JavaScript library names
  # (SDL's audio resumes on the first touch through $autoResumeAudioContext).
  set(rsp "${CMAKE_CURRENT_BINARY_DIR}/${target}-web-link.rsp")
  file(WRITE "${rsp}" "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=[\"$autoResumeAudioContext\",\"$dynCall\"]\n")
  set(preload "--preload-file=${CMAKE_SOURCE_DIR}/assets@/assets" "--preload-file=${CMAKE_SOURCE_DIR}/resources@/resources"
              "--preload-file=${DORRIK_WEB_STAGE}/sounds@/assets/sounds" "--exclude-file=*.md" "--exclude-file=*.wav"
              "--exclude-file=*/app/*")
  foreach(font ${DORRIK_WEB_FONTS})
    get_filename_component(name "${font}" NAME)
    list(APPEND preload "--preload-file=${DORRIK_WEB_STAGE}/fonts/${name}@${font}")
  endforeach()
  target_link_options(${target} PRIVATE
    "@${rsp}" -sENVIRONMENT=web -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864
    -sEXIT_RUNTIME=0 -sMIN_WEBGL_VERSION=1 -lGL -lidbfs.js -lwebsocket.js
    ${preload})
  add_dependencies(${target} dorrik_web_stage)
  file(GLOB_RECURSE packaged CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/assets/*" "${CMAKE_SOURCE_DIR}/resources/*")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS "${rsp}" ${packaged} ${staged})
endfunction()

# dorrik_web_page(target): the page in one folder of the build: index.html and the game's
# files, the manifest, icons and privacy policy of the installed page, the service worker
# that keeps them for offline play, and a brotli and a gzip copy of each file that shrinks.
function(dorrik_web_page target)
  set(page "${CMAKE_BINARY_DIR}/page")
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${page}")
  file(GLOB shipped CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/web/*.html" "${CMAKE_SOURCE_DIR}/web/*.js"
       "${CMAKE_SOURCE_DIR}/web/*.webmanifest")
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND node "${CMAKE_SOURCE_DIR}/tools/web/finish-page.mjs" "${page}" "${CMAKE_SOURCE_DIR}/web"
            "${DORRIK_WEB_STAGE}/icons"
    VERBATIM)
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${shipped}
               "${CMAKE_SOURCE_DIR}/tools/web/finish-page.mjs")
endfunction()
