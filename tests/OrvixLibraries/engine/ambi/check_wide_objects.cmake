# The objects that are compiled for AVX or FMA must offer no code but their entry points. The linker may hand their
# copy of a shared inline function to any caller, and a static initialiser runs at load: either would fault on an
# SSE2-only processor, and on no machine that runs the other tests.

if(NOT OBJECTS)
    message(FATAL_ERROR "No objects to check")
endif()

foreach(object IN LISTS OBJECTS)
    execute_process(COMMAND ${NM} --defined-only ${object} OUTPUT_VARIABLE symbols COMMAND_ERROR_IS_FATAL ANY)
    string(REGEX MATCHALL " ([TW] |t _GLOBAL__sub_I)[^\n]*" shared "${symbols}")
    list(FILTER shared EXCLUDE REGEX "ambiFft(Forward|Inverse)Avx")
    if(shared)
        message(SEND_ERROR "${object} shares:${shared}")
    endif()
endforeach()
