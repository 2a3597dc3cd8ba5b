# The page: blinker.html with its .js, .wasm and .data (the game's data files and
# the interface's fonts, packed at the paths the game looks in).
set(BLINKER_WEB_FONTS /usr/share/fonts/truetype/dejavu CACHE PATH "Where DejaVuSans.ttf and DejaVuSans-Bold.ttf are")
set_target_properties(blinker PROPERTIES SUFFIX ".html")
set(web ${CMAKE_SOURCE_DIR}/web)
target_link_options(blinker PRIVATE
  -O2
  -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -sFULL_ES3=1
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=134217728 -sTOTAL_STACK=4194304
  -sEXIT_RUNTIME=0
  -sEXPORTED_RUNTIME_METHODS=[callMain]
  -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${web}/library-deps.json
  -lidbfs.js
  -sMINIFY_HTML=0
  "SHELL:--shell-file ${web}/shell.html"
  "SHELL:--pre-js ${web}/pre.js"
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets@/assets"
  "SHELL:--preload-file ${BLINKER_WEB_FONTS}/DejaVuSans.ttf@/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
  "SHELL:--preload-file ${BLINKER_WEB_FONTS}/DejaVuSans-Bold.ttf@/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf")
set_property(TARGET blinker APPEND PROPERTY LINK_DEPENDS ${web}/shell.html ${web}/pre.js)
file(GLOB_RECURSE web_assets CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/*)
set_property(TARGET blinker APPEND PROPERTY LINK_DEPENDS ${web_assets})
