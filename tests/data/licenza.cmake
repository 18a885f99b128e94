# SPDX-License-Identifier: GPL-3.0-or-later
# Every source file of the tree carries the licence line at its top (after a
# script's #! line): cmake -DSORGENTI=folder -P licenza.cmake
set(riga "SPDX-License-Identifier: GPL-3.0-or-later")
file(GLOB_RECURSE file_sorgenti RELATIVE ${SORGENTI} LIST_DIRECTORIES false
     ${SORGENTI}/*.cpp ${SORGENTI}/*.h ${SORGENTI}/CMakeLists.txt ${SORGENTI}/*.cmake
     ${SORGENTI}/*.sh ${SORGENTI}/*.py ${SORGENTI}/.ci/run)
set(senza "")
set(contati 0)
foreach(f IN LISTS file_sorgenti)
  # build folders inside the tree are not sources
  if(f MATCHES "^(build[^/]*|\\.git)/")
    continue()
  endif()
  math(EXPR contati "${contati} + 1")
  file(STRINGS ${SORGENTI}/${f} prime LIMIT_COUNT 2)
  list(GET prime 0 prima)
  if(prima MATCHES "^#!")
    list(GET prime 1 prima)
  endif()
  if(NOT prima MATCHES "^(//|#) ${riga}$")
    list(APPEND senza ${f})
  endif()
endforeach()
if(contati EQUAL 0)
  message(FATAL_ERROR "no source files under ${SORGENTI}")
endif()
if(senza)
  list(JOIN senza "\n  " elenco)
  message(FATAL_ERROR "without the line \"${riga}\" at the top:\n  ${elenco}")
endif()
message("${contati} source files, each with its licence line")
