# Checks that the include lines of the core folders point downwards only:
#   notation/model < notation/score < notation/cursor < notation/document
#   < notation/formatting < the rest of notation/.
# Run as a test: cmake -DSOURCE_DIR=<repo> -P SxLayerCheck.cmake
# Fails naming every offending file and line.
if(NOT SOURCE_DIR)
  message(FATAL_ERROR "SxLayerCheck: SOURCE_DIR is not set")
endif()

set(upper "render|midi|commands|dialogs|shell")
# folder -> the notation/ folders it must not include
set(forbid_notation/model      "score|cursor|document|formatting|${upper}")
set(forbid_notation/score      "cursor|document|formatting|${upper}")
set(forbid_notation/cursor     "document|formatting|${upper}")
set(forbid_notation/document   "formatting|${upper}")
set(forbid_notation/formatting "${upper}")

set(faults 0)
foreach(folder notation/model notation/score notation/cursor notation/document notation/formatting)
  file(GLOB_RECURSE files RELATIVE ${SOURCE_DIR}
    ${SOURCE_DIR}/${folder}/*.h ${SOURCE_DIR}/${folder}/*.cpp)
  if(NOT files)
    message(SEND_ERROR "${folder}: no sources found")
    math(EXPR faults "${faults} + 1")
  endif()
  set(pattern "^[ \t]*#[ \t]*include[ \t]*[\"<]notation/(${forbid_${folder}})/")
  foreach(file IN LISTS files)
    file(STRINGS ${SOURCE_DIR}/${file} bad REGEX "${pattern}")
    if(NOT bad)
      continue()
    endif()
    file(READ ${SOURCE_DIR}/${file} text)
    foreach(line IN LISTS bad)
      # The line number: one more than the line breaks before the line.
      string(FIND "${text}" "${line}" at)
      string(SUBSTRING "${text}" 0 ${at} before)
      string(REGEX MATCHALL "\n" breaks "${before}")
      list(LENGTH breaks number)
      math(EXPR number "${number} + 1")
      message(SEND_ERROR "${file}:${number}: ${folder} must not include a higher layer: ${line}")
      math(EXPR faults "${faults} + 1")
    endforeach()
  endforeach()
endforeach()
if(faults GREATER 0)
  message(FATAL_ERROR "${faults} include line(s) break the layer order")
endif()
message(STATUS "layer order kept")
