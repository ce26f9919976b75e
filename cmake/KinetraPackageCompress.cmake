# Run by CPack on the staged files before it packs them: compresses the manual pages and the
# changelog as Debian's policy asks (gzip -9n: the same bytes on every build).
file(GLOB_RECURSE pages ${CPACK_TEMPORARY_INSTALL_DIRECTORY}/usr/share/man/*.[1-9])
foreach(file ${pages} ${CPACK_TEMPORARY_INSTALL_DIRECTORY}/usr/share/doc/kinetra/changelog)
    execute_process(COMMAND gzip -9nf ${file} COMMAND_ERROR_IS_FATAL ANY)
endforeach()
