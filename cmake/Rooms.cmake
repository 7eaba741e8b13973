# The rooms of the core see each other only through folders of the build
# that hold one room each (include/ROOM/ROOM -> the source folder), never
# through the source root: a room's target adds its own folder, and gets the
# folders of the rooms it links to, so `#include "checks/report.h"` in
# analysis/ finds no file.
# SCOPE is PUBLIC for a room of the core, PRIVATE for data/, whose tables
# checks/ alone reads.
function(linkmeter_room target room)
  if(ARGC GREATER 2)
    set(scope ${ARGV2})
  else()
    set(scope PUBLIC)
  endif()
  set(dir ${PROJECT_BINARY_DIR}/rooms/${room})
  file(MAKE_DIRECTORY ${dir})
  # Made anew at every configure: a moved source tree leaves no stale link.
  file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${room} ${dir}/${room} SYMBOLIC)
  target_include_directories(${target} ${scope} ${dir})
endfunction()
