# The browser build of the executable: flingfist.js, flingfist.wasm and flingfist.data (the
# content and the fonts), loaded by app/web/index.html. No threads (any static host serves it),
# WebGL 2 only, saves on IDBFS.
set(FF_WEB_FONTS /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf)
set(FF_WEB_PACKED "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/content@${FF_WEB_SOURCE_DIR}/content")
foreach(font ${FF_WEB_FONTS})
  if(NOT EXISTS ${font})
    message(FATAL_ERROR "${font} is missing (fonts-dejavu-core)")
  endif()
  list(APPEND FF_WEB_PACKED "SHELL:--preload-file ${font}@${font}")
endforeach()

target_link_options(flingfist PRIVATE
  -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
  -sALLOW_MEMORY_GROWTH=1
  -sENVIRONMENT=web
  -lidbfs.js
  # The settings whose names hold '$' (SDL's audio resumes the browser's audio context through
  # those functions), in a response file: no quoting survives both CMake and the shell.
  @${CMAKE_SOURCE_DIR}/cmake/web/link.rsp
  ${FF_WEB_PACKED})
set_target_properties(flingfist PROPERTIES SUFFIX ".js")

# A changed content file repacks the data.
file(GLOB_RECURSE FF_WEB_CONTENT CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/content/*)
set_property(TARGET flingfist APPEND PROPERTY LINK_DEPENDS ${FF_WEB_CONTENT} ${FF_WEB_FONTS}
  ${CMAKE_SOURCE_DIR}/cmake/web/link.rsp)
