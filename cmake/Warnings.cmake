# Every project target links `warnings`; third-party headers come in as SYSTEM.
add_library(warnings INTERFACE)
target_compile_options(warnings INTERFACE -Wall -Wextra -Wpedantic $<$<CXX_COMPILER_ID:GNU>:-Wshadow=local> -Wnon-virtual-dtor)
if(PIXAMUND_WERROR)
  target_compile_options(warnings INTERFACE -Werror)
endif()
target_compile_definitions(warnings INTERFACE
  QT_NO_FOREACH
  QT_NO_KEYWORDS
  QT_DISABLE_DEPRECATED_BEFORE=0x060000)

# pixamund_library(NAME folder-relative sources...) — a library target rooted at the source tree.
function(pixamund_library name)
  add_library(${name} ${ARGN})
  target_include_directories(${name} PUBLIC ${PIXAMUND_SOURCE_ROOT})
  target_link_libraries(${name} PRIVATE warnings)
endfunction()
