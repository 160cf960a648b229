# One library a room: sarvok_room(NAME FOLDERS folder... USES room... [ASSETS]
# [LINKS target...] [WITHOUT file...] [PLUS file...] [PROGRAM name]). FOLDERS
# are the room's folders under src/, USES the rooms whose headers and code it
# may use, ASSETS that it reads the packed assets, LINKS the outside libraries
# it is built on. WITHOUT and PLUS (paths under src/) swap sources, as the
# WebAssembly builds do for what they lack; PROGRAM makes the room a program
# of that name instead of a library. Before
# the room is compiled, each of its files' quoted includes is checked against
# that list (cmake/check_includes.cmake): an include that runs the wrong way
# fails the build.
file(MAKE_DIRECTORY ${PROJECT_BINARY_DIR}/rooms)
function(sarvok_room name)
  cmake_parse_arguments(ROOM "ASSETS" "PROGRAM" "FOLDERS;USES;LINKS;WITHOUT;PLUS" ${ARGN})
  set(sources)
  set(files)
  set(tops)
  foreach(folder ${ROOM_FOLDERS})
    file(GLOB here CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/${folder}/*.cpp)
    file(GLOB headers CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/${folder}/*.h)
    list(APPEND sources ${here})
    list(APPEND files ${here} ${headers})
    string(REGEX REPLACE "/.*" "" top ${folder})
    list(APPEND tops ${top})
  endforeach()
  foreach(file ${ROOM_WITHOUT})
    list(REMOVE_ITEM sources ${PROJECT_SOURCE_DIR}/src/${file})
    list(REMOVE_ITEM files ${PROJECT_SOURCE_DIR}/src/${file})
  endforeach()
  foreach(file ${ROOM_PLUS})
    list(APPEND sources ${PROJECT_SOURCE_DIR}/src/${file})
    list(APPEND files ${PROJECT_SOURCE_DIR}/src/${file})
  endforeach()
  list(REMOVE_DUPLICATES tops)
  # What the room's includes start with, for the rooms that use it.
  set(SARVOK_ROOM_${name}_TOPS ${tops} PARENT_SCOPE)

  set(allowed ${tops})
  set(uses)
  foreach(use ${ROOM_USES})
    list(APPEND allowed ${SARVOK_ROOM_${use}_TOPS})
    list(APPEND uses sarvok_${use})
  endforeach()
  if(ROOM_ASSETS)
    list(APPEND allowed assets)
    if(TARGET sarvok_assets)
      list(APPEND uses sarvok_assets)
    endif()
  endif()

  set(stamp ${PROJECT_BINARY_DIR}/rooms/${name}.checked)
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -DROOM=${name} "-DALLOWED=${allowed}" "-DSOURCES=${files}"
            -DSTAMP=${stamp} -P ${PROJECT_SOURCE_DIR}/cmake/check_includes.cmake
    DEPENDS ${files} ${PROJECT_SOURCE_DIR}/cmake/check_includes.cmake
    COMMENT "Checking what the ${name} room includes"
    VERBATIM)
  add_custom_target(sarvok_${name}_includes DEPENDS ${stamp})

  if(ROOM_PROGRAM)
    add_executable(${ROOM_PROGRAM} ${sources})
    target_link_libraries(${ROOM_PROGRAM} PRIVATE ${uses} ${ROOM_LINKS})
    target_compile_options(${ROOM_PROGRAM} PRIVATE ${SARVOK_WARNINGS})
    add_dependencies(${ROOM_PROGRAM} sarvok_${name}_includes)
    return()
  endif()
  if(sources)
    add_library(sarvok_${name} STATIC ${sources})
    target_include_directories(sarvok_${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(sarvok_${name} PUBLIC ${uses} ${ROOM_LINKS})
    target_compile_options(sarvok_${name} PRIVATE ${SARVOK_WARNINGS})
  else()
    add_library(sarvok_${name} INTERFACE)
    target_include_directories(sarvok_${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(sarvok_${name} INTERFACE ${uses} ${ROOM_LINKS})
  endif()
  add_dependencies(sarvok_${name} sarvok_${name}_includes)
endfunction()
