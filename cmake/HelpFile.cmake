# add_help_file(TARGET SOURCE): compiles the help text SOURCE (relative to
# the calling directory) with helpc into <TARGET>.HLP, upper case, next to
# the executable of TARGET, rebuilt whenever the source or helpc changes.
function(add_help_file target source)
  string(TOUPPER "${target}.HLP" hlp)
  get_filename_component(src "${source}" ABSOLUTE)
  set(out "$<TARGET_FILE_DIR:${target}>/${hlp}")
  set(stamp "${CMAKE_CURRENT_BINARY_DIR}/${target}_help.stamp")
  add_custom_command(
    OUTPUT "${stamp}"
    COMMAND helpc -o "${out}" "${src}"
    COMMAND ${CMAKE_COMMAND} -E touch "${stamp}"
    DEPENDS helpc "${src}"
    COMMENT "Compiling help file ${hlp}"
    VERBATIM)
  add_custom_target(${target}_help ALL DEPENDS "${stamp}")
  add_dependencies(${target} ${target}_help)
endfunction()
