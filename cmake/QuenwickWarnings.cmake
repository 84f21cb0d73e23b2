# Warnings for the project's own targets; CI turns them into errors with
# CMAKE_COMPILE_WARNING_AS_ERROR.
function(quenwick_set_warnings)
    foreach(target IN LISTS ARGN)
        if(MSVC)
            target_compile_options(${target} PRIVATE /W4)
        else()
            target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic
                # Designated initializers leave members at their defaults on purpose.
                -Wno-missing-field-initializers)
        endif()
    endforeach()
endfunction()

