# qonet_skin_zip(<output zip> <folder> <file>...)
# Packs skin files (names relative to <folder>, kept as the entry names) into a
# zip at build time, for a binary's .rc to embed.
function(qonet_skin_zip output folder)
  set(script ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/make_skin_zip.cmake)
  set(inputs "")
  foreach(file ${ARGN})
    list(APPEND inputs ${folder}/${file})
  endforeach()
  string(REPLACE ";" "|" files "${ARGN}")
  add_custom_command(OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -DOUTPUT=${output} -DFILES=${files} -P ${script}
    WORKING_DIRECTORY ${folder}
    DEPENDS ${inputs} ${script}
    COMMENT "Packing ${output}"
    VERBATIM)
endfunction()
