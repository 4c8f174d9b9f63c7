# cmake -DSOURCE_DIR=<tree> -DCOMPILE_COMMANDS=<build>/compile_commands.json -P ProgramsWithoutQt.cmake
#
# The programs speak to the platform layer only. Fails when a source file of the loader, of
# digitsplit or of quillon-agent (which has no Qt at all), or a header that the layer shows
# them, includes a Qt header, or when the build compiles a source file of the programs with
# Qt's headers within reach.

set(failures "")

file(GLOB shown_to_programs
    ${SOURCE_DIR}/loader/*.h ${SOURCE_DIR}/loader/*.cpp
    ${SOURCE_DIR}/digitsplit/*.h ${SOURCE_DIR}/digitsplit/*.cpp
    ${SOURCE_DIR}/agent/*.h ${SOURCE_DIR}/agent/*.cpp
    ${SOURCE_DIR}/vcl/*.h)
foreach(file IN LISTS shown_to_programs)
    file(STRINGS ${file} qt_includes REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]Q")
    foreach(line IN LISTS qt_includes)
        list(APPEND failures "${file}: ${line}")
    endforeach()
endforeach()

# Every file the build compiles for the programs, with its compiler's command line.
file(READ ${COMPILE_COMMANDS} commands)
string(JSON count LENGTH "${commands}")
math(EXPR last "${count} - 1")
set(compiled 0)
foreach(i RANGE ${last})
    string(JSON file GET "${commands}" ${i} file)
    foreach(folder loader digitsplit agent)
        string(FIND "${file}" "${SOURCE_DIR}/${folder}/" at)
        if(at EQUAL 0)
            math(EXPR compiled "${compiled} + 1")
            string(JSON command ERROR_VARIABLE no_command GET "${commands}" ${i} command)
            if(no_command)
                string(JSON command GET "${commands}" ${i} arguments)
            endif()
            if(command MATCHES "[Qq][Tt]6|-DQT_")
                list(APPEND failures "${file} is compiled with Qt within reach: ${command}")
            endif()
        endif()
    endforeach()
endforeach()
if(compiled EQUAL 0)
    list(APPEND failures "no source file of the programs in ${COMPILE_COMMANDS}")
endif()

if(failures)
    list(JOIN failures "\n" message)
    message(FATAL_ERROR "The programs reach past the platform layer to Qt:\n${message}")
endif()
message(STATUS "${compiled} source files of the programs compile without Qt")
