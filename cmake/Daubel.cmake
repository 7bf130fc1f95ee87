# Helpers shared by the folders' CMake files.

# daubel_library(NAME [DIRS folders] [DEPS libs] [EXCLUDE regexes]): one static library of every
# .cpp under the folders (default: the current one).
function(daubel_library name)
    cmake_parse_arguments(ARG "" "" "DEPS;DIRS;EXCLUDE" ${ARGN})
    set(dirs ${ARG_DIRS})
    if(NOT dirs)
        set(dirs ${CMAKE_CURRENT_SOURCE_DIR})
    endif()
    set(sources "")
    foreach(dir IN LISTS dirs)
        file(GLOB_RECURSE found CONFIGURE_DEPENDS ${dir}/*.cpp)
        list(APPEND sources ${found})
    endforeach()
    foreach(pattern IN LISTS ARG_EXCLUDE)
        list(FILTER sources EXCLUDE REGEX "${pattern}")
    endforeach()
    if(sources)
        add_library(${name} STATIC ${sources})
        target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
        target_link_libraries(${name} PUBLIC ${ARG_DEPS})
    else()
        # A folder without code yet still names its place in the dependency chain.
        add_library(${name} INTERFACE)
        target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR})
        target_link_libraries(${name} INTERFACE ${ARG_DEPS})
    endif()
endfunction()

# daubel_tests(subsystem DEPS ...): one GoogleTest executable of every .cpp in tests/<subsystem>.
function(daubel_tests subsystem)
    cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${subsystem}/*.cpp)
    if(NOT sources)
        return()
    endif()
    set(target test_${subsystem})
    add_executable(${target} ${sources})
    target_link_libraries(${target} PRIVATE ${ARG_DEPS} test_support GTest::gtest GTest::gmock)
    target_include_directories(${target} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
    gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60
        PROPERTIES ENVIRONMENT "DAUBEL_BACKEND=headless;SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy")
endfunction()


# daubel_resource_module(TARGET input.rc output [INCLUDES folders...] [DEFINES name=value...]
#                        [DEPENDS files...]):
# compiles a resource script with rcc into a resource-only module at build time. TARGET names
# a target that makes the module; the rebuild follows every file the script reads. DEPENDS
# names files the build makes before the script can be compiled.
function(daubel_resource_module target input output)
    cmake_parse_arguments(ARG "" "" "INCLUDES;DEFINES;DEPENDS" ${ARGN})
    get_filename_component(input ${input} ABSOLUTE)
    get_filename_component(output ${output} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_BINARY_DIR})
    set(flags "")
    foreach(folder IN LISTS ARG_INCLUDES)
        get_filename_component(folder ${folder} ABSOLUTE)
        list(APPEND flags -I ${folder})
    endforeach()
    foreach(define IN LISTS ARG_DEFINES)
        list(APPEND flags -D ${define})
    endforeach()
    add_custom_command(OUTPUT ${output}
        COMMAND rcc ${flags} ${input} -o ${output} --depfile ${output}.d
        DEPENDS rcc ${input} ${ARG_DEPENDS}
        DEPFILE ${output}.d
        COMMENT "Compiling resources ${input}"
        VERBATIM)
    add_custom_target(${target} ALL DEPENDS ${output})
endfunction()
