# qonet_skin_zip(<output zip> <folder> <file>...)
# Packs skin files (names relative to <folder>, kept as the entry names) into a
# zip at build time, for a binary's .rc to embed. The zip holds the files' bytes
# and nothing of the machine (times, owners, modes).
function(qonet_skin_zip output folder)
  set(script ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/make_skin_zip.py)
  set(inputs "")
  foreach(file ${ARGN})
    list(APPEND inputs ${folder}/${file})
  endforeach()
  add_custom_command(OUTPUT ${output}
    COMMAND /usr/bin/python3 ${script} ${output} ${ARGN}
    WORKING_DIRECTORY ${folder}
    DEPENDS ${inputs} ${script}
    COMMENT "Packing ${output}"
    VERBATIM)
endfunction()
