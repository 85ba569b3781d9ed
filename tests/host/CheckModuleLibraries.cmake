# cmake -DMODULE=<the plug-in's module> -P CheckModuleLibraries.cmake
#
# Every host that loads the plug-in maps the libraries its module needs. The codec
# libraries are the decoder program's alone (the plug-in decodes no file itself), so the
# module must not name them. A library it does need is looked for as well, so that a
# reading that finds nothing cannot pass.

execute_process(COMMAND readelf --dynamic "${MODULE}" OUTPUT_VARIABLE dynamic RESULT_VARIABLE failed)

if(failed)
    message(FATAL_ERROR "readelf cannot read ${MODULE}")
endif()

string(REGEX MATCHALL "\\(NEEDED\\)[^\n]*\\[[^]\n]*\\]" needed "${dynamic}")
string(REGEX REPLACE "[^;]*\\[([^]]*)\\]" "\\1" needed "${needed}")
message(STATUS "${MODULE} needs: ${needed}")

if(NOT needed MATCHES "(^|;)libexpat\\.so")
    message(FATAL_ERROR "the module's needed libraries were not read: libexpat, which it parses with, is not among them")
endif()

foreach(library IN LISTS needed)
    if(library MATCHES "^lib(FLAC|vorbis|vorbisfile|vorbisenc|ogg)\\.so")
        message(FATAL_ERROR "the module needs the codec library ${library}")
    endif()
endforeach()
