# Debian's hardening flags from dpkg-buildflags (fortify, stack protector, relro, bind-now) for every target of an
# optimised build, as Debian's own packages are built; sanitizer, fuzzer and debug builds keep their own flags.
find_program(DPKG_BUILDFLAGS dpkg-buildflags)
set(ZOMERA_HARDENED OFF)
if(DPKG_BUILDFLAGS AND NOT ZOMERA_SANITIZE AND NOT ZOMERA_FUZZ AND NOT CMAKE_BUILD_TYPE STREQUAL "Debug")
  set(hardening_compile)
  set(hardening_link)
  foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
    execute_process(COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
                            ${DPKG_BUILDFLAGS} --get ${kind}
                    WORKING_DIRECTORY ${PROJECT_BINARY_DIR}
                    OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
      message(FATAL_ERROR "dpkg-buildflags --get ${kind} failed")
    endif()
    separate_arguments(flags UNIX_COMMAND "${flags}")
    # Optimisation and debug information stay the build type's. dpkg-buildflags derives its file prefix map from
    # the folder it runs in: always the build folder, so the flags do not change with where cmake was started.
    list(FILTER flags EXCLUDE REGEX "^-O[0-9s]?$|^-g$")
    if(kind STREQUAL "LDFLAGS")
      list(APPEND hardening_link ${flags})
    else()
      list(APPEND hardening_compile ${flags})
    endif()
  endforeach()
  add_compile_options(${hardening_compile})
  add_link_options(${hardening_link})
  list(JOIN hardening_compile " " compile_text)
  list(JOIN hardening_link " " link_text)
  set(ZOMERA_HARDENED ON)
  message(STATUS "Debian hardening flags: ${compile_text} ${link_text}")
endif()
