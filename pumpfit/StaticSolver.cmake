# Ceres' back-ends linked into the programs. Debian's Ceres is a static library, but it brings
# fifteen shared ones (glog and gflags, SuiteSparse's CHOLMOD and its orderings, CXSparse,
# LAPACK and BLAS with the Fortran run-time), and loading them takes a few milliseconds of every
# start, more than a small fit. The fit calls none of their code (dense QR on Eigen, its own
# covariance), but Ceres refers to it, so it must be linked: from the static archives of the
# same packages, which hold the same code (the BLAS and LAPACK archives are the alternatives
# the shared ones are, ATLAS's here). Where an archive is missing the shared library stays;
# METIS has no archive, and libunwind's and OpenMP's are not for position-independent
# programs.
#   pumpfit_link_ceres_statically()  rewrites Ceres::ceres's link interface; call it after
#                                    find_package(Ceres).

# The archive beside a shared library, or the library itself when there is none.
function(pumpfit_archive_of library out)
  string(REGEX REPLACE "\\.so(\\.[0-9.]+)?$" ".a" archive "${library}")
  if(archive MATCHES "\\.a$" AND EXISTS "${archive}")
    set(${out} "${archive}" PARENT_SCOPE)
  else()
    set(${out} "${library}" PARENT_SCOPE)
  endif()
endfunction()

# The file an imported target links: its location for the configuration Ceres was built in.
function(pumpfit_imported_file target out)
  set(file "")
  foreach(property IMPORTED_LOCATION IMPORTED_LOCATION_NONE IMPORTED_LOCATION_RELEASE
                   IMPORTED_LOCATION_RELWITHDEBINFO)
    get_target_property(location ${target} ${property})
    if(location AND NOT file)
      set(file "${location}")
    endif()
  endforeach()
  set(${out} "${file}" PARENT_SCOPE)
endfunction()

# Every file a link entry stands for, imported targets followed through their own interfaces.
function(pumpfit_link_files entry out)
  set(files "")
  string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" entry "${entry}")
  if(TARGET ${entry})
    get_target_property(type ${entry} TYPE)
    if(NOT type STREQUAL "INTERFACE_LIBRARY")
      pumpfit_imported_file(${entry} file)
      list(APPEND files "${file}")
    endif()
    get_target_property(links ${entry} INTERFACE_LINK_LIBRARIES)
    foreach(link IN LISTS links)
      if(link AND NOT link MATCHES "^Threads::|^Eigen3::|^-l")
        pumpfit_link_files("${link}" more)
        list(APPEND files ${more})
      endif()
    endforeach()
  elseif(entry MATCHES "^/")
    list(APPEND files "${entry}")
  endif()
  set(${out} ${files} PARENT_SCOPE)
endfunction()

function(pumpfit_link_ceres_statically)
  get_target_property(links Ceres::ceres INTERFACE_LINK_LIBRARIES)
  set(files "")
  foreach(link IN LISTS links)
    if(NOT link MATCHES "^Threads::|^Eigen3::")
      pumpfit_link_files("${link}" more)
      list(APPEND files ${more})
    endif()
  endforeach()
  list(REMOVE_DUPLICATES files)
  set(archives "")
  foreach(file IN LISTS files)
    pumpfit_archive_of("${file}" archive)
    list(APPEND archives "${archive}")
  endforeach()
  # What the archives need that their shared libraries brought along: CHOLMOD's METIS and
  # OpenMP, glog's libunwind, and the Fortran run-time of LAPACK (static when the compiler has
  # it, else the shared one the run-time package installs).
  find_library(PUMPFIT_METIS NAMES metis libmetis.so.5)
  find_library(PUMPFIT_UNWIND NAMES unwind libunwind.so.8)
  find_package(OpenMP COMPONENTS CXX)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libgfortran.a
                  OUTPUT_VARIABLE gfortran OUTPUT_STRIP_TRAILING_WHITESPACE)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libquadmath.a
                  OUTPUT_VARIABLE quadmath OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT IS_ABSOLUTE "${gfortran}" OR NOT IS_ABSOLUTE "${quadmath}")
    find_library(gfortran NAMES gfortran libgfortran.so.5)
    set(quadmath "")
  endif()
  foreach(needed PUMPFIT_METIS PUMPFIT_UNWIND gfortran)
    if(NOT ${needed} OR NOT OpenMP_CXX_FOUND)
      message(STATUS "Ceres' back-ends stay shared: ${needed} not found")
      return()
    endif()
  endforeach()
  # The archives call one another in any order: a group, resolved as a whole.
  list(JOIN archives "," group)
  set_target_properties(Ceres::ceres PROPERTIES INTERFACE_LINK_LIBRARIES
    "Threads::Threads;Eigen3::Eigen;$<LINK_GROUP:RESCAN,${group}>;${PUMPFIT_METIS};${PUMPFIT_UNWIND};${gfortran};${quadmath};OpenMP::OpenMP_CXX")
  message(STATUS "Ceres' back-ends linked statically")
endfunction()
