# SPDX-License-Identifier: GPL-3.0-or-later
# Compiles a file holding only #include "INTESTAZIONE" with the include folders
# CARTELLE (separated by |); TROVATA=si: it must compile, no: the compiler
# must stop because it cannot find that header (any other failure fails too).
# The header must be one of the sources under SORGENTI.
if(NOT EXISTS ${SORGENTI}/${INTESTAZIONE})
  message(FATAL_ERROR "${INTESTAZIONE} is not in the sources: the case tests nothing")
endif()
file(WRITE ${PROVA} "#include \"${INTESTAZIONE}\"\n")
string(REPLACE "|" ";" cartelle "${CARTELLE}")
list(TRANSFORM cartelle PREPEND "-I")
execute_process(COMMAND ${COMPILATORE} -std=c++20 -fPIC -fsyntax-only ${cartelle} ${PROVA}
                RESULT_VARIABLE esito ERROR_VARIABLE errori OUTPUT_VARIABLE errori)
if(TROVATA STREQUAL "si")
  if(NOT esito EQUAL 0)
    message(FATAL_ERROR "${INTESTAZIONE} should compile here, but:\n${errori}")
  endif()
else()
  string(REPLACE "." "\\." nome "${INTESTAZIONE}")
  if(esito EQUAL 0)
    message(FATAL_ERROR "${INTESTAZIONE} compiles here: the include folders let it through")
  elseif(NOT errori MATCHES "${nome}'?: No such file or directory|'${nome}' file not found")
    message(FATAL_ERROR "${INTESTAZIONE}: failed, but not for want of the header:\n${errori}")
  endif()
endif()
