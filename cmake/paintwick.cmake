# Build helpers shared by every folder. Sources are picked up by globbing, so a new file in a
# folder needs no CMake edit: *.cpp build the folder's library, *_test.cpp its test binary, and
# what the folder's tests share is tests/support/<the folder>/*_test_support.cpp (with its
# *_test_support.h), outside the production folder, so that only tests can reach it.

# pw_folder_sources(<out-var> [DIR <dir>]): the folder's non-test sources.
function(pw_folder_sources out)
  cmake_parse_arguments(A "" "DIR" "" ${ARGN})
  if(NOT A_DIR)
    set(A_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  file(GLOB srcs CONFIGURE_DEPENDS ${A_DIR}/*.cpp)
  list(FILTER srcs EXCLUDE REGEX "_test\\.cpp$")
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

# An end-to-end case (the book, its X server, xdotool and the looks at the screen) counts as one
# processor for ctest -j: together they use about a third of a core over the case (measured:
# 59 s of processor time for the 100 cases' 169 s, with 15 at once), since they mostly wait
# for what the book shows. Counting more left cores idle and the suite waiting on them.
set(PW_E2E_PROCESSORS 1)
# The cases that pass the parent's corner's door (a three-second hold each time) are the
# suite's longest: they start first. A cost set here is one ctest keeps instead of the times
# it measured in earlier runs, so the other cases go without one and ctest orders them by
# those times, the longest first.
set(PW_DOOR_COST 5)

# Every test runs through pw-test-env, in a world of its own (tests/support/env/private_env.h),
# however a folder registers it: gtest_discover_tests and add_test are wrapped here, so a new
# test binary or command gets it without a line of its own. pw_test_env(<target>) is what the
# wrapped gtest_discover_tests does to the target (its tests and their discovery run through
# pw-test-env); ${PW_TEST_ENV} is the program, for commands that start a test by hand.
set(PW_TEST_ENV $<TARGET_FILE:pw-test-env>)
function(pw_test_env target)
  set_property(TARGET ${target} PROPERTY CROSSCOMPILING_EMULATOR $<TARGET_FILE:pw-test-env>)
  add_dependencies(${target} pw-test-env)
endfunction()
function(gtest_discover_tests target)
  pw_test_env(${target})
  _gtest_discover_tests(${target} ${ARGN})
endfunction()
# add_test(NAME <name> COMMAND <command> ...) with pw-test-env before the command; a command
# that names a target becomes that target's file, as add_test itself would make it.
function(add_test)
  if(NOT ARGV0 STREQUAL "NAME")
    message(FATAL_ERROR "add_test: use the add_test(NAME ... COMMAND ...) form")
  endif()
  # Each argument as it was given: a semicolon inside one (a shell command) stays in it.
  set(args)
  set(next_is_command FALSE)
  math(EXPR last "${ARGC} - 1")
  foreach(i RANGE ${last})
    set(arg "${ARGV${i}}")
    if(next_is_command)
      list(APPEND args $<TARGET_FILE:pw-test-env>)
      if(TARGET ${arg})
        set(arg $<TARGET_FILE:${arg}>)
      endif()
      set(next_is_command FALSE)
    elseif(arg STREQUAL "COMMAND")
      set(next_is_command TRUE)
    endif()
    string(REPLACE ";" "\\;" arg "${arg}")
    list(APPEND args "${arg}")
  endforeach()
  _add_test(${args})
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
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${A_DIR})
  file(GLOB support CONFIGURE_DEPENDS ${A_DIR}/*_test_support.cpp
       ${PROJECT_SOURCE_DIR}/tests/support/${folder}/*_test_support.cpp)
  add_executable(${name} ${tests} ${support})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/platform/include)
  target_link_libraries(${name} PRIVATE ${A_LINKS} pw_private_env GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE
    PW_SOURCE_DIR="${PROJECT_SOURCE_DIR}" PW_BOOK_DIR="${PW_BOOK_DIR}" PW_ART_DIR="${PW_ART_DIR}"
    PW_CORPUS_DIR="${PW_CORPUS_DIR}")
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
endfunction()

# pw_quiet_test(<name> [ERRORS_ONLY] <command> [args...]): a test that passes when the command
# succeeds and prints nothing (with ERRORS_ONLY: nothing on its standard error), for checkers
# that say what is wrong but still succeed on hints and warnings.
function(pw_quiet_test name)
  cmake_parse_arguments(A "ERRORS_ONLY" "" "" ${ARGN})
  set(capture "2>&1")
  if(A_ERRORS_ONLY)
    set(capture "2>&1 >/dev/null")
  endif()
  add_test(NAME ${name}
    COMMAND sh -c "out=$(\"$@\" ${capture}) && [ -z \"$out\" ] || { printf '%s\\n' \"$out\"; exit 1; }"
            sh ${A_UNPARSED_ARGUMENTS})
endfunction()

# pw_gzip(<input> <output>): the rule that compresses a file for installing, at the highest
# level and without a time stamp, as Debian packages want manual pages and changelogs.
function(pw_gzip input output)
  find_program(PW_GZIP gzip REQUIRED)
  get_filename_component(dir ${output} DIRECTORY)
  add_custom_command(OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
    COMMAND ${PW_GZIP} -9n -c ${input} > ${output}
    DEPENDS ${input})
endfunction()
