# qm_module(NAME DIR [MORE_DIRS DIR...] [EXCLUDE SUBDIR...] DEPS ...): a static library of the
# .cpp files in DIR (and MORE_DIRS) and their subfolders, but for the subfolders of DIR named
# after EXCLUDE (modules of their own).
# A module without sources, or one that needs a module that was left out, is not created, so
# the graph can be declared before every folder exists.
function(qm_module name dir)
  cmake_parse_arguments(ARG "" "" "DEPS;EXCLUDE;MORE_DIRS" ${ARGN})
  set(sources "")
  foreach(folder IN ITEMS ${dir} ${ARG_MORE_DIRS})
    file(GLOB_RECURSE found CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/${folder}/*.cpp")
    list(APPEND sources ${found})
  endforeach()
  # main.cpp is the program entry, not part of the library.
  list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
  foreach(subdir IN LISTS ARG_EXCLUDE)
    list(FILTER sources EXCLUDE REGEX "^${CMAKE_SOURCE_DIR}/${dir}/${subdir}/")
  endforeach()
  if(NOT sources)
    return()
  endif()
  foreach(dep IN LISTS ARG_DEPS)
    if(dep MATCHES "^qm_" AND NOT TARGET ${dep})
      message(STATUS "module ${name} waits for ${dep}")
      return()
    endif()
  endforeach()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC "${CMAKE_SOURCE_DIR}/src")
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
endfunction()

# qm_unit_test(MODULE DIR [NAME TARGET] [EXCLUDE SUBDIR...]): tests/<DIR> holds the GoogleTest
# sources of one module (or of one folder of it); they become the program TARGET (default
# test_<module>) and CTest learns each case.
function(qm_unit_test module dir)
  cmake_parse_arguments(ARG "" "NAME" "DEPS;EXCLUDE" ${ARGN})
  if(NOT TARGET ${module})
    return()
  endif()
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp")
  foreach(subdir IN LISTS ARG_EXCLUDE)
    list(FILTER sources EXCLUDE REGEX "^${CMAKE_CURRENT_SOURCE_DIR}/${dir}/${subdir}/")
  endforeach()
  if(NOT sources)
    return()
  endif()
  set(target test_${module})
  if(ARG_NAME)
    set(target ${ARG_NAME})
  endif()
  add_executable(${target} ${sources})
  target_link_libraries(${target} PRIVATE ${module} ${ARG_DEPS} GTest::gtest GTest::gtest_main GTest::gmock)
  if(TARGET qm_test_support)
    target_link_libraries(${target} PRIVATE qm_test_support)
  endif()
  target_compile_definitions(${target} PRIVATE QM_FIXTURES_DIR="${CMAKE_SOURCE_DIR}/tests/fixtures")
  gtest_discover_tests(${target}
    WORKING_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}"
    PROPERTIES ENVIRONMENT "SDL_VIDEODRIVER=offscreen;ALSOFT_DRIVERS=null"
    DISCOVERY_TIMEOUT 60)
endfunction()
