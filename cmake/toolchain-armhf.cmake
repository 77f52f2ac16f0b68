# The device's processor: 32-bit ARM, hard-float (Debian's armhf), built with
# Debian's cross compiler against an armhf root file system (the sysroot).
#
#   cmake --preset device -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-armhf.cmake \
#         -DVORNAK_ARMHF_SYSROOT=/path/to/sysroot
#
# scripts/cross makes the sysroot and calls this. The sysroot's own Qt gives
# the libraries; moc, uic and rcc come from the build machine's Qt of the
# same version (QT_HOST_PATH). Tests run under qemu-user with the sysroot as
# the dynamic loader's root.

set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR arm)
set(CMAKE_LIBRARY_ARCHITECTURE arm-linux-gnueabihf)

set(VORNAK_ARMHF_TRIPLET arm-linux-gnueabihf)
set(CMAKE_C_COMPILER ${VORNAK_ARMHF_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${VORNAK_ARMHF_TRIPLET}-g++)

# GCC notes on every std::vector of a record that ARM's parameter passing of
# such types changed in GCC 7.1; everything here is built by one compiler, so
# the note says nothing and only buries real warnings.
set(CMAKE_CXX_FLAGS_INIT "-Wno-psabi")

# The sysroot is given once, on the first configure; the checks CMake compiles
# on its own (try_compile) see it too.
if(NOT VORNAK_ARMHF_SYSROOT AND DEFINED ENV{VORNAK_ARMHF_SYSROOT})
    set(VORNAK_ARMHF_SYSROOT "$ENV{VORNAK_ARMHF_SYSROOT}")
endif()
if(NOT VORNAK_ARMHF_SYSROOT OR NOT EXISTS "${VORNAK_ARMHF_SYSROOT}/usr/include")
    message(FATAL_ERROR "VORNAK_ARMHF_SYSROOT must name an armhf root file system with "
                        "its -dev packages (scripts/cross makes one); got '${VORNAK_ARMHF_SYSROOT}'")
endif()
set(VORNAK_ARMHF_SYSROOT "${VORNAK_ARMHF_SYSROOT}" CACHE PATH "armhf root file system")
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES VORNAK_ARMHF_SYSROOT)

set(CMAKE_SYSROOT "${VORNAK_ARMHF_SYSROOT}")
set(CMAKE_FIND_ROOT_PATH "${VORNAK_ARMHF_SYSROOT}")

# Programs run while building come from the build machine; libraries, headers
# and CMake packages only from the sysroot.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The libraries a linked library needs in turn (Qt's ICU, libavformat's
# codecs) are looked up in the sysroot's multiarch folders.
set(vornak_armhf_libdirs
    "${VORNAK_ARMHF_SYSROOT}/usr/lib/${VORNAK_ARMHF_TRIPLET}"
    "${VORNAK_ARMHF_SYSROOT}/lib/${VORNAK_ARMHF_TRIPLET}")
set(vornak_armhf_link "")
foreach(dir IN LISTS vornak_armhf_libdirs)
    string(APPEND vornak_armhf_link " -Wl,-rpath-link,${dir}")
endforeach()
set(CMAKE_EXE_LINKER_FLAGS_INIT "${vornak_armhf_link}")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "${vornak_armhf_link}")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "${vornak_armhf_link}")

# pkg-config of the build machine, reading only the sysroot's .pc files.
set(ENV{PKG_CONFIG_SYSROOT_DIR} "${VORNAK_ARMHF_SYSROOT}")
set(ENV{PKG_CONFIG_LIBDIR}
    "${VORNAK_ARMHF_SYSROOT}/usr/lib/${VORNAK_ARMHF_TRIPLET}/pkgconfig:${VORNAK_ARMHF_SYSROOT}/usr/share/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")

# Qt's code generators of the build machine (Debian's qt6-base-dev-tools).
set(QT_HOST_PATH "/usr" CACHE PATH "Prefix of the build machine's Qt 6")
set(QT_HOST_PATH_CMAKE_DIR "/usr/lib/${CMAKE_HOST_SYSTEM_PROCESSOR}-linux-gnu/cmake"
    CACHE PATH "CMake packages of the build machine's Qt 6")

# Test programs run under user-mode emulation, loading the sysroot's
# libraries.
find_program(VORNAK_QEMU_ARM qemu-arm-static qemu-arm)
if(VORNAK_QEMU_ARM)
    set(CMAKE_CROSSCOMPILING_EMULATOR "${VORNAK_QEMU_ARM};-L;${VORNAK_ARMHF_SYSROOT}")
endif()
