# AddressSanitizer and UndefinedBehaviorSanitizer for everything built, the
# program and its tests alike; any undefined behaviour stops the run.
if(QUENWICK_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined)
endif()
