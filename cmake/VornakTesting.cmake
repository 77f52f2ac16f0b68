# vornak_add_test(NAME name LABEL label SOURCES ... [LIBS ...] [ENV ...] [QT] [PURE])
# Builds one GoogleTest executable and registers it with CTest under the label
# of its folder. QT runs it on the offscreen platform.
#
# PURE marks a test of rules and formats alone: it reaches no board, so it is
# built and run on both boards, and on a cross build under the emulator
# (CMAKE_CROSSCOMPILING_EMULATOR). Every other test drives the board it is
# linked with: on the device board that is the machine's real devices, power
# and clock, so there it is not built by default and never registered.
find_package(GTest REQUIRED)

function(vornak_add_test)
    cmake_parse_arguments(T "QT;PURE" "NAME;LABEL;TIMEOUT" "SOURCES;LIBS;ENV" ${ARGN})
    set(on_board ON)
    if(NOT T_PURE AND NOT VORNAK_BOARD STREQUAL "sim")
        set(on_board OFF)
    endif()
    if(on_board)
        add_executable(${T_NAME} ${T_SOURCES})
    else()
        # Still a target, so that the folder's further settings on it hold.
        add_executable(${T_NAME} EXCLUDE_FROM_ALL ${T_SOURCES})
    endif()
    target_link_libraries(${T_NAME} PRIVATE GTest::gtest GTest::gtest_main ${T_LIBS})
    if(NOT on_board)
        return()
    endif()
    add_test(NAME ${T_NAME} COMMAND ${T_NAME})
    set(env ${T_ENV})
    if(T_QT)
        list(APPEND env QT_QPA_PLATFORM=offscreen)
    endif()
    if(NOT T_TIMEOUT)
        set(T_TIMEOUT 300)
    endif()
    set_tests_properties(${T_NAME} PROPERTIES LABELS ${T_LABEL} TIMEOUT ${T_TIMEOUT}
                                              ENVIRONMENT "${env}")
endfunction()
