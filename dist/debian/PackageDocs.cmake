# Run by CPack in its staging folder before the package is made (not by
# cmake --install): the manual page compressed, and the copyright file and
# changelog every Debian package carries.
find_program(GZIP gzip REQUIRED)
file(GLOB_RECURSE programs ${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/quillora)
list(FILTER programs INCLUDE REGEX "/bin/quillora$")
list(GET programs 0 program)
get_filename_component(prefix ${program} DIRECTORY)
get_filename_component(prefix ${prefix} DIRECTORY)

execute_process(COMMAND ${GZIP} -9nf ${prefix}/share/man/man1/quillora.1 COMMAND_ERROR_IS_FATAL ANY)

set(doc ${prefix}/share/doc/quillora)
file(MAKE_DIRECTORY ${doc})
file(COPY_FILE ${CPACK_QUILLORA_DEBIAN_DIR}/copyright ${doc}/copyright)
file(COPY_FILE ${CPACK_QUILLORA_CHANGELOG} ${doc}/changelog)
execute_process(COMMAND ${GZIP} -9nf ${doc}/changelog COMMAND_ERROR_IS_FATAL ANY)
