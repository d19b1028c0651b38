# Build helpers shared by every folder. Sources are picked up by globbing, so a new file in a
# folder needs no CMake edit: *.cpp build the folder's library, *_test.cpp its test binary, and
# *_test_support.cpp (with *_test_support.h) is what the folder's tests share.

# pw_folder_sources(<out-var> [DIR <dir>]): the folder's non-test sources.
function(pw_folder_sources out)
  cmake_parse_arguments(A "" "DIR" "" ${ARGN})
  if(NOT A_DIR)
    set(A_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  file(GLOB srcs CONFIGURE_DEPENDS ${A_DIR}/*.cpp)
  list(FILTER srcs EXCLUDE REGEX "_test(_support)?\\.cpp$")
  set(${out} ${srcs} PARENT_SCOPE)
endfunction()

# pw_library(<name> [DIR <dir>] [LINKS ...] [PRIVATE_LINKS ...]): a static library of a folder.
function(pw_library name)
  cmake_parse_arguments(A "" "DIR" "LINKS;PRIVATE_LINKS" ${ARGN})
  if(NOT A_DIR)
    set(A_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  pw_folder_sources(srcs DIR ${A_DIR})
  if(NOT srcs)
    set(srcs ${PROJECT_SOURCE_DIR}/cmake/empty.cpp)
  endif()
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/platform/include)
  target_link_libraries(${name} PUBLIC ${A_LINKS} PRIVATE ${A_PRIVATE_LINKS})
  # Every library is known to the layers test (tests/layers), with the folder it is made of.
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${A_DIR})
  set_property(TARGET ${name} PROPERTY PW_FOLDER ${folder})
  set_property(GLOBAL APPEND PROPERTY PW_LIBRARIES ${name})
endfunction()

# pw_tests(<name> [DIR <dir>] LINKS ...): the folder's *_test.cpp as one gtest binary, each test
# registered with CTest.
function(pw_tests name)
  cmake_parse_arguments(A "" "DIR" "LINKS" ${ARGN})
  if(NOT A_DIR)
    set(A_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  file(GLOB tests CONFIGURE_DEPENDS ${A_DIR}/*_test.cpp)
  if(NOT tests)
    return()
  endif()
  file(GLOB support CONFIGURE_DEPENDS ${A_DIR}/*_test_support.cpp)
  add_executable(${name} ${tests} ${support})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/platform/include)
  target_link_libraries(${name} PRIVATE ${A_LINKS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE
    PW_SOURCE_DIR="${PROJECT_SOURCE_DIR}" PW_BOOK_DIR="${PW_BOOK_DIR}" PW_ART_DIR="${PW_ART_DIR}"
    PW_CORPUS_DIR="${PW_CORPUS_DIR}")
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
endfunction()
