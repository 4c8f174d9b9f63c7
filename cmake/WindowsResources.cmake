# Windows resources of a program: its icon, version information and application manifest, made
# from the project's version so that it is written in one place. Built with windres.
#
# QUILLON_WINDOWS_ICON names the program icon as an .ico file (scripts/build-windows.sh draws
# it); without it the programs get their version and manifest only (the test builds).
set(QUILLON_WINDOWS_ICON "" CACHE FILEPATH "The programs' icon (.ico) for Windows builds")
set(QUILLON_COPYRIGHT "Copyright (c) 2026 the Quillon developers")

set(quillon_resources_dir ${CMAKE_CURRENT_LIST_DIR}/../packaging/windows)

# kind: WINDOWED (a window; common controls 6) or CONSOLE.
function(quillon_windows_resources target kind description)
    set(QUILLON_PROGRAM ${target})
    set(QUILLON_DESCRIPTION ${description})
    set(QUILLON_VERSION_QUAD
        "${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH}.0")
    set(QUILLON_VERSION_COMMAS
        "${PROJECT_VERSION_MAJOR},${PROJECT_VERSION_MINOR},${PROJECT_VERSION_PATCH},0")
    if(kind STREQUAL WINDOWED)
        set(QUILLON_MANIFEST_DEPENDENCY [=[  <dependency>
    <dependentAssembly>
      <assemblyIdentity type="win32" name="Microsoft.Windows.Common-Controls" version="6.0.0.0"
                        processorArchitecture="*" publicKeyToken="6595b64144ccf1df" language="*"/>
    </dependentAssembly>
  </dependency>
]=])
    elseif(kind STREQUAL CONSOLE)
        set(QUILLON_MANIFEST_DEPENDENCY "")
    else()
        message(FATAL_ERROR "quillon_windows_resources: kind is WINDOWED or CONSOLE, not ${kind}")
    endif()
    if(QUILLON_WINDOWS_ICON)
        set(QUILLON_ICON_LINE "1 ICON \"${QUILLON_WINDOWS_ICON}\"")
    else()
        set(QUILLON_ICON_LINE "")
    endif()
    set(dir ${CMAKE_CURRENT_BINARY_DIR}/resources/${target})
    set(QUILLON_MANIFEST_FILE ${dir}/${target}.exe.manifest)
    configure_file(${quillon_resources_dir}/program.manifest.in ${QUILLON_MANIFEST_FILE} @ONLY)
    configure_file(${quillon_resources_dir}/program.rc.in ${dir}/${target}.rc @ONLY)
    target_sources(${target} PRIVATE ${dir}/${target}.rc)
    # windres reads the icon and the manifest: a new one rebuilds the resources.
    set_property(SOURCE ${dir}/${target}.rc APPEND PROPERTY OBJECT_DEPENDS
                 ${QUILLON_MANIFEST_FILE} ${QUILLON_WINDOWS_ICON})
endfunction()
