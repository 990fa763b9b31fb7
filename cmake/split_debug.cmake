# qonet_split_debug(<target>)
# A shipped binary carries neither debug sections nor symbols: both go to
# <file>.debug beside it, which the binary names in its debug link (gdb finds
# it there), so crash addresses still resolve against the same build.
function(qonet_split_debug target)
  set(file $<TARGET_FILE:${target}>)
  # objcopy writes the current time into a PE header unless SOURCE_DATE_EPOCH
  # names one: 0, as the linker leaves it (the same commit builds the same bytes).
  set(objcopy ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=0 ${CMAKE_OBJCOPY})
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${objcopy} --only-keep-debug ${file} ${file}.debug
    COMMAND ${objcopy} --strip-all --add-gnu-debuglink=${file}.debug ${file}
    VERBATIM)
endfunction()
