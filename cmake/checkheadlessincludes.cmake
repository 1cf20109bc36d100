# Run as a script (cmake -P) at every build: fails when a headless source
# includes a header of Qt's widget or QGL modules. Qt's root include folder
# comes with Qt5::Core, so such an include would otherwise compile in the
# core. The variable LIST names a file that sets HEADLESS_FILES (the files to
# check), REFUSED_HEADERS (bare header names of those modules), REFUSED_MODULES
# and STAMP.
include(${LIST})
set(offenders "")
foreach(file IN LISTS HEADLESS_FILES)
    if(NOT EXISTS ${file})
        continue()
    endif()
    file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"][Qq]")
    foreach(line IN LISTS lines)
        string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[<\"]([^>\"]*)[>\"].*" "\\1" header "${line}")
        string(REGEX REPLACE "/.*" "" module "${header}")
        list(FIND REFUSED_MODULES "${module}" inModule)
        list(FIND REFUSED_HEADERS "${header}" isWidgetHeader)
        if(inModule GREATER -1 OR isWidgetHeader GREATER -1)
            list(APPEND offenders "${file}: #include <${header}>")
        endif()
    endforeach()
endforeach()
if(offenders)
    list(JOIN offenders "\n  " text)
    message(FATAL_ERROR "Headless code includes widget headers (only fabrisca_ui may):\n  ${text}")
endif()
file(TOUCH ${STAMP})
