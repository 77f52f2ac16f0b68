# VORNAK_BUILD_UNIX_SECONDS: the date of the source being built, as Unix
# seconds, for the one file that needs it (the time client refuses a time
# before it). It comes from the source, never from the moment of building,
# so that a rebuild at the same commit gives the same binary:
#   1. SOURCE_DATE_EPOCH from the environment, when it is set (the
#      reproducible-builds convention that packagers set);
#   2. else the date of the last commit, when the tree is a git checkout;
#   3. else 2026-12-30 00:00:00 UTC, a date before which this code did not
#      exist, so that no build of it is older.
# A new commit changes the date: git's log of HEAD is a configure dependency.
set(VORNAK_BUILD_DATE_FALLBACK 1798588800)

if(DEFINED ENV{SOURCE_DATE_EPOCH} AND "$ENV{SOURCE_DATE_EPOCH}" MATCHES "^[0-9]+$")
    set(VORNAK_BUILD_UNIX_SECONDS "$ENV{SOURCE_DATE_EPOCH}")
    set(date_source "SOURCE_DATE_EPOCH")
else()
    find_package(Git QUIET)
    set(commit_seconds "")
    if(GIT_FOUND)
        execute_process(COMMAND ${GIT_EXECUTABLE} log -1 --format=%ct
                        WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                        OUTPUT_VARIABLE commit_seconds OUTPUT_STRIP_TRAILING_WHITESPACE
                        RESULT_VARIABLE git_result ERROR_QUIET)
        execute_process(COMMAND ${GIT_EXECUTABLE} rev-parse --absolute-git-dir
                        WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                        OUTPUT_VARIABLE git_dir OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
        if(NOT git_result EQUAL 0)
            set(commit_seconds "")
        endif()
    endif()
    if(commit_seconds MATCHES "^[0-9]+$")
        set(VORNAK_BUILD_UNIX_SECONDS ${commit_seconds})
        set(date_source "the last commit")
        if(git_dir AND EXISTS "${git_dir}/logs/HEAD")
            set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${git_dir}/logs/HEAD")
        endif()
    else()
        set(VORNAK_BUILD_UNIX_SECONDS ${VORNAK_BUILD_DATE_FALLBACK})
        set(date_source "the fixed fallback")
    endif()
endif()
message(STATUS "Build date ${VORNAK_BUILD_UNIX_SECONDS} (from ${date_source})")
