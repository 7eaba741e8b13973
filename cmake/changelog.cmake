# Turns CHANGELOG.md into what the packages and the metadata carry:
#
#   cmake -DMODE=debian -DPACKAGE=NAME -DMAINTAINER="Name <mail>" -DIN=CHANGELOG.md -DOUT=FILE -P changelog.cmake
#       a Debian changelog of package NAME, one entry per release
#   cmake -DMODE=appstream -DIN=CHANGELOG.md -DTEMPLATE=FILE.in -DOUT=FILE [-DSCREENSHOT_URL=URL] -P changelog.cmake
#       the AppStream metadata: @RELEASES@ in the template becomes the
#       <release> elements, @SCREENSHOT_URL@ the folder of the screenshots
#
# CHANGELOG.md: a heading "## VERSION — YYYY-MM-DD" per release, then items
# that start with "- " and continue on lines indented by two spaces.

cmake_minimum_required(VERSION 3.25)

# Lines as a list; a semicolon of the text would split an item, so it travels
# as a placeholder until the line is written.
file(READ "${IN}" text)
string(REPLACE ";" "<semicolon>" text "${text}")
string(REPLACE "\n" ";" lines "${text}")

set(releases)   # "VERSION|DATE" per release, newest first
foreach(line IN LISTS lines)
  # Neither a Debian changelog nor AppStream marks code: the backticks go.
  string(REPLACE "`" "" line "${line}")
  if(line MATCHES "^## ([0-9][^ ]*) — ([0-9][0-9][0-9][0-9])-([0-9][0-9])-([0-9][0-9])$")
    set(release "${CMAKE_MATCH_1}|${CMAKE_MATCH_2}-${CMAKE_MATCH_3}-${CMAKE_MATCH_4}")
    list(APPEND releases "${release}")
    set(items_${release})
    set(current "${release}")
  elseif(line MATCHES "^## ")
    message(FATAL_ERROR "${IN}: a release heading must read \"## VERSION — YYYY-MM-DD\": ${line}")
  elseif(DEFINED current AND line MATCHES "^- (.*)$")
    list(APPEND items_${current} "${CMAKE_MATCH_1}")
  elseif(DEFINED current AND line MATCHES "^  +(.*)$")
    list(POP_BACK items_${current} item)
    list(APPEND items_${current} "${item}\n${CMAKE_MATCH_1}")
  elseif(DEFINED current AND NOT line STREQUAL "")
    message(FATAL_ERROR "${IN}: an item must start with \"- \": ${line}")
  endif()
endforeach()
if(NOT releases)
  message(FATAL_ERROR "${IN} holds no release")
endif()

# Debian wants the day of the week in its dates (Sakamoto's method).
function(weekday year month day out)
  set(offsets 0 3 2 5 0 3 5 1 4 6 2 4)
  math(EXPR m "${month} - 1")
  list(GET offsets ${m} offset)
  if(month LESS 3)
    math(EXPR year "${year} - 1")
  endif()
  math(EXPR w "(${year} + ${year} / 4 - ${year} / 100 + ${year} / 400 + ${offset} + ${day}) % 7")
  set(names Sun Mon Tue Wed Thu Fri Sat)
  list(GET names ${w} name)
  set(${out} ${name} PARENT_SCOPE)
endfunction()

if(MODE STREQUAL "debian")
  set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
  set(out "")
  foreach(release IN LISTS releases)
    string(REGEX MATCH "^(.*)\\|([0-9]+)-([0-9]+)-([0-9]+)$" _ "${release}")
    set(version "${CMAKE_MATCH_1}")
    set(year "${CMAKE_MATCH_2}")
    math(EXPR month "${CMAKE_MATCH_3}")
    math(EXPR day "${CMAKE_MATCH_4}")
    weekday(${year} ${month} ${day} wday)
    math(EXPR m "${month} - 1")
    list(GET months ${m} month_name)
    string(APPEND out "${PACKAGE} (${version}) unstable; urgency=medium\n\n")
    foreach(item IN LISTS items_${release})
      # The item keeps the line breaks of CHANGELOG.md.
      string(REPLACE "\n" "\n    " item "${item}")
      string(APPEND out "  * ${item}\n")
    endforeach()
    string(APPEND out "\n -- ${MAINTAINER}  ${wday}, ${day} ${month_name} ${year} 00:00:00 +0000\n\n")
  endforeach()
  string(REGEX REPLACE "\n\n$" "\n" out "${out}")
elseif(MODE STREQUAL "appstream")
  set(xml "")
  foreach(release IN LISTS releases)
    string(REGEX MATCH "^(.*)\\|(.*)$" _ "${release}")
    string(APPEND xml "    <release version=\"${CMAKE_MATCH_1}\" date=\"${CMAKE_MATCH_2}\">\n"
                      "      <description>\n        <ul>\n")
    foreach(item IN LISTS items_${release})
      string(REPLACE "\n" " " item "${item}")
      string(REPLACE "&" "&amp;" item "${item}")
      string(REPLACE "<" "&lt;" item "${item}")
      string(REPLACE ">" "&gt;" item "${item}")
      string(REPLACE "&lt;semicolon&gt;" "<semicolon>" item "${item}")
      string(APPEND xml "          <li>${item}</li>\n")
    endforeach()
    string(APPEND xml "        </ul>\n      </description>\n    </release>\n")
  endforeach()
  string(REGEX REPLACE "\n$" "" RELEASES "${xml}")
  file(READ "${TEMPLATE}" out)
  string(REPLACE "@RELEASES@" "${RELEASES}" out "${out}")
  string(REPLACE "@SCREENSHOT_URL@" "${SCREENSHOT_URL}" out "${out}")
else()
  message(FATAL_ERROR "MODE must be debian or appstream")
endif()

string(REPLACE "<semicolon>" ";" out "${out}")
file(WRITE "${OUT}.tmp" "${out}")
file(RENAME "${OUT}.tmp" "${OUT}")
