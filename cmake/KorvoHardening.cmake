# The distribution's hardening flags, as Debian builds its own packages (dpkg-buildflags with
# every hardening feature): stack protector, fortified library calls, format checks, and
# relocations made read-only and bound at start. The build type keeps choosing optimisation
# and debug information; the test programs get the same flags, so what is tested is what is
# packaged.
option(KORVO_HARDENING "Compile and link with the distribution's hardening flags" ON)

function(korvo_dpkg_buildflags kind out)
    execute_process(
        COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
                ${KORVO_DPKG_BUILDFLAGS} --get ${kind}
        OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE failed)
    if(failed)
        set(flags "")
    endif()
    separate_arguments(flags UNIX_COMMAND "${flags}")
    list(FILTER flags EXCLUDE REGEX "^-(g|O)|^-ffile-prefix-map=")
    set(${out} ${flags} PARENT_SCOPE)
endfunction()

if(KORVO_HARDENING)
    find_program(KORVO_DPKG_BUILDFLAGS dpkg-buildflags)
    if(KORVO_DPKG_BUILDFLAGS)
        korvo_dpkg_buildflags(CXXFLAGS korvo_cxxflags)
        korvo_dpkg_buildflags(CPPFLAGS korvo_cppflags)
        korvo_dpkg_buildflags(LDFLAGS korvo_ldflags)
        # Fortified calls need an optimised build (glibc warns otherwise) and get in the way
        # of the sanitizers' own checks.
        set(korvo_fortify ${korvo_cppflags})
        list(FILTER korvo_fortify INCLUDE REGEX "^-D_FORTIFY_SOURCE")
        list(FILTER korvo_cppflags EXCLUDE REGEX "^-D_FORTIFY_SOURCE")
        if(NOT KORVO_SANITIZE)
            foreach(flag IN LISTS korvo_fortify)
                add_compile_options("$<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:${flag}>")
            endforeach()
        endif()
        add_compile_options(${korvo_cxxflags} ${korvo_cppflags})
        add_link_options(${korvo_ldflags})
        message(STATUS "Hardening flags: ${korvo_cxxflags} ${korvo_cppflags} ${korvo_fortify} "
                       "${korvo_ldflags}")
    else()
        message(STATUS "dpkg-buildflags not found: built without the distribution's hardening")
    endif()
endif()
