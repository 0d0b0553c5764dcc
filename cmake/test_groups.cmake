# Every test belongs to one group, its CTest label, so that `ctest -L GROUP`
# runs that group alone. The Google Test programs label their tests where
# they are discovered; the tests that a folder adds itself are grouped here
# by their names. A test whose name fits no group stops the configuration,
# so that no test drops out of every group unnoticed.
function(quillon_group_tests)
  get_directory_property(tests TESTS)
  foreach(test ${tests})
    if(test MATCHES "^layer_")
      set(group layer)
    elseif(test MATCHES "^(lib_data|docs)_")
      set(group data)
    elseif(test MATCHES "^py_.*golden")
      set(group golden)
    elseif(test MATCHES "^py_")
      set(group py)
    elseif(test MATCHES "^fuzz_regressions_")
      set(group fuzz-regression)
    else()
      message(FATAL_ERROR "Test ${test} belongs to no group: name it layer_*, lib_data_*, docs_*, "
                          "py_* (py_*golden*), or fuzz_regressions_* (see cmake/test_groups.cmake)")
    endif()
    set_tests_properties(${test} PROPERTIES LABELS ${group})
  endforeach()
endfunction()
