# The layer rule of docs/ARCHITECTURE.md against the compiler's view of the real build.
#
#   cmake -DSOURCE_DIR=<repository> -DBINARY_DIR=<build> -DCHECK=Table|WrongInclude -P LayerRule.cmake
#
# Every probe is one translation unit compiled (-fsyntax-only) with the build's own command
# for a source of the layer, taken from compile_commands.json, so it sees exactly what that
# source sees and nothing is rebuilt.
#   Table: what each library's sources, each program and each header check can include is
#          what the table says: "May include" (and the Qt modules and other libraries of its
#          row) for the layer's own sources, "Hands on" for a user of its headers.
#   WrongInclude: includes the table forbids fail to compile, as "No such file or directory";
#          an allowed one compiles.
cmake_minimum_required(VERSION 3.22)

set(probeDir ${BINARY_DIR}/layers/probes)
file(MAKE_DIRECTORY ${probeDir})

# --- The table ---

# The cells of a "May include" or "Hands on" cell, or of the Qt and library columns:
# comma-separated names, "—" for none, a parenthesised remark ignored.
function(cell_names cell known out)
  string(REGEX REPLACE "\\([^)]*\\)" "" cell "${cell}")
  string(REPLACE "`" "" cell "${cell}")
  string(STRIP "${cell}" cell)
  set(names)
  if(NOT cell STREQUAL "—")
    string(REPLACE "," ";" parts "${cell}")
    foreach(part ${parts})
      string(STRIP "${part}" part)
      if(NOT part IN_LIST known)
        message(FATAL_ERROR "docs/ARCHITECTURE.md: unknown name \"${part}\" (known: ${known})")
      endif()
      list(APPEND names ${part})
    endforeach()
  endif()
  set(${out} ${names} PARENT_SCOPE)
endfunction()

# Reads the layer table: layers (folders, lowest first) and for each folder F:
# library_F, mayInclude_F, handsOn_F, qt_F, libraries_F.
macro(read_table)
  file(READ ${SOURCE_DIR}/docs/ARCHITECTURE.md text)
  # A ";" would split a row into list items; no cell read here holds one.
  string(REPLACE ";" "," text "${text}")
  string(REGEX MATCHALL "\n\\| `orvane_[a-z]+` \\|[^\n]*" rows "${text}")
  set(layers)
  foreach(row ${rows})
    string(REPLACE "|" ";" cells "${row}")
    list(LENGTH cells count)
    if(NOT count EQUAL 9)
      message(FATAL_ERROR "docs/ARCHITECTURE.md: a layer row has 7 cells: ${row}")
    endif()
    list(GET cells 2 folder)
    string(REGEX MATCH "`src/([A-Za-z]+)`" folder "${folder}")
    list(APPEND layers ${CMAKE_MATCH_1})
  endforeach()
  set(qtModules Core Gui Widgets PrintSupport Svg)
  set(otherLibraries libxml2 libjpeg-turbo)
  foreach(row ${rows})
    string(REPLACE "|" ";" cells "${row}")
    list(GET cells 1 library)
    list(GET cells 2 folder)
    list(GET cells 4 mayInclude)
    list(GET cells 5 handsOn)
    list(GET cells 6 qt)
    list(GET cells 7 libraries)
    string(REGEX MATCH "`src/([A-Za-z]+)`" folder "${folder}")
    set(f ${CMAKE_MATCH_1})
    string(REGEX MATCH "orvane_[a-z]+" library_${f} "${library}")
    cell_names("${mayInclude}" "${layers}" mayInclude_${f})
    cell_names("${handsOn}" "${layers}" handsOn_${f})
    cell_names("${qt}" "${qtModules}" qt_${f})
    cell_names("${libraries}" "${otherLibraries}" libraries_${f})
  endforeach()
  if(NOT layers)
    message(FATAL_ERROR "docs/ARCHITECTURE.md: no layer table found")
  endif()
endmacro()

# --- The build's compile commands ---

# For each folder F: command_F and directory_F, the command of one of the library's own
# sources; checkCommand_F (directory_F too), the command of one of its header checks;
# programs_F, the entry points (main*.cpp) of F, with program_<file> and programDir_<file>.
macro(read_commands)
  set(json ${BINARY_DIR}/compile_commands.json)
  if(NOT EXISTS ${json})
    message(FATAL_ERROR "${json} is missing: configure with CMAKE_EXPORT_COMPILE_COMMANDS")
  endif()
  file(STRINGS ${json} lines ENCODING UTF-8 REGEX "^  \"(directory|command|file)\": \"")
  foreach(line ${lines})
    string(REGEX MATCH "^  \"([a-z]+)\": \"(.*)\",?$" line "${line}")
    set(key ${CMAKE_MATCH_1})
    set(value "${CMAKE_MATCH_2}")
    # JSON string escapes (the commands hold \" and \\ only).
    string(REPLACE "\\\\" "\n" value "${value}")
    string(REPLACE "\\\"" "\"" value "${value}")
    string(REPLACE "\n" "\\" value "${value}")
    set(${key} "${value}")
    if(key STREQUAL "file")
      file(RELATIVE_PATH inSource ${SOURCE_DIR} ${file})
      file(RELATIVE_PATH inBuild ${BINARY_DIR} ${file})
      foreach(f ${layers})
        if(inSource MATCHES "^src/${f}/main[^/]*\\.cpp$")
          list(APPEND programs_${f} "${file}")
          set("program_${file}" "${command}")
          set("programDir_${file}" "${directory}")
        elseif(inSource MATCHES "^src/${f}/[^/]+\\.cpp$" AND NOT DEFINED command_${f})
          set(command_${f} "${command}")
          set(directory_${f} "${directory}")
        elseif(inBuild MATCHES "^layers/checks/${f}/[^/]+\\.cpp$"
               AND NOT DEFINED checkCommand_${f})
          set(checkCommand_${f} "${command}")
          set(checkDirectory_${f} "${directory}")
        endif()
      endforeach()
    endif()
  endforeach()
  foreach(f ${layers})
    if(NOT DEFINED command_${f} OR NOT DEFINED checkCommand_${f})
      message(FATAL_ERROR "compile_commands.json has no source or header check of src/${f}")
    endif()
  endforeach()
endmacro()

# Compiles source with command (its -o and -c dropped) in directory: result, output.
function(compile_probe command directory source result output)
  separate_arguments(argv UNIX_COMMAND "${command}")
  set(args)
  set(skip FALSE)
  foreach(arg ${argv})
    if(skip)
      set(skip FALSE)
    elseif(arg STREQUAL "-o" OR arg STREQUAL "-c")
      set(skip TRUE)
    else()
      list(APPEND args "${arg}")
    endif()
  endforeach()
  execute_process(COMMAND ${args} -fsyntax-only ${source}
                  WORKING_DIRECTORY ${directory}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  set(${result} ${rc} PARENT_SCOPE)
  set(${output} "${out}${err}" PARENT_SCOPE)
endfunction()

# --- Table: what each context can include ---

# The include that stands for a layer, a Qt module or another library in the probes.
macro(representatives)
  foreach(f ${layers})
    file(GLOB headers RELATIVE ${SOURCE_DIR}/src ${SOURCE_DIR}/src/${f}/*.h)
    list(SORT headers)
    list(GET headers 0 header)
    set(include_${f} "\"${header}\"")
  endforeach()
  set(include_Core <QObject>)
  set(include_Gui <QImage>)
  set(include_Widgets <QWidget>)
  set(include_PrintSupport <QPrinter>)
  set(include_Svg <QSvgRenderer>)
  # libjpeg-turbo's header lives in /usr/include, on every path: only its link is the layer's.
  set(include_libxml2 <libxml/tree.h>)
  # Qt modules a module brings with it.
  set(brings_Gui Core)
  set(brings_Widgets Gui Core)
  set(brings_PrintSupport Widgets Gui Core)
  set(brings_Svg Gui Core)
endmacro()

# Probes what the context (a name for messages, a command and its folder) can include:
# each of names must be visible exactly when it is in expected. Returns the mismatches.
function(probe_context context command directory names expected out)
  string(MAKE_C_IDENTIFIER "${context}" stem)
  set(source ${probeDir}/table_${stem}.cpp)
  set(text "// What ${context} can include.\n")
  foreach(name ${names})
    if(name IN_LIST expected)
      string(APPEND text "#if !__has_include(${include_${name}})\n"
             "#error \"${context} cannot include ${name}, which the table says it may\"\n#endif\n")
    else()
      string(APPEND text "#if __has_include(${include_${name}})\n"
             "#error \"${context} can include ${name}, which the table does not allow\"\n#endif\n")
    endif()
  endforeach()
  file(WRITE ${source} "${text}")
  compile_probe("${command}" "${directory}" ${source} rc output)
  set(found)
  if(NOT rc EQUAL 0)
    string(REGEX MATCHALL "#error \"[^\"]*\"" errors "${output}")
    list(REMOVE_DUPLICATES errors)
    foreach(error ${errors})
      string(REGEX REPLACE "^#error \"(.*)\"$" "\\1" error "${error}")
      list(APPEND found "${error}")
    endforeach()
    if(NOT found)
      list(APPEND found "${context}: the probe did not compile:\n${output}")
    endif()
  endif()
  set(${out} "${found}" PARENT_SCOPE)
endfunction()

macro(check_table)
  representatives()
  set(failures)
  # Every folder of sources is a layer of the table.
  file(GLOB folders LIST_DIRECTORIES true RELATIVE ${SOURCE_DIR}/src ${SOURCE_DIR}/src/*)
  foreach(folder ${folders})
    if(IS_DIRECTORY ${SOURCE_DIR}/src/${folder} AND NOT folder IN_LIST layers)
      list(APPEND failures "src/${folder} is no layer of the table")
    endif()
  endforeach()
  # An include that climbs out of its folder, or names a path from the root, would pass by
  # the include roots.
  file(GLOB_RECURSE sources ${SOURCE_DIR}/src/*.h ${SOURCE_DIR}/src/*.cpp)
  foreach(source ${sources})
    file(STRINGS ${source} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"(/|[^\"]*\\.\\./)")
    foreach(include ${includes})
      file(RELATIVE_PATH name ${SOURCE_DIR} ${source})
      list(APPEND failures "${name}: ${include}: name a header by its folder")
    endforeach()
  endforeach()
  foreach(f ${layers})
    set(lib ${library_${f}})
    # The layer's own sources and entry points: its row.
    set(expected ${f} ${mayInclude_${f}} ${libraries_${f}})
    foreach(module ${qt_${f}})
      list(APPEND expected ${module} ${brings_${module}})
    endforeach()
    set(names ${layers} ${qtModules} libxml2)
    probe_context("${lib} (src/${f})" "${command_${f}}" "${directory_${f}}" "${names}"
                  "${expected}" found)
    list(APPEND failures ${found})
    foreach(program ${programs_${f}})
      file(RELATIVE_PATH name ${SOURCE_DIR} ${program})
      probe_context("${name}" "${program_${program}}" "${programDir_${program}}" "${names}"
                    "${expected}" found)
      list(APPEND failures ${found})
    endforeach()
    # A user of the library's headers: the layer and what it hands on.
    probe_context("a user of ${lib}" "${checkCommand_${f}}" "${checkDirectory_${f}}"
                  "${layers}" "${f};${handsOn_${f}}" found)
    list(APPEND failures ${found})
  endforeach()
  if(failures)
    list(JOIN failures "\n  " text)
    message(FATAL_ERROR "The build and the layer table of docs/ARCHITECTURE.md differ:\n  ${text}")
  endif()
  list(LENGTH layers count)
  message(STATUS "${count} layers: the build gives each what its row says")
endmacro()

# --- WrongInclude: includes the table forbids ---

# Each case: the folder whose context compiles it, the include, and why the table forbids it.
set(wrongIncludes
  "session|\"editor/TStationPage.h\"|the session knows no widget: the pages are the window's"
  "session|<QWidget>|the session is drawn through IStationView, without Qt Widgets"
  "editor|\"io/TAtomicFile.h\"|the pages hold no document and write no file"
  "media|\"session/TStationSession.h\"|tagging code serves the session, not the other way"
  "io|\"sml/TXMLDocument.h\"|the file layer is the lowest"
  "cli|\"app/TfrmOrvane.h\"|orvane-tag shares media with the window, not the window itself")

macro(check_wrong_includes)
  set(failures)
  foreach(case ${wrongIncludes})
    string(REPLACE "|" ";" case "${case}")
    list(GET case 0 f)
    list(GET case 1 include)
    list(GET case 2 why)
    string(MAKE_C_IDENTIFIER "${f}_${include}" stem)
    set(source ${probeDir}/wrong_${stem}.cpp)
    file(WRITE ${source} "// Forbidden: ${why}.\n#include ${include}\n")
    compile_probe("${command_${f}}" "${directory_${f}}" ${source} rc output)
    string(REGEX REPLACE "^[\"<](.*)[\">]$" "\\1" header "${include}")
    if(rc EQUAL 0)
      list(APPEND failures "src/${f} compiles #include ${include} (${why})")
    elseif(NOT output MATCHES "${header}: No such file or directory")
      list(APPEND failures "src/${f} failed on #include ${include} for another reason:\n${output}")
    else()
      message(STATUS "src/${f}: #include ${include} fails (${why})")
    endif()
  endforeach()
  # The same command compiles an include the table allows: the failures above are the rule's.
  set(source ${probeDir}/allowed_editor.cpp)
  file(WRITE ${source} "#include \"sml/KOVA_SML.h\"\n#include <QWidget>\n")
  compile_probe("${command_editor}" "${directory_editor}" ${source} rc output)
  if(NOT rc EQUAL 0)
    list(APPEND failures "src/editor does not compile the allowed sml/KOVA_SML.h:\n${output}")
  endif()
  if(failures)
    list(JOIN failures "\n  " text)
    message(FATAL_ERROR "Includes against the layer table:\n  ${text}")
  endif()
endmacro()

read_table()
read_commands()
if(CHECK STREQUAL "Table")
  check_table()
elseif(CHECK STREQUAL "WrongInclude")
  check_wrong_includes()
else()
  message(FATAL_ERROR "CHECK must be Table or WrongInclude, not \"${CHECK}\"")
endif()
