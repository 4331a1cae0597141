# Replays an example script with gemeinhort-cli into a fresh directory and checks that it
# ran to its end and left a pact whose status can be shown and whose books are sound.
file(REMOVE_RECURSE "${DIR}")
execute_process(COMMAND "${CLI}" --dir "${DIR}" --heute 01.06.2006 replay "${SKRIPT}"
                RESULT_VARIABLE rc OUTPUT_VARIABLE aus ERROR_VARIABLE fehler)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "replay endete mit ${rc}:\n${fehler}")
endif()
if(NOT aus MATCHES "Autobuchung beendet: 120 Monate abgeschlossen")
  message(FATAL_ERROR "unerwartete Ausgabe:\n${aus}")
endif()
execute_process(COMMAND "${CLI}" --dir "${DIR}" --heute 01.06.2006 status
                RESULT_VARIABLE rc OUTPUT_VARIABLE aus ERROR_VARIABLE fehler)
if(NOT rc EQUAL 0 OR NOT aus MATCHES "Buchungsmonat: +201606")
  message(FATAL_ERROR "status endete mit ${rc}:\n${aus}${fehler}")
endif()
# The books a replay leaves are sound.
execute_process(COMMAND "${CLI}" --dir "${DIR}" pruefen
                RESULT_VARIABLE rc OUTPUT_VARIABLE aus ERROR_VARIABLE fehler)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "pruefen endete mit ${rc}:\n${aus}${fehler}")
endif()
file(REMOVE_RECURSE "${DIR}")
