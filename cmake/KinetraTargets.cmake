# One helper per kind of target, so that adding a library, test or benchmark is one line.
# Sources are gathered by folder: a new file in a folder needs no CMake change.

set(KINETRA_HEADLESS_TARGETS "" CACHE INTERNAL "")

# kinetra_add_library(NAME FOLDER [HEADLESS] LINKS ...)
# A HEADLESS library may not reach QtWidgets, directly or through its links.
function(kinetra_add_library name folder)
    cmake_parse_arguments(ARG "HEADLESS" "" "LINKS" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS ${folder}/*.cpp ${folder}/*.h)
    if(sources)
        add_library(${name} STATIC ${sources})
        target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
        target_link_libraries(${name} PUBLIC ${ARG_LINKS})
    else()
        # A folder whose code is still to come: its users already link it.
        add_library(${name} INTERFACE)
        target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
        target_link_libraries(${name} INTERFACE ${ARG_LINKS})
    endif()
    if(ARG_HEADLESS)
        set(KINETRA_HEADLESS_TARGETS ${KINETRA_HEADLESS_TARGETS} ${name} CACHE INTERNAL "")
    endif()
endfunction()

# kinetra_add_executable(NAME FOLDER [HEADLESS] LINKS ...)
function(kinetra_add_executable name folder)
    cmake_parse_arguments(ARG "HEADLESS" "" "LINKS" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS ${folder}/*.cpp ${folder}/*.h)
    if(NOT sources)
        return()
    endif()
    add_executable(${name} ${sources})
    target_link_libraries(${name} PRIVATE ${ARG_LINKS})
    if(ARG_HEADLESS)
        set(KINETRA_HEADLESS_TARGETS ${KINETRA_HEADLESS_TARGETS} ${name} CACHE INTERNAL "")
    endif()
endfunction()

# kinetra_add_cli_module(NAME FOLDER LINKS ...): a part of kinetra-cli, a shared library in
# lib/kinetra (beside the others, found through $ORIGIN) that the program loads when a command
# needs it. The archives it links contribute only what it uses that an earlier module in LINKS
# does not hold already, and only the shared libraries it calls become its dependencies.
function(kinetra_add_cli_module name folder)
    cmake_parse_arguments(ARG "" "" "LINKS" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS ${folder}/*.cpp ${folder}/*.h)
    add_library(${name} SHARED ${sources})
    target_link_libraries(${name} PRIVATE ${ARG_LINKS})
    # Every symbol resolved when linking, not when a user's command first loads the module; its
    # own functions bound inside it, which spares the loader most of its look-ups at start.
    target_link_options(${name} PRIVATE "LINKER:--as-needed" "LINKER:-z,defs"
                        "LINKER:-Bsymbolic-functions")
    set_target_properties(${name} PROPERTIES
        LIBRARY_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/lib/kinetra
        BUILD_RPATH "$ORIGIN" INSTALL_RPATH "$ORIGIN")
    set(KINETRA_HEADLESS_TARGETS ${KINETRA_HEADLESS_TARGETS} ${name} CACHE INTERNAL "")
endfunction()

# kinetra_add_plugin(NAME FOLDER LINKS ...): a run-time library loaded with QLibrary.
function(kinetra_add_plugin name folder)
    cmake_parse_arguments(ARG "" "" "LINKS" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS ${folder}/*.cpp ${folder}/*.h)
    add_library(${name} MODULE ${sources})
    target_link_libraries(${name} PRIVATE ${ARG_LINKS})
    set_target_properties(${name} PROPERTIES PREFIX "lib" LIBRARY_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/lib)
endfunction()

# kinetra_add_test(NAME FOLDER [WIDGETS] LINKS ... [PROPERTIES ...]): one GoogleTest program per
# test folder; WIDGETS runs it in a QApplication; PROPERTIES are further CTest properties of its
# tests.
function(kinetra_add_test name folder)
    cmake_parse_arguments(ARG "WIDGETS" "" "LINKS;PROPERTIES" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS ${folder}/*.cpp ${folder}/*.h)
    if(NOT sources)
        return()
    endif()
    add_executable(${name} ${sources})
    if(ARG_WIDGETS)
        set(testmain kinetra_testmain_widgets)
    else()
        set(testmain kinetra_testmain)
    endif()
    target_link_libraries(${name} PRIVATE ${ARG_LINKS} ${testmain} GTest::gtest GTest::gmock)
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
                         PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" ${ARG_PROPERTIES})
endfunction()

# kinetra_add_benchmark(NAME SOURCE LINKS ...)
function(kinetra_add_benchmark name source)
    cmake_parse_arguments(ARG "" "" "LINKS" ${ARGN})
    add_executable(${name} ${source})
    target_link_libraries(${name} PRIVATE ${ARG_LINKS} benchmark::benchmark)
endfunction()

# kinetra_add_fuzzer(NAME SOURCE LINKS ...): a libFuzzer target of the fuzzing build.
function(kinetra_add_fuzzer name source)
    cmake_parse_arguments(ARG "" "" "LINKS" ${ARGN})
    add_executable(${name} ${source})
    target_link_libraries(${name} PRIVATE ${ARG_LINKS})
    target_link_options(${name} PRIVATE -fsanitize=fuzzer,address)
endfunction()

function(_kinetra_collect_links target out)
    set(result "")
    foreach(prop LINK_LIBRARIES INTERFACE_LINK_LIBRARIES)
        get_target_property(links ${target} ${prop})
        if(links)
            list(APPEND result ${links})
        endif()
    endforeach()
    set(${out} ${result} PARENT_SCOPE)
endfunction()

# Fails the configuration when a headless target reaches QtWidgets, so that the film picture,
# the readers and every export keep running without a display.
function(kinetra_check_headless)
    foreach(target ${KINETRA_HEADLESS_TARGETS})
        set(pending ${target})
        set(seen "")
        while(pending)
            list(POP_FRONT pending current)
            if(current IN_LIST seen OR NOT TARGET ${current})
                continue()
            endif()
            list(APPEND seen ${current})
            if(current MATCHES "Widgets|Charts|PrintSupport")
                message(FATAL_ERROR "${target} is headless but links ${current}")
            endif()
            get_target_property(aliased ${current} ALIASED_TARGET)
            if(aliased)
                list(APPEND pending ${aliased})
            endif()
            _kinetra_collect_links(${current} links)
            list(APPEND pending ${links})
        endwhile()
    endforeach()
endfunction()
