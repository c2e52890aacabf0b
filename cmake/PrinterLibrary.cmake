# Printer definition libraries and the shipped printer record, both built by
# tools/pdlc from data/printers.txt.
set(PRINTERS_SOURCE ${PROJECT_SOURCE_DIR}/data/printers.txt)

# add_printer_library(TARGET PAD): <TARGET>.PDL, upper case, next to the
# executable of TARGET (names padded with blanks to PAD characters; 0 for
# none), installed beside the program.
function(add_printer_library target pad)
  string(TOUPPER "${target}.PDL" pdl)
  set(out "$<TARGET_FILE_DIR:${target}>/${pdl}")
  set(stamp "${CMAKE_CURRENT_BINARY_DIR}/${target}_pdl.stamp")
  add_custom_command(
    OUTPUT "${stamp}"
    COMMAND pdlc --pad ${pad} -o "${out}" "${PRINTERS_SOURCE}"
    COMMAND ${CMAKE_COMMAND} -E touch "${stamp}"
    DEPENDS pdlc "${PRINTERS_SOURCE}"
    COMMENT "Building printer library ${pdl}"
    VERBATIM)
  add_custom_target(${target}_pdl ALL DEPENDS "${stamp}")
  add_dependencies(${target} ${target}_pdl)
  include(GNUInstallDirs)
  install(FILES "${out}" DESTINATION ${CMAKE_INSTALL_BINDIR})
endfunction()

include_guard(GLOBAL)

# printkit_shipped: the include directory of platform/printkit/shipped.h's
# generated records. Link it and depend on it.
set(shipped_dir ${PROJECT_BINARY_DIR}/generated/printkit)
set(shipped_lantbx ${shipped_dir}/shipped_lantbx.inc)
set(shipped_quilrn ${shipped_dir}/shipped_quilrn.inc)
add_custom_command(
  OUTPUT ${shipped_lantbx} ${shipped_quilrn}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${shipped_dir}
  COMMAND pdlc --header ${shipped_lantbx} --symbol kShippedLantbx ${PRINTERS_SOURCE}
  COMMAND pdlc --pad 24 --header ${shipped_quilrn} --symbol kShippedQuilrn ${PRINTERS_SOURCE}
  DEPENDS pdlc ${PRINTERS_SOURCE}
  COMMENT "Generating the shipped printer records"
  VERBATIM)
add_custom_target(printkit_shipped_gen DEPENDS ${shipped_lantbx} ${shipped_quilrn})
add_library(printkit_shipped INTERFACE)
target_include_directories(printkit_shipped INTERFACE ${PROJECT_BINARY_DIR}/generated)
target_link_libraries(printkit_shipped INTERFACE printkit_pdt)
add_dependencies(printkit_shipped printkit_shipped_gen)
