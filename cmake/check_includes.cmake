# Run by sarvok_room (cmake -P): fails when a source of the room includes a
# header of a folder the room may not use.
#   ROOM     the room's name
#   ALLOWED  the folders (first part of an include path) it may include
#   SOURCES  its files
#   STAMP    touched when all is well
set(faults "")
foreach(source ${SOURCES})
  file(STRINGS ${source} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(line ${includes})
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"/]*)/?.*$" "\\1" folder "${line}")
    list(FIND ALLOWED "${folder}" found)
    if(found EQUAL -1)
      string(STRIP "${line}" line)
      string(APPEND faults "\n  ${source}: ${line}")
    endif()
  endforeach()
endforeach()
if(faults)
  string(REPLACE ";" ", " allowed "${ALLOWED}")
  message(FATAL_ERROR "The ${ROOM} room includes what it may not use (it may use ${allowed}; "
                      "its uses are stated in sarvok_room(${ROOM} ...)):${faults}")
endif()
file(TOUCH ${STAMP})
