include(GoogleTest)

# Debian packages GoogleTest as sources besides the native library; a Windows build compiles
# those sources with its own compiler, because a Linux libgtest cannot link into a .exe.
if(CMAKE_CROSSCOMPILING OR WIN32)
  set(MIRROR_GRAY_GTEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest sources for cross builds")
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  # The tests start no threads, and a WebAssembly module with threads needs a browser that
  # isolates the page for shared memory.
  if(EMSCRIPTEN)
    set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
  endif()
  add_subdirectory(${MIRROR_GRAY_GTEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL
                   SYSTEM)
  # Its code is not ours to keep warning-free under our flags.
  set_target_properties(gtest gtest_main PROPERTIES COMPILE_WARNING_AS_ERROR OFF)
  # The Windows compiler's libstdc++ has no std::condition_variable for GoogleTest's Notification.
  if(WIN32)
    set(notification ${PROJECT_SOURCE_DIR}/cmake/googletest-win32/Notification)
    target_sources(gtest PRIVATE ${notification}.cpp)
    target_compile_options(gtest PUBLIC "SHELL:-include ${notification}.h")
  endif()
  foreach(library gtest gtest_main)
    if(NOT TARGET GTest::${library})
      add_library(GTest::${library} ALIAS ${library})
    endif()
  endforeach()
else()
  find_package(GTest REQUIRED)
endif()

# One GoogleTest executable. Natively every case becomes its own CTest test; under an emulator
# the binary runs once and must print GoogleTest's own verdict, since a silent exit proves nothing.
function(mirror_gray_add_gtest target)
  add_executable(${target} ${ARGN})
  target_link_libraries(${target} PRIVATE GTest::gtest GTest::gtest_main)
  # Under node the module is read from disk at once: node's own fetch takes no file paths.
  if(EMSCRIPTEN)
    target_link_options(${target} PRIVATE -sENVIRONMENT=node -sWASM_ASYNC_COMPILATION=0)
  endif()
  if(CMAKE_CROSSCOMPILING)
    add_test(NAME ${target} COMMAND ${target})
    set_tests_properties(${target} PROPERTIES PASS_REGULAR_EXPRESSION "\\[  PASSED  \\]"
                         FAIL_REGULAR_EXPRESSION "\\[  FAILED  \\]")
  else()
    gtest_discover_tests(${target} DISCOVERY_TIMEOUT 30)
  endif()
endfunction()

# The tests' Python tools read and write pictures through Pillow, which Debian packages for its
# own Python (python3-pil); a python3 ahead of it on the PATH, such as pyenv's or a virtualenv's,
# may lack it. The first that has it is taken, once, for every test.
if(NOT DEFINED CACHE{Python3_EXECUTABLE})
  find_program(mirror_gray_python_on_path python3 NO_CMAKE_FIND_ROOT_PATH)
  foreach(candidate IN ITEMS ${mirror_gray_python_on_path} /usr/bin/python3)
    execute_process(COMMAND ${candidate} -c "import PIL" RESULT_VARIABLE no_pillow OUTPUT_QUIET
                    ERROR_QUIET)
    if(NOT no_pillow)
      set(Python3_EXECUTABLE ${candidate} CACHE FILEPATH "A Python 3 with Pillow, for the tests")
      break()
    endif()
  endforeach()
endif()
