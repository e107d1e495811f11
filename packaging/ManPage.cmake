# Writes a gzipped manual page for a program from its own --help and --version, so the
# page always says what the program says. Run with cmake -P:
#   -DHELP2MAN=… -DPROGRAM=… -DNAME="one line" -DSEEALSO=other -DOUTPUT=….1.gz
#   [-DCOMMANDS=a,b] [-DEXAMPLES=file]
# With COMMANDS, "PROGRAM COMMAND --help" of each goes into a COMMANDS section; EXAMPLES
# names a file of roff text for the EXAMPLES section (a program whose --help has an
# "Examples:" paragraph gets the section from there).
set(include ${OUTPUT}.include)
file(WRITE ${include} "[SEE ALSO]\n.BR ${SEEALSO} (1)\n")
if(COMMANDS)
  string(REPLACE "," ";" COMMANDS "${COMMANDS}")
  file(APPEND ${include} "[COMMANDS]\n")
  foreach(command ${COMMANDS})
    execute_process(COMMAND ${PROGRAM} ${command} --help OUTPUT_VARIABLE text
                    RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
      message(FATAL_ERROR "${PROGRAM} ${command} --help failed")
    endif()
    # Shown as it is printed: backslashes and leading dots made literal for roff.
    string(REPLACE "\\" "\\e" text "${text}")
    string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" text "${text}")
    file(APPEND ${include} ".SS ${command}\n.nf\n${text}.fi\n")
  endforeach()
endif()
if(EXAMPLES)
  file(READ ${EXAMPLES} examples)
  file(APPEND ${include} "[EXAMPLES]\n${examples}")
endif()
execute_process(
  COMMAND ${HELP2MAN} --no-info --no-discard-stderr --section=1 --name=${NAME}
          --include=${include} --output=${OUTPUT}.page ${PROGRAM}
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "help2man failed for ${PROGRAM}")
endif()
# Compressed as Debian wants it: best compression, no name or time stamp inside.
execute_process(COMMAND gzip -9n -c ${OUTPUT}.page OUTPUT_FILE ${OUTPUT} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "gzip failed for ${OUTPUT}")
endif()
