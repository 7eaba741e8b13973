# Run by the test core.rooms (cmake -P): fails, naming each line, when a file
# of a core room includes a header of a room it may not use. The build
# enforces the same rules through the rooms' include folders
# (cmake/Rooms.cmake); this check also reads headers no unit includes and
# names the rule that was broken.
#
cmake_minimum_required(VERSION 3.25)

# The rooms and what each may use, as ARCHITECTURE.md lists them.
set(allowed_platform platform)
set(allowed_analysis analysis platform)
set(allowed_settings settings platform)
set(allowed_checks checks analysis settings platform data)
set(project_rooms platform analysis settings data checks cli ui forms app tests bench fuzz)

set(broken 0)
foreach(room platform analysis settings checks)
  file(GLOB files ${SOURCE_DIR}/${room}/*.h ${SOURCE_DIR}/${room}/*.cpp)
  foreach(file ${files})
    file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(line ${lines})
      string(REGEX MATCH "\"([a-z_0-9]+)/" match "${line}")
      if(NOT match)
        continue()
      endif()
      set(used ${CMAKE_MATCH_1})
      if(used IN_LIST project_rooms AND NOT used IN_LIST allowed_${room})
        file(RELATIVE_PATH name ${SOURCE_DIR} ${file})
        message("${name}: ${room}/ may not use ${used}/: ${line}")
        math(EXPR broken "${broken} + 1")
      endif()
    endforeach()
  endforeach()
endforeach()
if(broken GREATER 0)
  message(FATAL_ERROR "${broken} include(s) break the rooms of ARCHITECTURE.md")
endif()
