# What `cmake --install build --prefix P` puts where. The programs find what they need relative
# to their own folder, so the prefix can be anywhere:
#   P/bin/kinetra, P/bin/kinetra-cli           the viewer and the command-line tool
#   P/lib/kinetra/lib*.so                      the two run-time libraries (../lib/kinetra from bin,
#                                              src/film/ProgramLibraryFolders.h) and the modules of
#                                              kinetra-cli (src/cli/launcher)
#   P/share/kinetra/help/                      the help pages (../share/kinetra/help from bin;
#                                              the build tree has them at the same place)
#   P/share/man/man1/kinetra.1, kinetra-cli.1  the manual pages (written by kinetra-cli-docs)
#   P/share/bash-completion/completions/       bash completion of kinetra-cli and kinetra
#   P/share/zsh/site-functions/_kinetra-cli    zsh completion of both
#   P/share/applications/kinetra.desktop       the menu entry, opening FID and FEX films
#   P/share/icons/hicolor/*/apps/kinetra.*     the icon, SVG and PNG sizes
#   P/share/mime/packages/kinetra.xml          the film and settings file types

foreach(program kinetra kinetra-cli)
    if(TARGET ${program})
        install(TARGETS ${program} RUNTIME DESTINATION bin)
    endif()
endforeach()
install(TARGETS RER_Filmparameter ExtDataImport LIBRARY DESTINATION lib/kinetra)
if(TARGET kinetra-cli)
    install(TARGETS kinetra-cli-core kinetra-cli-draw kinetra-cli-video
            LIBRARY DESTINATION lib/kinetra)
    install(FILES ${KINETRA_DOCS_DIR}/man1/kinetra.1 ${KINETRA_DOCS_DIR}/man1/kinetra-cli.1
            DESTINATION share/man/man1)
    install(FILES ${KINETRA_DOCS_DIR}/kinetra-cli.bash
            DESTINATION share/bash-completion/completions RENAME kinetra-cli)
    install(FILES ${KINETRA_DOCS_DIR}/kinetra-cli.bash
            DESTINATION share/bash-completion/completions RENAME kinetra)
    install(FILES ${KINETRA_DOCS_DIR}/_kinetra-cli DESTINATION share/zsh/site-functions)
endif()
install(DIRECTORY ${PROJECT_SOURCE_DIR}/docs/help/ DESTINATION share/kinetra/help)
# The build tree keeps the help pages where an installation does, so that a viewer run from any
# build folder finds them the same way.
file(GLOB KINETRA_HELP_PAGES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/docs/help/*)
foreach(page ${KINETRA_HELP_PAGES})
    get_filename_component(name ${page} NAME)
    configure_file(${page} ${PROJECT_BINARY_DIR}/share/kinetra/help/${name} COPYONLY)
endforeach()

install(FILES ${PROJECT_SOURCE_DIR}/desktop/kinetra.desktop DESTINATION share/applications)
install(FILES ${PROJECT_SOURCE_DIR}/desktop/kinetra-mime.xml DESTINATION share/mime/packages
        RENAME kinetra.xml)
install(FILES ${PROJECT_SOURCE_DIR}/desktop/kinetra.svg
        DESTINATION share/icons/hicolor/scalable/apps)
install(DIRECTORY ${KINETRA_ICON_DIR}/ DESTINATION share/icons/hicolor)

# Installed straight into a prefix (not staged with DESTDIR for a package, whose own scripts do
# this): the file manager learns the film types and that Kinetra opens them.
install(CODE [[
if("$ENV{DESTDIR}" STREQUAL "")
    find_program(KINETRA_UPDATE_MIME update-mime-database)
    find_program(KINETRA_UPDATE_DESKTOP update-desktop-database)
    if(KINETRA_UPDATE_MIME)
        message(STATUS "Updating the MIME database in ${CMAKE_INSTALL_PREFIX}/share/mime")
        execute_process(COMMAND ${KINETRA_UPDATE_MIME} "${CMAKE_INSTALL_PREFIX}/share/mime")
    endif()
    if(KINETRA_UPDATE_DESKTOP)
        message(STATUS "Updating the desktop database in "
                       "${CMAKE_INSTALL_PREFIX}/share/applications")
        execute_process(COMMAND ${KINETRA_UPDATE_DESKTOP}
                                "${CMAKE_INSTALL_PREFIX}/share/applications")
    endif()
endif()
]])
