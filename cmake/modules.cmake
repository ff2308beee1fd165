# drv_module(NAME "DIR;DIR..." DEPS...): a static library from every .cpp in the folders.
# A folder with no sources yet gives an interface library, so the tree always configures.
function(drv_module name dirs)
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
    platform_audio platform_ui platform_services game)
