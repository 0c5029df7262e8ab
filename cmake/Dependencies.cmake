# Third-party code, all from Debian's packages (scripts/install-dependencies).

if(WIN32 OR QOR_FUZZ)
    # Debian has no Windows build of tinyxml2 and no instrumented one, so its source package is compiled here.
    set(QOR_TINYXML2_SOURCE ${PROJECT_SOURCE_DIR}/build/deps/tinyxml2 CACHE PATH "Folder that holds tinyxml2.cpp")
    if(NOT EXISTS ${QOR_TINYXML2_SOURCE}/tinyxml2.cpp)
        message(FATAL_ERROR "No tinyxml2 in ${QOR_TINYXML2_SOURCE}: run 'make deps' first.")
    endif()
    add_library(tinyxml2 STATIC ${QOR_TINYXML2_SOURCE}/tinyxml2.cpp)
    target_include_directories(tinyxml2 SYSTEM PUBLIC ${QOR_TINYXML2_SOURCE})
    add_library(tinyxml2::tinyxml2 ALIAS tinyxml2)
else()
    find_package(tinyxml2 REQUIRED)
endif()

# Built from source so that it shares the target and the checks of the tests.
set(QOR_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest's source tree")
set(INSTALL_GTEST OFF)
set(BUILD_GMOCK OFF CACHE BOOL "")
add_subdirectory(${QOR_GOOGLETEST_SOURCE} googletest EXCLUDE_FROM_ALL SYSTEM)
