# Strict warnings for the project's own targets only; third-party headers come in as system
# includes and are not affected.
function(pyxalis_warnings target)
    # -Wshadow=local and -Wno-maybe-uninitialized for GCC only: the libFuzzer build
    # (fuzz/run-fuzz.sh) compiles with clang, which refuses both.
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic
                                             $<$<CXX_COMPILER_ID:GNU>:-Wshadow=local> -Wconversion
                                             -Wold-style-cast -Werror)
    # A batch of a unity build includes its sources as if they were headers, and GCC then
    # blames a test class whose fixture lies in the file's anonymous namespace as it would in a
    # header shared between files.
    target_compile_options(${target} PRIVATE
        $<$<AND:$<CXX_COMPILER_ID:GNU>,$<BOOL:$<TARGET_PROPERTY:UNITY_BUILD>>>:-Wno-subobject-linkage>)
    if(PYXALIS_SANITIZE)
        # The sanitizers' instrumentation makes GCC see uninitialised values in the standard
        # library's own code (std::regex, std::function) where there are none.
        target_compile_options(${target} PRIVATE
                               $<$<CXX_COMPILER_ID:GNU>:-Wno-maybe-uninitialized>)
    endif()
endfunction()
