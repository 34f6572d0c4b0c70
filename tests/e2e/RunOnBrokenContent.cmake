# Runs a command over a broken copy of a content folder and passes only when the command fails cleanly.
#   cmake -DCONTENT=<content> -DWORK=<scratch folder> [-DREMOVE=<file>[,<file>...]] [-DOVERLAY=<folder>]
#         -DCOMMAND=<program>|<arg>|... -P RunOnBrokenContent.cmake
# The copy lies in WORK; files named in REMOVE are deleted from it, then OVERLAY's files are laid over it.
# "{content}" in an argument stands for the copy. The command's output is echoed so that the test's
# PASS_REGULAR_EXPRESSION can check what it said.
foreach(required CONTENT WORK COMMAND)
  if(NOT DEFINED ${required})
    message(FATAL_ERROR "RunOnBrokenContent: ${required} is not set")
  endif()
endforeach()

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
file(COPY "${CONTENT}/" DESTINATION "${WORK}")
if(DEFINED REMOVE)
  string(REPLACE "," ";" removed "${REMOVE}")
  foreach(file IN LISTS removed)
    file(REMOVE "${WORK}/${file}")
  endforeach()
endif()
if(DEFINED OVERLAY)
  # file(COPY) skips a file whose copy has the same timestamp, and a fresh checkout gives the overlay
  # and the file it replaces the same one: copy each file unconditionally.
  file(GLOB_RECURSE overlaid RELATIVE "${OVERLAY}" "${OVERLAY}/*")
  foreach(file IN LISTS overlaid)
    get_filename_component(folder "${WORK}/${file}" DIRECTORY)
    file(MAKE_DIRECTORY "${folder}")
    file(COPY_FILE "${OVERLAY}/${file}" "${WORK}/${file}")
  endforeach()
endif()

string(REPLACE "|" ";" command "${COMMAND}")
string(REPLACE "{content}" "${WORK}" command "${command}")
execute_process(COMMAND ${command} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
message("${out}${err}")
if(NOT status MATCHES "^[0-9]+$")
  message(FATAL_ERROR "the command did not exit on its own: ${status}")
elseif(status EQUAL 0)
  message(FATAL_ERROR "the command reported success on broken content")
endif()
message("exit status ${status}")
