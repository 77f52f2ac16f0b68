# vornak_add_test(NAME name LABEL label SOURCES ... [LIBS ...] [ENV ...] [QT])
# Builds one GoogleTest executable and registers it with CTest under the label
# of its folder. QT runs it on the offscreen platform.
find_package(GTest REQUIRED)

function(vornak_add_test)
    cmake_parse_arguments(T "QT" "NAME;LABEL;TIMEOUT" "SOURCES;LIBS;ENV" ${ARGN})
    add_executable(${T_NAME} ${T_SOURCES})
    target_link_libraries(${T_NAME} PRIVATE GTest::gtest GTest::gtest_main ${T_LIBS})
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
