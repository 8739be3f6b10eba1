# Strict warnings for the project's own targets only; third-party headers come in as system
# includes and are not affected.
function(pyxalis_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow=local -Wconversion
                                             -Wold-style-cast -Werror)
endfunction()
