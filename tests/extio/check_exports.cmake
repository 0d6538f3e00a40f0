# Checks the plug-in's dynamic symbols: `nm -D --defined-only` lists exactly the fourteen ExtIO
# names, and no symbol is STB_GNU_UNIQUE (such a symbol makes dlclose keep the library loaded).
set(expected CloseHW GetHWLO GetHWSR GetStatus HideGUI IFLimitsChanged InitHW OpenHW RawDataReady
    SetCallback SetHWLO ShowGUI StartHW StopHW)

get_filename_component(file_name ${PLUGIN} NAME)
if(NOT file_name STREQUAL "ExtIO_Vantix52R.so")
  message(FATAL_ERROR "plug-in file is named ${file_name}")
endif()

execute_process(COMMAND nm -D --defined-only ${PLUGIN} OUTPUT_VARIABLE listing RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "nm failed on ${PLUGIN}")
endif()
string(REPLACE "\n" ";" lines "${listing}")
set(names)
foreach(line IN LISTS lines)
  if(line MATCHES "^[0-9a-fA-F]* *[A-Za-z] ([^ ]+)$")
    list(APPEND names ${CMAKE_MATCH_1})
  endif()
endforeach()
list(SORT names)
list(SORT expected)
if(NOT names STREQUAL expected)
  message(FATAL_ERROR "exports differ:\n  found:    ${names}\n  expected: ${expected}")
endif()

execute_process(COMMAND readelf --dyn-syms -W ${PLUGIN} OUTPUT_VARIABLE symbols RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "readelf failed on ${PLUGIN}")
endif()
if(symbols MATCHES "UNIQUE")
  message(FATAL_ERROR "unique symbols in ${PLUGIN}:\n${symbols}")
endif()
