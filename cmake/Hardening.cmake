# The hardening Debian builds its own packages with (as dpkg-buildflags gives it): checked
# string and memory functions, stack protection, and a read-only relocation table resolved at
# start. Not with the sanitizers, whose own checks replace these; the checked functions also
# need the optimiser, so a Debug build goes without them.
if(NOT PYXALIS_SANITIZE)
    add_compile_definitions($<$<NOT:$<CONFIG:Debug>>:_FORTIFY_SOURCE=2>)
    add_compile_options(-fstack-protector-strong)
    add_link_options(LINKER:-z,relro LINKER:-z,now)
endif()
