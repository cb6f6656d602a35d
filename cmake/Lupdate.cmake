# Runs lupdate over the C++ files directly inside the given folders (not their
# subfolders, so editor/ and editor/core can feed different catalogues).
#   cmake -DLUPDATE=<tool> -DTS=<file.ts> -DSOURCE_ROOT=<dir> -DSOURCE_DIRS=<a|b|..>
#         -DMODE=update|check [-DWORK_DIR=<dir>] -P Lupdate.cmake
# update: rewrites TS in place (vanished entries dropped, no line numbers).
# check:  updates a copy in WORK_DIR and fails when an entry is unfinished
#         (a text without its translation), vanished or empty.
cmake_minimum_required(VERSION 3.25)

foreach(required LUPDATE TS SOURCE_ROOT SOURCE_DIRS MODE)
  if(NOT DEFINED ${required})
    message(FATAL_ERROR "Lupdate.cmake: ${required} is not set")
  endif()
endforeach()

string(REPLACE "|" ";" dirs "${SOURCE_DIRS}")
set(sources "")
foreach(dir IN LISTS dirs)
  file(GLOB found LIST_DIRECTORIES false "${SOURCE_ROOT}/${dir}/*.cpp" "${SOURCE_ROOT}/${dir}/*.h")
  list(APPEND sources ${found})
endforeach()
list(SORT sources)

get_filename_component(ts_name "${TS}" NAME_WE)
if(MODE STREQUAL "update")
  set(target_ts "${TS}")
  set(list_dir "${CMAKE_CURRENT_BINARY_DIR}")
  set(obsolete_option -no-obsolete)
elseif(MODE STREQUAL "check")
  if(NOT DEFINED WORK_DIR)
    message(FATAL_ERROR "Lupdate.cmake: check needs WORK_DIR")
  endif()
  file(MAKE_DIRECTORY "${WORK_DIR}")
  set(target_ts "${WORK_DIR}/${ts_name}.ts")
  set(list_dir "${WORK_DIR}")
  file(COPY_FILE "${TS}" "${target_ts}")
  # Kept, so that a text that went away shows as vanished.
  set(obsolete_option "")
else()
  message(FATAL_ERROR "Lupdate.cmake: MODE must be update or check, not '${MODE}'")
endif()

# The layers without Qt spell translate and its marker their own way
# (platform/text/Translate.h).
set(alias_option -tr-function-alias translate+=Translate,QT_TRANSLATE_NOOP+=PIX_TRANSLATE_NOOP)

set(list_file "${list_dir}/${ts_name}.sources")
string(REPLACE ";" "\n" list_text "${sources}")
file(WRITE "${list_file}" "${list_text}\n")

execute_process(
  COMMAND "${LUPDATE}" -silent -locations none ${obsolete_option} -source-language de_DE
          ${alias_option}
          "-I${SOURCE_ROOT}" "@${list_file}" -ts "${target_ts}"
  RESULT_VARIABLE result
  OUTPUT_VARIABLE output
  ERROR_VARIABLE output)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "lupdate failed for ${TS} (${result}):\n${output}")
endif()
if(MODE STREQUAL "update")
  return()
endif()

# One <message> at a time: its context, its source text and its translation.
file(STRINGS "${target_ts}" lines ENCODING UTF-8)
set(context "")
set(source "")
set(faults "")
foreach(line IN LISTS lines)
  if(line MATCHES "<name>(.*)</name>")
    set(context "${CMAKE_MATCH_1}")
  elseif(line MATCHES "<source>(.*)</source>")
    set(source "${CMAKE_MATCH_1}")
  elseif(line MATCHES "<source>(.*)")
    set(source "${CMAKE_MATCH_1}...")
  elseif(line MATCHES "<translation type=\"(unfinished|vanished|obsolete)\"")
    list(APPEND faults "${CMAKE_MATCH_1}: ${context}: \"${source}\"")
  elseif(line MATCHES "<translation></translation>|<translation/>")
    list(APPEND faults "empty: ${context}: \"${source}\"")
  endif()
endforeach()
list(LENGTH faults fault_count)
if(fault_count GREATER 0)
  list(JOIN faults "\n  " fault_text)
  message(FATAL_ERROR
    "${TS}: ${fault_count} entries are not finished (run the target update_translations, "
    "then translate them):\n  ${fault_text}")
endif()
message(STATUS "${TS}: every entry translated")
