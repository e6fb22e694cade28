# The Windows suite runs under Wine, in one Wine prefix for the whole run (a new prefix costs
# seconds and hundreds of megabytes). A Wine server started on demand keeps the output pipes of
# the first test open and makes ctest wait for it, so the WineStart fixture starts the server
# and its services before every test and WineStop ends them after the last.
set(VESPERTON_WINEPREFIX "${CMAKE_BINARY_DIR}/wineprefix" CACHE PATH "Wine prefix of the test runs")
set(VESPERTON_WINE_ENVIRONMENT
    "WINEPREFIX=${VESPERTON_WINEPREFIX}" "WINEDEBUG=-all" "WINEDLLOVERRIDES=mscoree,mshtml=")
# The emulator of the test program carries the environment, so that the discovery of the tests
# at build time and every test run use the same prefix.
set_target_properties(vesperton_tests PROPERTIES CROSSCOMPILING_EMULATOR
  "/usr/bin/env;${VESPERTON_WINE_ENVIRONMENT};${CMAKE_CROSSCOMPILING_EMULATOR}")

add_test(NAME WineStart COMMAND bash ${CMAKE_SOURCE_DIR}/scripts/wine_server.sh start)
add_test(NAME WineStop COMMAND bash ${CMAKE_SOURCE_DIR}/scripts/wine_server.sh stop)
set_tests_properties(WineStart PROPERTIES FIXTURES_SETUP Wine
                     ENVIRONMENT "${VESPERTON_WINE_ENVIRONMENT}")
set_tests_properties(WineStop PROPERTIES FIXTURES_CLEANUP Wine
                     ENVIRONMENT "${VESPERTON_WINE_ENVIRONMENT}")

gtest_discover_tests(vesperton_tests
  WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
  PROPERTIES FIXTURES_REQUIRED Wine
  DISCOVERY_TIMEOUT 120)

# The built programs as a sysop runs them: under libfaketime, on logs of every kind, output
# redirected; bulletins, transcripts, stop messages and exit statuses.
add_test(NAME WindowsEndToEnd
         COMMAND bash ${CMAKE_SOURCE_DIR}/scripts/windows_end_to_end.sh ${CMAKE_BINARY_DIR}/bin)
set_tests_properties(WindowsEndToEnd PROPERTIES FIXTURES_REQUIRED Wine ENVIRONMENT
                     "${VESPERTON_WINE_ENVIRONMENT};VESPERTON_FAKETIME=${VESPERTON_FAKETIME}")

# Wine gives a program a console only when it runs on a terminal, so the console drawing tests
# skip in the runs above; here they run once more on a pseudo-terminal of 25 x 80, where a
# missing console fails them.
string(JOIN " " wine_environment ${VESPERTON_WINE_ENVIRONMENT})
add_test(NAME WindowsConsoleDrawing
         COMMAND script -qec "stty rows 25 cols 80 && env ${wine_environment} VESPERTON_CONSOLE_REQUIRED=1 ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:vesperton_tests> --gtest_filter=ConsoleDrawingTest.*"
                 /dev/null)
set_tests_properties(WindowsConsoleDrawing PROPERTIES FIXTURES_REQUIRED Wine)
