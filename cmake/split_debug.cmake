# qonet_split_debug(<target>)
# A shipped binary carries neither debug sections nor symbols: both go to
# <file>.debug beside it, which the binary names in its debug link (gdb finds
# it there), so crash addresses still resolve against the same build.
function(qonet_split_debug target)
  set(file $<TARGET_FILE:${target}>)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_OBJCOPY} --only-keep-debug ${file} ${file}.debug
    COMMAND ${CMAKE_OBJCOPY} --strip-all --add-gnu-debuglink=${file}.debug ${file}
    VERBATIM)
endfunction()
