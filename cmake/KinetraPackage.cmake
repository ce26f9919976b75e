# The Debian package that scripts/package builds with `cpack -G DEB`: what the install rules of
# cmake/KinetraInstall.cmake put into a prefix, with the prefix /usr whatever the build's own
# prefix is, and the package's control data.

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kinetra)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGE_CONTACT "Kinetra developers <kinetra@example.org>")
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "viewer for heat-and-moisture simulation films of building components")
set(CPACK_PACKAGE_DESCRIPTION [[
Kinetra opens the films that one-dimensional heat-and-moisture simulations of
walls, roofs and floors write (FID, FEX and result folders): per time step the
temperature, water content and humidity across the layers, the fluxes at the
layer interfaces and the climate on both sides. It plays several films
together, exports profiles, pictures and video, and assesses the mould risk.

The package holds the viewer kinetra, the command-line tool kinetra-cli, which
runs every job without a display, and the kinetra Python module, which reads
films into numpy arrays.]])

# Installed with DESTDIR, so that the rules see the real prefix: the Python module's folder is
# chosen from it, and the MIME and desktop databases are left to the triggers of their packages.
set(CPACK_SET_DESTDIR ON)
set(CPACK_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
# Debian wants manual pages and the changelog compressed; a plain installation keeps them as
# they are.
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/KinetraPackageCompress.cmake)

# The libraries of Debian that the programs, the modules and the run-time libraries link, from
# dpkg-shlibdeps; what they load or import at run time is named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The platform plugins: the viewer's windows, and the offscreen painting of kinetra-cli.
set(depends qt6-qpa-plugins)
if(KINETRA_PYTHON)
    # The module is built for this interpreter's ABI only.
    find_package(Python3 REQUIRED COMPONENTS Interpreter)
    math(EXPR next_minor "${Python3_VERSION_MINOR} + 1")
    list(APPEND depends "python3 (>= ${Python3_VERSION_MAJOR}.${Python3_VERSION_MINOR}~)"
         "python3 (<< ${Python3_VERSION_MAJOR}.${next_minor})" python3-numpy)
    # What the module's optional functions and its example use.
    set(CPACK_DEBIAN_PACKAGE_SUGGESTS
        "python3-pandas, python3-xarray, python3-netcdf4, python3-matplotlib")
    set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${PROJECT_SOURCE_DIR}/packaging/postinst
                                           ${PROJECT_SOURCE_DIR}/packaging/prerm)
    set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
endif()
list(JOIN depends ", " CPACK_DEBIAN_PACKAGE_DEPENDS)

include(CPack)
