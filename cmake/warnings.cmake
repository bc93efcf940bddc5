# dorrik_warnings(target): the project's warning set on one target.
function(dorrik_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wshadow -Wconversion)
  if(DORRIK_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
