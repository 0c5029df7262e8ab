# Compiler settings of the whole project, and qor_add_library().

set(QOR_CHECKS "" CACHE STRING
    "Run-time checks: empty, 'address' (ASan and UBSan), 'trap' (trapping UBSan) or 'thread' (TSan)")
option(QOR_FUZZ "Instrument all code for libFuzzer and build the fuzzers; needs clang" OFF)

set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bin)

# No fused multiply-add unless the code asks for one: every instruction set must give the same bits.
add_compile_options($<$<COMPILE_LANGUAGE:C,CXX>:-ffp-contract=off>)

if(WIN32)
    add_compile_definitions(UNICODE _UNICODE NOMINMAX _WIN32_WINNT=0x0A00)
    # GCC does not align the Win64 stack for 32-byte spills.
    add_compile_options($<$<COMPILE_LANGUAGE:C,CXX>:-Wa,-muse-unaligned-vector-move>)
    # With the compiler's runtime linked in, a module imports system DLLs only.
    add_link_options(-static)
    set(CMAKE_SHARED_LIBRARY_PREFIX "")
    set(CMAKE_SHARED_MODULE_PREFIX "")
endif()

if(QOR_CHECKS)
    set(CMAKE_CXX_FLAGS_RELEASE "-O1 -g1")
    set(undefined -fsanitize=undefined,float-cast-overflow)
    if(QOR_CHECKS STREQUAL "address")
        set(checks -fsanitize=address ${undefined} -fno-sanitize-recover=all -fno-omit-frame-pointer)
    elseif(QOR_CHECKS STREQUAL "trap")
        set(checks ${undefined} -fsanitize-undefined-trap-on-error -fstack-protector-strong -D_FORTIFY_SOURCE=2)
    elseif(QOR_CHECKS STREQUAL "thread")
        set(checks -fsanitize=thread)
    else()
        message(FATAL_ERROR "Unknown QOR_CHECKS: ${QOR_CHECKS}")
    endif()
    add_compile_definitions(_GLIBCXX_ASSERTIONS)
    add_compile_options("$<$<COMPILE_LANGUAGE:CXX>:${checks}>")
    add_link_options(${checks})
endif()

if(QOR_FUZZ)
    add_compile_options(-fsanitize=fuzzer-no-link)
endif()

# What the project's own code is compiled with; third-party sources do not link this.
add_library(qor_options INTERFACE)
target_compile_options(qor_options INTERFACE
    "$<$<COMPILE_LANGUAGE:CXX>:-Wall;-Wextra;-Wshadow;-Wno-missing-field-initializers;-Werror>")
target_include_directories(qor_options INTERFACE ${PROJECT_SOURCE_DIR}/Core ${PROJECT_SOURCE_DIR}/Core/OrvixLibraries)

# qor_add_library(<name> [SOURCES ...] [WINDOWS_SOURCES ...] [LINKS ...] [WINDOWS_LINKS ...])
# One component as a static library. The WINDOWS_ lists are left out of native builds.
function(qor_add_library name)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "SOURCES;WINDOWS_SOURCES;LINKS;WINDOWS_LINKS")
    add_library(${name} STATIC ${arg_SOURCES})
    target_link_libraries(${name} PUBLIC qor_options ${arg_LINKS})
    if(WIN32)
        target_sources(${name} PRIVATE ${arg_WINDOWS_SOURCES})
        target_link_libraries(${name} PUBLIC ${arg_WINDOWS_LINKS})
    endif()
endfunction()
