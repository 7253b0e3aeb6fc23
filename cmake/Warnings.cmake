# Every target of ours gets the same warnings. The presets and CI make them errors
# (CMAKE_COMPILE_WARNING_AS_ERROR); a plain configure does not, so a compiler's false report
# cannot stop someone building from source.
add_library(pelko_warnings INTERFACE)
target_compile_options(pelko_warnings INTERFACE
  -Wall -Wextra -Wpedantic $<$<CXX_COMPILER_ID:GNU>:-Wshadow=local> -Wnon-virtual-dtor -Wold-style-cast
  # -Wnull-dereference is left out: at -O2 GCC 12 reports it inside the standard library.
  -Wcast-align -Wunused -Woverloaded-virtual -Wimplicit-fallthrough)

if(PELKO_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

if(PELKO_TSAN)
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()

if(PELKO_FUZZ)
  # No UBSan in the library: clang 14 cannot assemble coroutines built with both coverage
  # and UBSan ("Cannot represent a difference across sections"). The targets keep it.
  add_compile_options(-fsanitize=fuzzer-no-link,address)
  add_link_options(-fsanitize=address,undefined)
endif()
