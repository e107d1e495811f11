# The layers of docs/ARCHITECTURE.md, as the compiler sees them.
#
# Sources name a header by its folder ("io/TSourceFile.h"), so whoever has src/ on the
# include path could include any layer. Instead each folder is reachable only through an
# include root of its own in the build tree (layers/DIR holds DIR, a link to src/DIR), and a
# library hands that root on to the targets that link it. A library's sources therefore see
# their own folder, the layers they link and what those layers hand on: a header of any other
# layer is "No such file or directory". tests/layers checks this against the table.

# orvane_library(NAME DIR [PUBLIC LIB...] [PRIVATE LIB...]): a static library from every
# .cpp in DIR except program entry points (main*.cpp), which orvane_program adds.
# PUBLIC: what the library's headers include, handed on to its users with its own folder;
# PRIVATE: what only its .cpp files include.
function(orvane_library name dir)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "" "PUBLIC;PRIVATE")
  if(arg_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "orvane_library(${name}): say PUBLIC or PRIVATE before ${arg_UNPARSED_ARGUMENTS}")
  endif()
  file(GLOB sources CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.h ${dir}/*.qrc)
  list(FILTER sources EXCLUDE REGEX "/main[^/]*\\.cpp$")
  list(FILTER sources INCLUDE REGEX "\\.(cpp|h|qrc)$")
  add_library(${name} STATIC ${sources})

  set(root ${CMAKE_BINARY_DIR}/layers/${dir})
  file(MAKE_DIRECTORY ${root})
  file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR}/${dir} ${root}/${dir} SYMBOLIC)
  target_include_directories(${name} PUBLIC ${root})
  target_link_libraries(${name} PUBLIC ${arg_PUBLIC} PRIVATE ${arg_PRIVATE})
  set_target_properties(${name} PROPERTIES ORVANE_PRIVATE_LINKS "${arg_PRIVATE}")

  if(ORVANE_TESTS)
    orvane_header_checks(${name} ${dir})
  endif()
endfunction()

# orvane_program(NAME LIBRARY SOURCE): an executable whose entry point lives in the library's
# folder; it is compiled as the library's own sources are, private layers included.
function(orvane_program name library source)
  add_executable(${name} ${source})
  get_target_property(private ${library} ORVANE_PRIVATE_LINKS)
  target_link_libraries(${name} PRIVATE ${library} ${private})
endfunction()

# Each header of DIR compiled on its own as a user of the library sees it (NAME_headers, part
# of the test build): it must be complete by itself and include no layer the library does not
# hand on. A header nobody includes yet is checked too.
function(orvane_header_checks name dir)
  file(GLOB headers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.h)
  set(checks)
  foreach(header ${headers})
    get_filename_component(file ${header} NAME)
    get_filename_component(stem ${header} NAME_WE)
    set(check ${CMAKE_BINARY_DIR}/layers/checks/${dir}/${stem}.cpp)
    file(CONFIGURE OUTPUT ${check} CONTENT "#include \"${dir}/${file}\"\n")
    list(APPEND checks ${check})
  endforeach()
  add_library(${name}_headers OBJECT ${checks})
  set_target_properties(${name}_headers PROPERTIES AUTOMOC OFF)
  # A header compiles the same with sanitizers: that build lists the checks (tests/layers
  # reads their commands) without compiling them again.
  if(ORVANE_SANITIZE)
    set_target_properties(${name}_headers PROPERTIES EXCLUDE_FROM_ALL ON)
  endif()
  target_link_libraries(${name}_headers PRIVATE ${name})
endfunction()

# orvane_test(DIR LIB...): one test executable per tests/DIR/*_test.cpp,
# each linking the named libraries and the shared test main.
function(orvane_tests dir)
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*_test.cpp)
  foreach(src ${tests})
    get_filename_component(stem ${src} NAME_WE)
    set(target test_${dir}_${stem})
    string(REPLACE "_test" "" target ${target})
    string(TOLOWER ${target} target)
    add_executable(${target} ${src})
    target_link_libraries(${target} PRIVATE orvane_test_support ${ARGN})
    target_precompile_headers(${target} REUSE_FROM orvane_test_pch)
    gtest_discover_tests(${target}
      WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}
      DISCOVERY_TIMEOUT 60
      # One variable per property: gtest_discover_tests splits a list value into
      # separate arguments. The shared test main sets QT_QPA_PLATFORM itself.
      PROPERTIES ENVIRONMENT "ORVANE_CORPUS=${ORVANE_CORPUS}"
                 ENVIRONMENT_MODIFICATION "LC_ALL=set:C.UTF-8")
  endforeach()
endfunction()
