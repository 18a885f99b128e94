# SPDX-License-Identifier: GPL-3.0-or-later
# Runs a validator on one file: cmake -DPROGRAMMA=name [-DOPZIONI=a;b]
# [-DSTDERR_VUOTO=ON] -DFILE=path -P valida.cmake. Where the validator is not
# installed it says so and the test is reported as skipped.
find_program(validatore NAMES ${PROGRAMMA})
if(NOT validatore)
  message("${PROGRAMMA} is not installed: skipped")
  return()
endif()
execute_process(COMMAND ${validatore} ${OPZIONI} ${FILE}
                RESULT_VARIABLE stato OUTPUT_VARIABLE uscita ERROR_VARIABLE errori)
message("${validatore} ${OPZIONI} ${FILE}: ${stato}\n${uscita}${errori}")
if(NOT stato EQUAL 0)
  message(FATAL_ERROR "${PROGRAMMA} refused ${FILE}")
endif()
if(STDERR_VUOTO AND NOT errori STREQUAL "")
  message(FATAL_ERROR "${PROGRAMMA} warned about ${FILE}")
endif()
