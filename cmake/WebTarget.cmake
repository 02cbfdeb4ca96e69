# The browser build of the pomelix binary: WebGL 2, the page's animation frames, no threads, the
# data folder on IndexedDB. scripts/web.sh builds it and puts it into a page (engine/platform/web).

target_sources(pomelix PRIVATE ${PROJECT_SOURCE_DIR}/app/BrowserExports.cpp)
set(POMELIX_WEB_JS ${PROJECT_SOURCE_DIR}/engine/platform/web/PomelixRuntime.js)
target_link_options(pomelix PRIVATE
  -fwasm-exceptions -O2
  -sENVIRONMENT=web
  -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB -sMAXIMUM_MEMORY=512MB
  -sFORCE_FILESYSTEM=1 -lidbfs.js
  -sEXIT_RUNTIME=0
  "-sEXPORTED_FUNCTIONS=_main,_malloc,_free"
  "-sEXPORTED_RUNTIME_METHODS=FS,IDBFS,UTF8ToString,stringToUTF8,lengthBytesUTF8,addRunDependency,removeRunDependency"
  "SHELL:--pre-js ${POMELIX_WEB_JS}")
set_property(TARGET pomelix APPEND PROPERTY LINK_DEPENDS ${POMELIX_WEB_JS})
