# The 32-bit build: no third-party libraries but GoogleTest, built here from Debian's sources for
# -m32, since the installed GoogleTest libraries are 64-bit.
set(MARVIND_WITH_QT OFF)
set(MARVIND_BENCH OFF)
add_compile_options(-m32)
add_link_options(-m32)
find_package(Threads REQUIRED)

set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
include(GoogleTest)  # googletest itself defines GTest::gtest and GTest::gtest_main

add_subdirectory(platform)
foreach(dir modesdemod extio)
  if(EXISTS ${PROJECT_SOURCE_DIR}/${dir}/CMakeLists.txt)
    add_subdirectory(${dir})
  endif()
endforeach()
set(MARVIND_TEST_DIRS support modesdemod extio)
add_subdirectory(tests)
