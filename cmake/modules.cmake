# drv_module(NAME "DIR;DIR..." DEPS...): a static library from every .cpp in the folders.
# A folder with no sources yet gives an interface library, so the tree always configures.
# The DEPS that are modules are also what the module's sources may include
# (see drv_layering_tests): this list is the one table of allowed dependencies.
function(drv_module name dirs)
  set_property(GLOBAL APPEND PROPERTY DRV_MODULES ${name})
  set_property(GLOBAL PROPERTY DRV_DIRS_${name} ${dirs})
  set_property(GLOBAL PROPERTY DRV_DEPS_${name} ${ARGN})
  set(srcs)
  foreach(d IN LISTS dirs)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${d}/*.cpp)
    list(APPEND srcs ${found})
  endforeach()
  # Every header that declares a component is included once in a generated
  # source, so header-only components register by name too.
  set(includes "")
  foreach(d IN LISTS dirs)
    file(GLOB_RECURSE headers CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${d}/*.h)
    foreach(h IN LISTS headers)
      file(STRINGS ${h} declares REGEX "^[ \t]*DM_COMPONENT\\(")
      if(declares)
        file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR}/src ${h})
        string(APPEND includes "#include \"${rel}\"\n")
      endif()
    endforeach()
  endforeach()
  if(includes)
    set(index ${CMAKE_BINARY_DIR}/generated/${name}_components.cpp)
    set(text "// Generated: every component header of ${name}, so each class registers.\n${includes}")
    if(EXISTS ${index})
      file(READ ${index} old)
    endif()
    if(NOT old STREQUAL text)
      file(WRITE ${index} "${text}")
    endif()
    list(APPEND srcs ${index})
  endif()
  if(srcs)
    add_library(${name} STATIC ${srcs})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC ${ARGN})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(${name} INTERFACE ${ARGN})
  endif()
endfunction()

# drv_tests(NAME "DIR;DIR..." DEPS...): one GoogleTest binary test_NAME per module.
function(drv_tests name dirs)
  set(srcs)
  foreach(d IN LISTS dirs)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${d}/*.cpp)
    list(APPEND srcs ${found})
  endforeach()
  if(NOT srcs)
    return()
  endif()
  add_executable(test_${name} ${srcs})
  target_include_directories(test_${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(test_${name} PRIVATE ${ARGN} GTest::gtest GTest::gmock GTest::gtest_main)
  # Game tests build scenes from data: they get every component class.
  set(whole ${ARGN})
  if("game" IN_LIST whole)
    set(whole ${DRV_COMPONENT_LIBS})
  endif()
  drv_link_whole(test_${name} ${whole})
  target_compile_definitions(test_${name} PRIVATE
    DROVENMARK_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    DROVENMARK_BINARY_DIR="${CMAKE_BINARY_DIR}")
  gtest_discover_tests(test_${name}
    WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
    DISCOVERY_TIMEOUT 60
    PROPERTIES TIMEOUT 120)
endfunction()

# drv_link_whole(TARGET LIBS...): links every object of these libraries into
# TARGET. Component classes register themselves by name from static
# initializers, and scene files create them by that name alone, so no object
# may be left out just because no code refers to it.
function(drv_link_whole target)
  set(files)
  foreach(lib IN LISTS ARGN)
    if(TARGET ${lib})
      get_target_property(type ${lib} TYPE)
      if(type STREQUAL "STATIC_LIBRARY")
        list(APPEND files "$<TARGET_FILE:${lib}>")
        add_dependencies(${target} ${lib})
      endif()
    endif()
  endforeach()
  if(files)
    list(JOIN files " " joined)
    target_link_options(${target} PRIVATE "SHELL:-Wl,--whole-archive ${joined} -Wl,--no-whole-archive")
  endif()
endfunction()

# Every library that holds components, in dependency order.
set(DRV_COMPONENT_LIBS platform_core platform_input platform_render platform_physics platform_navigation
    platform_audio platform_ui platform_services platform_ui_text game)

# drv_layering_tests(): a test that reads every `#include "..."` of every
# module's sources and fails, naming the file, the line and the include, when
# a module includes a folder of a module it does not depend on (directly or
# through its dependencies): the engine including game code, or a lower
# engine layer a higher one. Call it after the last drv_module. A second test
# runs the check on a small tree with both faults, so a check that has
# stopped finding anything fails too.
function(drv_layering_tests)
  get_property(modules GLOBAL PROPERTY DRV_MODULES)
  set(table "set(MODULES ${modules})\n")
  foreach(m IN LISTS modules)
    get_property(dirs GLOBAL PROPERTY DRV_DIRS_${m})
    get_property(deps GLOBAL PROPERTY DRV_DEPS_${m})
    string(APPEND table "set(DIRS_${m} ${dirs})\nset(DEPS_${m} ${deps})\n")
  endforeach()
  file(WRITE ${CMAKE_BINARY_DIR}/module_layers.cmake "${table}")
  set(check ${CMAKE_SOURCE_DIR}/cmake/check_layers.cmake)
  add_test(NAME Layering.IncludesFollowTheModuleDependencies
    COMMAND ${CMAKE_COMMAND} -DTABLE=${CMAKE_BINARY_DIR}/module_layers.cmake -DROOT=${CMAKE_SOURCE_DIR} -P ${check})
  add_test(NAME Layering.TheCheckFindsBothKindsOfFault
    COMMAND ${CMAKE_COMMAND} -DTABLE=${CMAKE_BINARY_DIR}/module_layers.cmake
            -DROOT=${CMAKE_SOURCE_DIR}/tests/data/layering -P ${check})
  # The fixture tree holds those two faults and nothing else wrong.
  set_tests_properties(Layering.TheCheckFindsBothKindsOfFault PROPERTIES PASS_REGULAR_EXPRESSION
    "layering: 2 .*src/platform/core/reads_game.h:3: #include \"level/game.h\": engine code must not include game code.*src/platform/input/reads_ui.h:4: #include \"platform/ui/widget.h\": platform_input does not depend on platform_ui")
endfunction()
