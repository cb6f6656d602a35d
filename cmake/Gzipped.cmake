# pixamund_gzipped(<target> <source> <output>): <output> as <source>
# compressed the way packages want it (best compression, no name or time
# stamp in the header, so the bytes never change), built with everything.
find_program(GZIP gzip REQUIRED)
function(pixamund_gzipped target source output)
  get_filename_component(folder ${output} DIRECTORY)
  add_custom_command(OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
    COMMAND ${GZIP} -9 -n -c ${source} > ${output}
    DEPENDS ${source}
    COMMENT "Compressing ${source}")
  add_custom_target(${target} ALL DEPENDS ${output})
endfunction()
