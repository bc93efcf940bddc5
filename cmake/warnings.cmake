# dorrik_warnings(target): the project's warning set on one target.
function(dorrik_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wshadow -Wconversion
    -Wold-style-cast -Wpedantic -Wnon-virtual-dtor -Woverloaded-virtual)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    # GCC 12 reports impossible overlaps inside std::string concatenation when optimising
    # (a known false positive of its -Wrestrict); it says nothing about our code.
    target_compile_options(${target} PRIVATE -Wno-restrict)
  endif()
  if(DORRIK_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
